#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace kestrow {

// The bouquet file names a set's files point to, as a transfer needs them:
// which files to fetch or send after an index or a bouquet file.
namespace bouquetfilenames {

// The user bouquet files an index file names, in order; markers and other
// entries that are not bouquet references name none. Enigma 1 indexes
// name them by path, only those with the given ending (".tv" or ".radio")
// counting; Enigma 2 indexes by the text after the last ":", or between the
// double quotes of "FROM BOUQUET \"name\"".
[[nodiscard]] QStringList fromIndex(QByteArrayView content, int version, const QString &ending);
// The files a bouquet file's own "FROM BOUQUET" entries name (sub-bouquets).
[[nodiscard]] QStringList subBouquets(QByteArrayView content);
// A name as the server listed it, a full path or bare, without its directory.
[[nodiscard]] QString listedName(const QString &listed);

} // namespace bouquetfilenames

} // namespace kestrow
