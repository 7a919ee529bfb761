/*
 * Lists the user bouquet files of one directory for the import and checks single names against it.
 * `read` takes the matching names in name order and hands each to `readFile`. `readFile` goes
 * through `pathOf`, so any row it returns is for a plain file directly in the directory. Only the
 * first line of a file is read; the rest is left for the import.
 */
#include "exchange/userbouquetlisting.h"

#include "core/text.h"
#include "formats/linereader.h"
#include "formats/setfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kestrow {

QList<UserBouquetListing::Row> UserBouquetListing::read(const QString &directory)
{
    QList<Row> rows;
    // Links are left out here and again in `pathOf`; hidden files are listed too.
    const QStringList names = QDir(directory).entryList(
        {QStringLiteral("*.tv"), QStringLiteral("*.radio")}, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        // A name `pathOf` refuses gives no row at all, so it never shows in the list.
        if (std::optional<Row> row = readFile(directory, name))
            rows.append(std::move(*row));
    }
    return rows;
}

std::optional<UserBouquetListing::Row> UserBouquetListing::readFile(const QString &directory, const QString &fileName)
{
    const QString path = pathOf(directory, fileName);
    if (path.isEmpty())
        return std::nullopt;
    Row row;
    row.fileName = fileName;
    QFile file(path);
    // A file that cannot be opened still gets a row, with the reason as its name and no section,
    // so it cannot be imported.
    if (!file.open(QIODevice::ReadOnly)) {
        row.bouquetName = QStringLiteral("** Open error");
        row.openError = true;
        return row;
    }
    // Only the name line is needed; a bouquet file may be large.
    const QByteArray head = file.readLine(64 * 1024);
    LineReader lines(head);
    const std::optional<QByteArrayView> first = lines.next();
    if (!first || !first->startsWith("#NAME ")) {
        row.bouquetName = QStringLiteral("** Not a User Bouquet file");
        return row;
    }
    const QFileInfo info(path);
    // The name is what follows "#NAME " (six bytes), cleaned as service names are.
    row.bouquetName = CleanServiceName(first->sliced(6));
    row.section = sectionOfName(fileName);
    row.modified = info.lastModified();
    row.size = info.size();
    return row;
}

QString UserBouquetListing::pathOf(const QString &directory, const QString &fileName)
{
    if (!setfiles::isBareFileName(fileName))
        return {};
    const QString path = QDir(directory).filePath(fileName);
    const QFileInfo info(path);
    // A link is refused before `isFile`, which would follow it to its target.
    if (info.isSymLink() || !info.isFile())
        return {};
    return path;
}

std::optional<Section> UserBouquetListing::sectionOfName(const QString &fileName)
{
    // Both endings are matched without regard to case; any other ending gives no section.
    if (fileName.endsWith(QLatin1String(".tv"), Qt::CaseInsensitive))
        return Section::Tv;
    if (fileName.endsWith(QLatin1String(".radio"), Qt::CaseInsensitive))
        return Section::Radio;
    return std::nullopt;
}

} // namespace kestrow
