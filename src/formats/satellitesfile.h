#pragma once

#include "core/satellitetransponder.h"
#include "core/table.h"
#include "formats/readresult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace kestrow {

class Context;
class FileSet;
class FileWriter;

// `satellites.xml`, read and written line by line: the receiver writes one
// element per line, and the program keeps the header (XML declaration and
// comments) as it was apart from its own comment line.
class SatellitesFile
{
public:
    // Gives the set's positions the satellite names of the file, adding
    // positions the services do not use. The file's last line (normally
    // "</satellites>") is not looked at.
    static void takePositions(FileSet &set, const QString &path);
    static void takePositionsData(FileSet &set, QByteArrayView data);
    // The satellite names the file gives its positions, as takePositions
    // would give them.
    [[nodiscard]] static QHash<qint32, QString> positionNames(QByteArrayView data);

    // Empties and fills `transponders` and the kept header. Gives the number of
    // transponder lines skipped as invalid (an attribute missing or not a
    // whole number, no satellite before it, or a satellite whose position is
    // not a whole number); duplicates are logged, not counted. Every line is
    // looked at, the last one included.
    [[nodiscard]] static ReadResult readTransponders(const Context &context, Table<SatelliteTransponder> &transponders,
        const QString &path, QList<QByteArray> &header);
    [[nodiscard]] static ReadResult readTransponderData(const Context &context,
        Table<SatelliteTransponder> &transponders, QByteArrayView data, QList<QByteArray> &header);

    // The file content for the transponders in their active ordering, LF line ends.
    // Puts the program's dated comment line into the header first, so a
    // later save replaces it instead of adding another. The caller saves it
    // through SaveTransaction, which keeps the _org and _bak backups.
    [[nodiscard]] static QByteArray write(
        const Table<SatelliteTransponder> &transponders, QList<QByteArray> &header, const QDateTime &when);

    // Writes the transponders in their active ordering to the set
    // directory's file through a SaveTransaction (new file flushed, backups,
    // rename), logging what happened. False, with the error shown, when the
    // file could not be written; the old file then stays.
    [[nodiscard]] static bool save(const Context &context, const FileSet &set,
        const Table<SatelliteTransponder> &transponders, QList<QByteArray> &header, FileWriter *writer = nullptr);

    static inline const QString FileName = QStringLiteral("satellites.xml");
};

} // namespace kestrow
