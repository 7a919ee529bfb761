#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace kestrow {

// Reading the files of a set directory and the names they may have.
namespace setfiles {

// The whole file, or nothing when it cannot be read (the system's reason
// then in `error`, when given).
[[nodiscard]] std::optional<QByteArray> read(const QString &path, QString *error = nullptr);
// A name taken from a file that may be used as a file of the set directory:
// no path separators, no "..", no control characters.
[[nodiscard]] bool isBareFileName(const QString &name);
// Whether a name is one of the set's own files that are no bouquet (the
// services database, an index or parental-control file, the satellites),
// in any case.
[[nodiscard]] bool isSetFile(const QString &name);
// Whether a name is one the program keeps for its own files, in any case:
// the journals and the lock of a save, the backups ("_org", "_bak") and
// every temporary name (".kestrow-…").
[[nodiscard]] bool isProgramFileName(const QString &name);
// Whether a name taken from an index, a bouquet or a listing may be a
// bouquet file of the set: bare, ending in ".tv" or ".radio", and neither
// a set file nor one of the program's own.
[[nodiscard]] bool isBouquetFileName(const QString &name);
// Whether a name is one of the files a save of a set writes: the set
// files, the satellites files, the list of relayed streams, the bouquets.
[[nodiscard]] bool isFileOfSet(const QString &name);
// The line end of a file as its first line has it: "\r\n" or "\n", empty
// when it has none. Noted in `lineEnds` under `name` when there is one.
[[nodiscard]] QByteArray lineEndOf(QByteArrayView content);
void noteLineEnd(QHash<QString, QByteArray> &lineEnds, const QString &name, QByteArrayView content);
// The text of a writer that ends its lines in "\n", with the line end
// `lineEnd` instead (none: as it is).
[[nodiscard]] QByteArray withLineEnd(QByteArray text, QByteArrayView lineEnd);
// The line the writers put after their data: program, version and date.
[[nodiscard]] QByteArray editedComment(const QDateTime &when);
// The date and time as "ddMMMyyyy hh:mm:ss" with English month names.
[[nodiscard]] QByteArray commentDate(const QDateTime &when);

} // namespace setfiles

} // namespace kestrow
