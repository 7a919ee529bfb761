/*
 * Builds one row per file of a directory for the choice of what to import. scanDirectory lists
 * plain files and hands each to describe. describe checks the tag in the first block, reads the
 * whole file through SatcoDXRecordReader, and names the satellite from the code in columns 52-55
 * through the translation table. A file that fails a check gets a row whose name is a message and
 * whose positions are dashes, left unchecked.
 */
#include "exchange/satcodxscan.h"

#include "core/context.h"
#include "core/numbers.h"
#include "exchange/satcodxfields.h"
#include "exchange/satcodxrecordreader.h"
#include "exchange/satcodxtranslationtable.h"

#include <QDir>
#include <QFile>

namespace kestrow {

namespace {

void refuse(SatcoDXFileRow &row, const QString &satelliteName)
{
    row.satelliteName = satelliteName;
    row.position = QStringLiteral("----");
    row.realPosition = QStringLiteral("----");
    row.checked = false;
}

} // namespace

std::vector<SatcoDXFileRow> SatcoDXScan::scanDirectory(
    const Context &context, const QString &directory, const SatcoDXTranslationTable &table)
{
    std::vector<SatcoDXFileRow> rows;
    const QFileInfoList files
        = QDir(directory).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &file : files)
        rows.push_back(describe(context, file, table));
    return rows;
}

SatcoDXFileRow SatcoDXScan::describe(
    const Context &context, const QFileInfo &file, const SatcoDXTranslationTable &table)
{
    SatcoDXFileRow row;
    row.fileName = file.fileName();
    row.size = numbers::formatThousands(file.size());
    row.modified = file.lastModified();
    // A first count from the size in 128-byte blocks; it stays for rows refused before the file is
    // read, and a read file's real count replaces it.
    row.records = static_cast<int>(file.size() / satcodx::BlockLength);
    QFile in(file.filePath());
    const QString notSatcoDX = context.msg(QStringLiteral("** Not a SatcoDX file"));
    // describe is public and may be given a link directly, not only through scanDirectory, so
    // links are refused here as well.
    if (file.isSymLink() || !in.open(QIODevice::ReadOnly)) {
        refuse(row, notSatcoDX);
        return row;
    }
    // Only a file that begins as one is read whole: a directory may hold anything.
    if (!satcodx::hasTag(in.peek(satcodx::BlockLength))) {
        refuse(row, notSatcoDX);
        return row;
    }
    const QByteArray data = in.readAll();
    SatcoDXRecordReader reader(data);
    QByteArrayView record;
    (void)reader.next(record);
    const QByteArrayView code = satcodx::field(record, 52, 4);
    bool several = false;
    int records = 1;
    // Counts the remaining records and notes whether any has another code in columns 52-55; the
    // count starts at 1 for the first record.
    for (QByteArrayView other; reader.next(other); ++records)
        several = several || satcodx::field(other, 52, 4) != code;
    row.records = records;
    // A first record too short to hold the code makes the whole file invalid, whatever the later
    // records hold.
    if (code.size() < 4) {
        refuse(row, context.msg(QStringLiteral("** empty or invalid file")));
        context.logMsg(
            LogSeverity::Warning, QStringLiteral("Invalid SatcoDX file read: no satpos on position 52 of first line"));
        return row;
    }
    // A file of several satellites keeps its real record count but gets no single name or
    // position.
    if (several) {
        row.satelliteName = context.msg(QStringLiteral("-- multiple satellites --"));
        row.position = QStringLiteral("-mult-");
        row.realPosition = QStringLiteral("-mult-");
        return row;
    }
    const QString codeText = QString::fromLatin1(code);
    const QString real = table.realCode(codeText);
    const std::optional<qint32> codeNumber = satcodx::number(code);
    const std::optional<qint32> realNumber = satcodx::number(QByteArrayView(real.toLatin1()));
    // The satellite is unknown when the table has no real code for it or either code is not a
    // number.
    if (real.isEmpty() || !codeNumber || !realNumber) {
        refuse(row, context.msg(QStringLiteral("** unknown satellite")));
        context.logMsg(LogSeverity::Warning, QStringLiteral("Invalid SatcoDX file read: unknown satellite position"));
        return row;
    }
    row.satelliteName = table.satelliteName(codeText);
    row.position = satcodx::positionText(*codeNumber);
    // The real position is filled only where the table maps the code to another one; when both are
    // equal it stays as the row has it.
    if (*realNumber != *codeNumber)
        row.realPosition = satcodx::positionText(*realNumber);
    return row;
}

} // namespace kestrow
