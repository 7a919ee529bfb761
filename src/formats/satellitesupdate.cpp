/*
 * Adds to the set directory's satellites.xml a transponder for each satellite tuning the loaded
 * services use that the file lacks, then saves it. run reads the file through SatellitesFile, may
 * drop positions no satellite service uses, and collects the file's tunings and each position's
 * first record. It then appends each missing tuning with a sequence number counting on from the
 * existing count, and saves through SatellitesFile::save. The table is ordered by tuning, or by
 * position then sequence when new rows go to the bottom.
 */
#include "formats/satellitesupdate.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/ui.h"
#include "formats/satellitesfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <map>
#include <set>
#include <tuple>

namespace kestrow {

namespace {

using Tuning = std::tuple<qint32, qint32, qint32, qint32, qint32>; // position, frequency, pol, symbol rate, FEC

// The fields are in the same order as the Tuning built from a service, so a file row and a service
// with equal tuning give equal tuples.
Tuning tuningOf(const SatelliteTransponder &t)
{
    return {t.position, t.frequency, t.polarisation, t.symbolRate, t.fec};
}

// Tuples compare field by field, so rows sort by position, then frequency, polarisation, symbol
// rate and FEC; the writer then emits positions in ascending order.
bool standingOrder(const SatelliteTransponder &a, const SatelliteTransponder &b)
{
    return tuningOf(a) < tuningOf(b);
}

bool positionThenSequence(const SatelliteTransponder &a, const SatelliteTransponder &b)
{
    return std::tie(a.position, a.sequence) < std::tie(b.position, b.sequence);
}

// The DVB-S2 attributes of a services file transponder, as its fields after
// the position give them (inversion, flags, system, modulation, ...); none
// for a DVB-S one.
QList<XmlAttribute> secondGenerationAttributes(const QByteArray &extra)
{
    // The values are indices into the colon-split text: "x:0:0:1:2" has at least five fields and
    // system "1", giving system="1" and modulation="2"; any other system gives nothing.
    enum Field { Inversion = 1, Flags, System, Modulation };
    const QList<QByteArray> fields = extra.split(':');
    if (fields.size() <= Modulation || fields.at(System) != "1")
        return {};
    return {{"system", fields.at(System)}, {"modulation", fields.at(Modulation)}};
}

// One tuning for each satellite service, ascending, with the DVB-S2
// attributes of its transponder.
std::map<Tuning, QList<XmlAttribute>> tuningsInUse(const FileSet &set)
{
    std::map<Tuning, QList<XmlAttribute>> tunings;
    for (const Service &service : set.services()) {
        // Only satellites belong in the file: a cable or terrestrial
        // service's position is a marker, not an orbit.
        if (service.delivery != 's')
            continue;
        const Tuning tuning {
            service.position, service.frequency, service.polarisation(), service.symbolRate, service.fec()};
        // The first service of a tuning decides its DVB-S2 attributes; later services on the same
        // transponder are ignored.
        if (tunings.find(tuning) == tunings.end())
            tunings.emplace(tuning, secondGenerationAttributes(service.transponderExtra()));
    }
    return tunings;
}

} // namespace

QByteArray SatellitesUpdate::satelliteName(
    const FileSet &set, const Table<SatelliteTransponder> &transponders, qint32 position)
{
    // A name the set gives the position wins; otherwise the first row at that position, and only
    // then a generated name.
    const int known = set.positions().find(position);
    if (known >= 0 && !set.positions().at(known).name.isEmpty())
        return set.positions().at(known).name.toUtf8();
    const auto &table = transponders;
    for (const int row : table.rows()) {
        if (table.at(row).position == position)
            return table.at(row).name;
    }
    return "Satellite at " + numbers::formatPosition(position).toUtf8();
}

std::optional<SatellitesUpdate::Counts> SatellitesUpdate::run(
    const Context &context, const FileSet &set, bool cleanUp, bool newAtBottom, bool showResult, FileWriter *writer)
{
    const QString path = QDir(set.info().directory).filePath(SatellitesFile::FileName);
    // An empty directory would make the path relative to the working directory, so it is refused
    // before the file check.
    if (set.info().directory.isEmpty() || !QFileInfo(path).isFile()) {
        context.ui().error(context.msg(QStringLiteral("File satellites.xml not found in current directory %"),
            {QDir::toNativeSeparators(set.info().directory)}));
        return std::nullopt;
    }
    context.logMsg(LogSeverity::Info, QStringLiteral("Updating satellites.xml with currently loaded transponder data"));
    context.ui().showProgress(0, 100);
    context.ui().setProgress(1);

    const std::map<Tuning, QList<XmlAttribute>> inUse = tuningsInUse(set);
    QList<QByteArray> header;
    Counts counts;
    Table<SatelliteTransponder> transponders;
    // The invalid lines the reader skipped are what the result reports as skipped.
    counts.skipped = SatellitesFile::readTransponders(context, transponders, path, header).faults;
    transponders.setOrdering(standingOrder);

    if (cleanUp) {
        QSet<qint32> positions;
        for (const auto &[tuning, attributes] : inUse)
            positions.insert(std::get<0>(tuning));
        // The records are copied out because clearing the table empties it before they are
        // appended again.
        const std::vector<SatelliteTransponder> records = transponders.records();
        transponders.clear();
        for (const SatelliteTransponder &record : records) {
            if (positions.contains(record.position))
                transponders.append(record);
        }
    }

    // Counted after the clean-up, so dropped rows are not reported as existing.
    counts.existing = transponders.size();
    std::set<Tuning> inFile;
    // A transponder added at a position the file has joins its satellite as it is.
    QHash<qint32, SatelliteTransponder> satellites;
    // The first row of each position in the table's ordering is the one new transponders copy
    // their satellite from.
    for (const SatelliteTransponder &record : transponders) {
        inFile.insert(tuningOf(record));
        if (!satellites.contains(record.position))
            satellites.insert(record.position, record);
    }
    qint32 sequence = counts.existing + 1;
    context.ui().showProgress(0, static_cast<int>(inUse.size()));
    int done = 0;
    for (const auto &[tuning, attributes] : inUse) {
        // The bar moves only on every fifth tuning.
        if (++done % 5 == 0)
            context.ui().setProgress(done);
        if (inFile.contains(tuning))
            continue;
        SatelliteTransponder record;
        std::tie(record.position, record.frequency, record.polarisation, record.symbolRate, record.fec) = tuning;
        if (const auto satellite = satellites.constFind(record.position); satellite != satellites.cend()) {
            record.name = satellite->name;
            record.flags = satellite->flags;
            record.satelliteAttributes = satellite->satelliteAttributes;
        } else {
            record.name = satelliteName(set, transponders, record.position);
            record.flags = "5";
        }
        record.sequence = sequence++;
        // Empty tuning placeholders come first so the writer, which keeps read order and replaces
        // values by name, puts frequency and the other tuning attributes before system and
        // modulation; without them the DVB-S2 attributes would be written first.
        if (!attributes.isEmpty()) {
            record.attributes = {{"frequency", {}}, {"symbol_rate", {}}, {"polarization", {}}, {"fec_inner", {}}};
            record.attributes.append(attributes);
        }
        transponders.append(std::move(record));
        ++counts.added;
    }

    if (newAtBottom)
        transponders.setOrdering(positionThenSequence);
    // The progress bar is hidden whether or not the save succeeded; on failure save has already
    // logged and shown the error.
    const bool saved = SatellitesFile::save(context, set, transponders, header, writer);
    context.ui().hideProgress();
    if (!saved)
        return std::nullopt;

    const QString existing = QString::number(counts.existing);
    const QString added = QString::number(counts.added);
    const QString skipped = QString::number(counts.skipped);
    context.logMsg(LogSeverity::Info, QStringLiteral("% existing transponders, "), {existing});
    context.logMsg(LogSeverity::Info, QStringLiteral("% ... new transponders added,"), {added});
    context.logMsg(LogSeverity::Info, QStringLiteral("% ... invalid transponders skipped."), {skipped});
    if (showResult) {
        context.ui().information(context.msg(
            QStringLiteral("% existing transponders,~% new transponders added,~% invalid transponders skipped."),
            {existing, added, skipped}));
    }
    context.logMsg(LogSeverity::Info, QStringLiteral("Ready updating satellites.xml"));
    return counts;
}

} // namespace kestrow
