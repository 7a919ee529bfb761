/*
 * Writes the set's services as fixed-width SatcoDX records, each starting "SATCODX103", in order
 * of position, frequency and name. record builds one line, or gives nothing when a number is
 * beyond its column; content runs record over the sorted services, moves the progress and logs
 * each skipped service; exportTo runs content under a busy indicator and then writes the bytes.
 * Skipped services are counted and reported after the file is saved, so a file with errors still
 * counts as written.
 */
#include "exchange/satcodxexport.h"

#include "core/busyscope.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/ui.h"
#include "exchange/satcodxfields.h"
#include "formats/filewriter.h"

#include <QFile>

#include <algorithm>
#include <numeric>

namespace kestrow {

namespace {

// How many services pass between two moves of the progress.
constexpr int ProgressStep = 25;

// Both bounds are inclusive; values widen to qint64 so no comparison overflows.
bool within(qint64 value, qint64 low, qint64 high)
{
    return value >= low && value <= high;
}

// Text cut to a byte field: Latin-1 first (one byte a character, "?" for
// what it cannot hold), so that no character is split.
void appendText(QByteArray &out, const QString &text, qsizetype width)
{
    // Cutting the characters first and converting to Latin-1, one byte each, gives at most width
    // bytes, and leftJustified pads with spaces to exactly width; "Astra" in 18 gives "Astra" and
    // 13 spaces.
    out += text.left(width).toLatin1().leftJustified(width, ' ');
}

void appendNumber(QByteArray &out, qint64 value, int width)
{
    // rightJustified only pads and never cuts, so the range checks are what keep a number to its
    // width; 42 in 4 becomes "0042".
    out += QByteArray::number(value).rightJustified(width, '0');
}

void appendPid(QByteArray &out, qint32 pid)
{
    // A pid outside 1..9999, including 0, is written as four underscores.
    if (within(pid, 1, 9999))
        appendNumber(out, pid, 4);
    else
        out += "____";
}

} // namespace

std::optional<QByteArray> SatcoDXExport::record(const Service &service, const QString &satelliteName)
{
    // A negative position gets 3600 added to reach the column's 0..3599 range, so -300 becomes
    // 3300.
    const qint64 position = service.position < 0 ? qint64(service.position) + 3600 : service.position;
    // The symbol rate goes in thousands: 27500000 becomes 27500, which fits the five-digit column.
    const qint64 symbolRate = service.symbolRate / 1000;
    // Each upper bound has as many digits as its column; a service beyond any of them gives no
    // record.
    if (!within(position, 0, 3599) || !within(service.frequency, 0, 999999999) || !within(symbolRate, 0, 99999)
        || !within(service.sid, 0, 99999) || !within(service.onid, 0, 99999) || !within(service.tsid, 0, 99999))
        return std::nullopt;
    QByteArray out;
    out.reserve(128);
    out += "SATCODX103";
    appendText(out, satelliteName, 18);
    // Types 1 and 4 are written 'T', 2 'R', every other type 'D'.
    out += service.type == 1 || service.type == 4 ? 'T' : service.type == 2 ? 'R' : 'D';
    out += "MPG2";
    appendNumber(out, service.frequency, 9);
    // Any nonzero polarisation is written '0', zero '1'.
    out += service.polarisation() != 0 ? '0' : '1';
    // Only the first 8 characters of the name go here; the rest goes in the last text field.
    appendText(out, service.name(), 8);
    appendNumber(out, position, 4);
    // Underscores fill the columns this record gives no value for.
    out += "______"
           "__"
           "______";
    appendNumber(out, symbolRate, 5);
    out += satcodx::fecColumn(service.fec());
    appendPid(out, service.videoPid);
    appendPid(out, service.audioPid);
    appendPid(out, service.pcrPid);
    appendNumber(out, service.sid, 5);
    appendNumber(out, service.onid, 5);
    appendNumber(out, service.tsid, 5);
    out += "___"
           "_"
           "__"
           "___"
           "____";
    // The name from its ninth character, cut to 12; a name of 8 or fewer characters gives 12
    // spaces.
    appendText(out, service.name().mid(8), 12);
    out += '\n';
    return out;
}

QByteArray SatcoDXExport::content(const Context &context, const FileSet &set, int &errors)
{
    const ServiceTable &services = set.services();
    std::vector<int> rows(static_cast<size_t>(services.size()));
    std::iota(rows.begin(), rows.end(), 0);
    // Unlike the services list, names compare case-sensitively and only after frequency.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const Service &left = services.at(a);
        const Service &right = services.at(b);
        if (left.position != right.position)
            return left.position < right.position;
        if (left.frequency != right.frequency)
            return left.frequency < right.frequency;
        return left.name() < right.name();
    });
    Ui &ui = context.ui();
    ui.showProgress(0, services.size());
    QByteArray out;
    out.reserve(static_cast<qsizetype>(services.size()) * 128);
    errors = 0;
    int done = 0;
    for (const int row : rows) {
        // The progress moves on every 25th service, counted before the record is built, so skipped
        // services count too.
        if (++done % ProgressStep == 0)
            ui.setProgress(done);
        const Service &service = services.at(row);
        const int positionRow = set.positions().find(service.position);
        // A position missing from the positions table, or with an empty name, is named by its
        // stored number.
        const QString satelliteName = positionRow >= 0 && !set.positions().at(positionRow).name.isEmpty()
            ? set.positions().at(positionRow).name
            : QString::number(service.position);
        if (const std::optional<QByteArray> record = SatcoDXExport::record(service, satelliteName)) {
            out += *record;
            continue;
        }
        ++errors;
        // The same checks as record choose which message is logged; any other failure is put down
        // to position, frequency or symbol rate.
        if (!within(service.sid, 0, 99999) || !within(service.onid, 0, 99999) || !within(service.tsid, 0, 99999)) {
            context.logMsg(LogSeverity::Error,
                QStringLiteral("Error exporting service % of satellite at % to SatcoDX format, invalid SID, NID "
                               "and/or TSID:"),
                {service.name(), QString::number(service.position)});
            context.writeLog(LogSeverity::Error,
                context.msg(QStringLiteral("--> "))
                    + QStringLiteral("%1 %2 %3").arg(service.sid).arg(service.onid).arg(service.tsid));
        } else {
            // The file's columns hold no more digits than these.
            context.logMsg(LogSeverity::Error,
                QStringLiteral("Error exporting service % of satellite at % to SatcoDX format, invalid position, "
                               "frequency and/or symbol rate:"),
                {service.name(), QString::number(service.position)});
            context.writeLog(LogSeverity::Error,
                context.msg(QStringLiteral("--> "))
                    + QStringLiteral("%1 %2 %3").arg(service.position).arg(service.frequency).arg(service.symbolRate));
        }
    }
    return out;
}

bool SatcoDXExport::exportTo(const Context &context, const FileSet &set, const QString &fileName)
{
    int errors = 0;
    QByteArray data;
    {
        // The scope ends before the file is created, so the busy state covers only building the
        // records.
        const BusyScope busy(context.ui());
        context.logMsg(LogSeverity::Info, QStringLiteral("Exporting services to %"), {fileName});
        data = content(context, set, errors);
    }
    FileWriter writer;
    QFile file;
    // A failure to create or write the file reports the writer's reason and returns false; the
    // skipped services are then not reported.
    if (!writer.create(file, fileName) || !writer.write(file, data)) {
        context.ui().error(context.msg(QStringLiteral("Unable to write file %: %"), {fileName, writer.errorString()}));
        return false;
    }
    file.close();
    // Skipped services still leave a saved file and a true result; only the success note depends
    // on the option.
    if (errors > 0)
        context.ui().error(
            context.msg(QStringLiteral("Export file saved to %, but there were % errors.~See the log for "
                                       "more information.~~The services with errors were skipped!"),
                {fileName, QString::number(errors)}));
    else if (context.options().showResultMessages)
        context.ui().information(context.msg(QStringLiteral("Export file saved to %"), {fileName}));
    return true;
}

} // namespace kestrow
