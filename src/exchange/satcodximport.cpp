#include "exchange/satcodximport.h"

#include "core/context.h"
#include "core/fileset.h"
#include "edit/bouquetgeneration.h"
#include "edit/edithistory.h"
#include "edit/entriesfollowservices.h"
#include "edit/generatedbouquets.h"
#include "edit/insertservicescommand.h"
#include "edit/namepositionscommand.h"
#include "edit/progresssteps.h"
#include "edit/removeservicescommand.h"
#include "exchange/satcodxservicematch.h"
#include "formats/satellitesfile.h"
#include "formats/setfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUndoCommand>

#include <algorithm>
#include <array>

namespace kestrow {

namespace {

// Service flags of an import: the receiver keeps the values, the PIDs are to be used.
constexpr qint32 FlagKeep = 1;
constexpr qint32 FlagUsePids = 4;

Service serviceOf(const SatcoDXEntry &entry, const SatcoDXImport::Options &options)
{
    Service service;
    service.sid = entry.sid;
    service.dvbNamespace = entry.dvbNamespace;
    service.tsid = entry.tsid;
    service.onid = entry.onid;
    service.type = entry.serviceType();
    service.setRawName(entry.name.toUtf8());
    service.setPackage(entry.package.toUtf8());
    service.frequency = entry.frequency;
    service.symbolRate = entry.symbolRate;
    service.setPolarisation(entry.polarisation);
    service.setFec(entry.fec);
    // West as negative tenths, where the code holds 3600 minus them.
    service.position = entry.positionCode > 1800 ? entry.positionCode - 3600 : entry.positionCode;
    if (options.pids) {
        service.videoPid = entry.videoPid.value_or(0);
        service.audioPid = entry.audioPid.value_or(0);
        service.pcrPid = entry.pcrPid.value_or(0);
        if (entry.videoPid || entry.audioPid || entry.pcrPid)
            service.flags |= FlagUsePids;
    }
    if (options.keepValues)
        service.flags |= FlagKeep;
    service.delivery = 's';
    service.setTransponderExtra(QByteArrayLiteral(":2:0"));
    return service;
}

// A log message whose text is translated once: the import logs a line or two
// for each of many thousands of services. Each value fills a "%" of the
// text in turn, as Context::logMsg fills them.
class LogLine
{
public:
    LogLine(const Context &context, const QString &text)
        : m_context(context)
        , m_parts(context.msg(text).split(QLatin1Char('%')))
    { }

    void write(std::initializer_list<QStringView> values) const
    {
        // Made in one allocation: the line is kept in the log as it is.
        const qsizetype gaps = m_parts.size() - 1;
        const qsizetype filled = std::min<qsizetype>(static_cast<qsizetype>(values.size()), gaps);
        qsizetype length = gaps - filled;
        for (const QString &part : m_parts)
            length += part.size();
        for (qsizetype i = 0; i < filled; ++i)
            length += values.begin()[i].size();
        QString line(length, Qt::Uninitialized);
        QChar *out = line.data();
        const auto put = [&out](QStringView text) {
            std::copy(text.cbegin(), text.cend(), out);
            out += text.size();
        };
        put(m_parts.front());
        for (qsizetype i = 0; i < gaps; ++i) {
            if (i < filled)
                put(values.begin()[i]);
            else
                *out++ = QLatin1Char('%');
            put(m_parts.at(i + 1));
        }
        // A line break mark in a value breaks the line, as in every message.
        if (line.contains(QLatin1Char('~')))
            line.replace(QLatin1Char('~'), QLatin1Char('\r'));
        m_context.writeLog(LogSeverity::Info, line);
    }

private:
    const Context &m_context;
    const QStringList m_parts;
};

// The names satellites.xml of the set's directory gives positions the import
// brings into the set; the others keep their number as name.
QHash<qint32, QString> namesOfNewPositions(const FileSet &set, const std::vector<Service> &added)
{
    QSet<qint32> fresh;
    for (const Service &service : added) {
        if (!set.positions().contains(service.position))
            fresh.insert(service.position);
    }
    QHash<qint32, QString> names;
    const QFileInfo file(QDir(set.info().directory).filePath(QStringLiteral("satellites.xml")));
    // A link could lead out of the set's directory; it is not followed.
    if (fresh.isEmpty() || set.info().directory.isEmpty() || !file.isFile() || file.isSymLink())
        return names;
    const QHash<qint32, QString> all
        = SatellitesFile::positionNames(setfiles::read(file.filePath()).value_or(QByteArray()));
    for (const qint32 position : std::as_const(fresh)) {
        const auto found = all.constFind(position);
        if (found != all.cend())
            names.insert(position, *found);
    }
    return names;
}

} // namespace

int SatcoDXImport::process(
    const Context &context, EditHistory &history, const std::vector<SatcoDXEntry> &entries, const Options &options)
{
    FileSet &set = history.set();
    std::optional<ProgressSteps> progress;
    progress.emplace(context.ui(), static_cast<int>(entries.size()));
    std::vector<Service> added;
    added.reserve(entries.size());
    // One past the index in `added` of each service added, 0 for a key looked
    // at but not added: one look-up finds or makes the slot.
    QHash<ServiceKey, size_t> addedByKey;
    addedByKey.reserve(static_cast<qsizetype>(entries.size()));
    QList<ServiceId> removed;
    QHash<ServiceId, ServiceId> replacedBy;
    SatcoDXServiceMatch match(set.services());
    ServiceId lastId = set.lastServiceId();
    qint32 lastNumber = set.highestServiceNumber();
    GeneratedBouquets bouquets(context, set);
    const LogLine deletedLine(context, QStringLiteral("SatcoDX entry % deleted"));
    const LogLine addedLine(context, QStringLiteral("SatcoDX entry % added to services"));
    const LogLine inBouquetLine(context, QStringLiteral("SatcoDX entry % added to bouquet %"));
    // The bouquets this run made or found, by name, per section.
    std::array<QHash<QString, int>, 3> byName;
    // The section of a service's bouquet depends on its type alone, TV or radio here.
    std::array<std::optional<Section>, 2> sectionOfType;

    for (const SatcoDXEntry &entry : entries) {
        progress->step();
        Service service = serviceOf(entry, options);
        const ServiceKey key = service.key();
        size_t &slot = addedByKey[key];
        const bool again = slot != 0;
        const int row = again ? -1 : match.find(key);
        // A service of the set that two entries match is replaced by the first.
        if (row >= 0 && replacedBy.contains(set.services().at(row).id))
            continue;
        if (again || row >= 0) {
            if (!options.replace)
                continue;
            if (again) {
                // The same service twice in one import: the later entry wins.
                Service &earlier = added[slot - 1];
                deletedLine.write({earlier.name()});
                service.id = earlier.id;
                service.number = earlier.number;
                earlier = std::move(service);
                addedLine.write({entry.name});
                continue;
            }
            const Service &known = set.services().at(row);
            deletedLine.write({known.name()});
            removed.append(known.id);
            replacedBy.insert(known.id, lastId.next());
        }
        lastId = lastId.next();
        service.id = lastId;
        service.number = ++lastNumber;
        addedLine.write({entry.name});

        if (options.bouquets) {
            const QString name
                = entry.package.isEmpty() ? QStringLiteral("@SDX ") + entry.satelliteName : entry.package;
            std::optional<Section> &typeSection = sectionOfType[service.type == 1 ? 0 : 1];
            if (!typeSection)
                typeSection = BouquetGeneration::sectionFor(set, service);
            const Section section = *typeSection;
            QHash<QString, int> &names = byName[static_cast<size_t>(section)];
            auto found = names.constFind(name);
            if (found == names.cend()) {
                std::optional<int> target = bouquets.withCaption(section, name);
                if (!target)
                    target = bouquets.create(section, name);
                found = names.insert(name, target.value_or(-1));
            }
            if (*found >= 0 && bouquets.add(*found, BouquetEntry::forService(service)))
                inBouquetLine.write({entry.name, bouquets.caption(*found)});
        }
        slot = added.size() + 1;
        added.push_back(std::move(service));
    }
    progress.reset();
    if (added.empty())
        return 0;

    const int count = static_cast<int>(added.size());
    auto *command = new QUndoCommand(context.msg(QStringLiteral("Import SatcoDX files")));
    if (!removed.isEmpty()) {
        new RemoveServicesCommand(set, removed, command);
        // The entries of a replaced service stand for the record that takes its place.
        QHash<ServiceId, QString> names;
        for (const Service &service : added)
            names.insert(service.id, service.name());
        EntriesFollowServices::change(context, history, command, {}, {}, [&](BouquetEntry &bouquetEntry) {
            const auto to = replacedBy.constFind(bouquetEntry.serviceId);
            if (to == replacedBy.cend()
                || (bouquetEntry.kind != EntryKind::Service && bouquetEntry.kind != EntryKind::RenamedService))
                return false;
            bouquetEntry.serviceId = *to;
            bouquetEntry.name = names.value(*to);
            return true;
        });
    }
    QHash<qint32, QString> positionNames = namesOfNewPositions(set, added);
    new InsertServicesCommand(set, std::move(added), command);
    if (!positionNames.isEmpty())
        new NamePositionsCommand(set, std::move(positionNames), command);
    bouquets.build(history, command);
    history.push(command);
    return count;
}

} // namespace kestrow
