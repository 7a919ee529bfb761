/*
 * Compares the loaded set's services with another set's and merges the chosen differences as one
 * undoable step. compare walks both tables in key order. It lists Add for keys found only in the
 * other set, Update for keys in both whose name or package differs, and Delete for keys found only
 * in the loaded set. apply takes the checked differences and collects added services, new values
 * and deletions. It then hangs child commands under one parent QUndoCommand and pushes that only
 * when it has a child.
 */
#include "exchange/setcomparison.h"

#include "core/bouquettree.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/newuserbouquet.h"
#include "core/numbers.h"
#include "core/text.h"
#include "edit/bouquetgeneration.h"
#include "edit/changeservicescommand.h"
#include "edit/edithistory.h"
#include "edit/entriesfollowservices.h"
#include "edit/insertbouquetcommand.h"
#include "edit/insertentriescommand.h"
#include "edit/insertservicescommand.h"
#include "edit/servicedeletion.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

namespace kestrow {

namespace {

// The rows of a set's services in key order (the numbers as unsigned, as written in hex).
std::vector<int> rowsInKeyOrder(const ServiceTable &services)
{
    // Only the row indexes are sorted, so the table itself is untouched. Casting to unsigned makes
    // a namespace with its top bit set sort after the positive ones, as its hex form would.
    std::vector<int> rows(static_cast<size_t>(services.size()));
    for (int i = 0; i < services.size(); ++i)
        rows[static_cast<size_t>(i)] = i;
    const auto order = [&services](int row) {
        const ServiceKey key = services.at(row).key();
        return std::make_tuple(static_cast<quint32>(key.sid), static_cast<quint32>(key.dvbNamespace),
            static_cast<quint32>(key.tsid), static_cast<quint32>(key.onid), static_cast<quint32>(key.type));
    };
    std::sort(rows.begin(), rows.end(), [&order](int a, int b) { return order(a) < order(b); });
    return rows;
}

QString cleanPackage(const Service &service)
{
    // Packages are compared in this cleaned form too, so spellings that CleanServiceName makes
    // equal count as the same package.
    return CleanServiceName(service.package());
}

// The new values an updated service takes from the other set.
struct Update
{
    QByteArray rawName;
    QString name;
    QByteArray package;
    qint32 flags = 0;
};

// The bouquets added services go to: in an Enigma 1 set the provider
// bouquet of that caption, in an Enigma 2 set (which has no provider file)
// the TV or Radio user bouquet of that caption by the service's kind; an
// existing one, or a new one.
class AddedBouquet
{
public:
    AddedBouquet(const Context &context, const FileSet &set, const QString &caption)
        : m_context(context)
        , m_set(set)
        , m_caption(caption)
    { }

    // An empty caption means no bouquet was asked for, so nothing is collected. Each service goes
    // to the Target of its section, which the map creates on first use.
    void add(const Service &service)
    {
        if (m_caption.isEmpty())
            return;
        const Section section = BouquetGeneration::sectionFor(m_set, service);
        Target &target = m_targets[section];
        // Once a section has no free number, target.unavailable makes later services of it return
        // at once instead of asking again.
        if (!number(section, target))
            return;
        BouquetEntry entry = BouquetEntry::forService(service);
        target.entries.push_back(std::move(entry));
    }

    // Each target holding entries becomes one child of the given command. The entries are appended
    // at the end of an existing bouquet (max int as the index), or a new bouquet holding them is
    // inserted at the end of its section.
    void build(FileSet &set, QUndoCommand *command)
    {
        for (auto &[section, target] : m_targets) {
            if (target.entries.empty())
                continue;
            if (target.existing) {
                new InsertEntriesCommand(
                    set, *target.existing, std::numeric_limits<int>::max(), std::move(target.entries), command);
            } else if (target.node) {
                target.node->entries = std::move(target.entries);
                new InsertBouquetCommand(
                    set, section, std::numeric_limits<int>::max(), std::move(*target.node), command);
            }
        }
    }

private:
    struct Target
    {
        // number sets either existing or node, never both: existing for a bouquet of the section
        // with the caption, node for a new one.
        std::optional<BouquetId> existing;
        std::optional<BouquetNode> node;
        qint32 number = 0;
        bool unavailable = false;
        std::vector<BouquetEntry> entries;
    };

    // Chooses the section's bouquet at its first service; false when no
    // number is free (the user was told): the services go to no bouquet.
    bool number(Section section, Target &target)
    {
        if (target.existing || target.node)
            return true;
        if (target.unavailable)
            return false;
        if (const BouquetSection *bouquets = m_set.tree().section(section)) {
            for (const BouquetNode &node : bouquets->children) {
                // The first bouquet of the section with exactly this caption, compared with case,
                // is reused.
                if (node.caption == m_caption) {
                    target.existing = node.id;
                    target.number = node.data.number;
                    return true;
                }
            }
        }
        BouquetNode node;
        node.caption = m_caption;
        // newUserBouquet fills the new bouquet's data, its number included; when it fails, the
        // section is marked so that no later service tries again.
        if (!newUserBouquet(m_context, m_set, section, node.data)) {
            target.unavailable = true;
            return false;
        }
        target.number = node.data.number;
        target.node = std::move(node);
        return true;
    }

    const Context &m_context;
    const FileSet &m_set;
    QString m_caption;
    std::map<Section, Target> m_targets;
};

} // namespace

std::vector<SetComparison::Difference> SetComparison::compare(const FileSet &loaded, const FileSet &other)
{
    std::vector<Difference> differences;
    const ServiceTable &active = loaded.services();
    const ServiceTable &newer = other.services();
    // The other set's services come in key order so the list reads sorted, and each key is looked
    // up in the loaded set.
    for (const int row : rowsInKeyOrder(newer)) {
        const Service &service = newer.at(row);
        const int found = active.findKey(service.key());
        if (found < 0) {
            differences.push_back({Action::Add, service.key(), row, {}, true});
            continue;
        }
        const Service &current = active.at(found);
        // Only name and package decide; flags that differ alone give no Update, though apply
        // copies the flags along with an Update.
        if (current.name() == service.name()
            && (current.package() == service.package() || cleanPackage(current) == cleanPackage(service)))
            continue;
        // The old name and package are kept as text now because apply logs them. Add and Update
        // come checked, Delete unchecked, so deletions must be chosen.
        differences.push_back(
            {Action::Update, service.key(), row, current.name() + QLatin1Char('/') + cleanPackage(current), true});
    }
    for (const int row : rowsInKeyOrder(active)) {
        const Service &service = active.at(row);
        if (newer.findKey(service.key()) < 0)
            differences.push_back({Action::Delete, service.key(), row, {}, false});
    }
    return differences;
}

SetComparison::Counts SetComparison::apply(const Context &context, EditHistory &history, const FileSet &other,
    const std::vector<Difference> &differences, const QString &bouquetName)
{
    FileSet &set = history.set();
    Counts counts;
    std::vector<Service> added;
    QSet<ServiceKey> addedKeys;
    // New services get ids after the set's last one and numbers after its highest, counted up in
    // the order of the differences.
    ServiceId nextId = set.lastServiceId().next();
    qint32 nextNumber = set.highestServiceNumber() + 1;
    AddedBouquet bouquet(context, set, bouquetName);
    QHash<ServiceId, Update> updates;
    QList<ServiceId> updated;
    QList<ServiceId> deleted;
    QHash<ServiceId, QString> deletedPositions;
    for (const Difference &difference : differences) {
        if (!difference.checked)
            continue;
        // Each key is looked up again in the set as it is now, so a difference found earlier acts
        // on the current state or is passed over.
        const int current = set.services().findKey(difference.key);
        switch (difference.action) {
        case Action::Add: {
            // A key that is in the set by now is passed over.
            if (current >= 0 || addedKeys.contains(difference.key))
                break;
            // addedKeys stops a key listed twice from being added twice, since the set itself
            // gains the new services only when the command runs.
            Service service = other.services().at(difference.row);
            service.id = nextId;
            nextId = nextId.next();
            service.number = nextNumber++;
            // The copy is unlocked and flagged new, which the summary tells the user is how added
            // services are marked.
            service.lock = 0;
            service.isNew = true;
            const QString position = numbers::formatPosition(service.position);
            context.logMsg(LogSeverity::Info, QStringLiteral("Compare services: service % on satellite at % added"),
                {service.name(), position});
            if (!bouquetName.isEmpty()) {
                bouquet.add(service);
                context.logMsg(LogSeverity::Info,
                    QStringLiteral("Compare services: service % on satellite at % added to bouquet %"),
                    {service.name(), position, bouquetName});
            }
            addedKeys.insert(difference.key);
            added.push_back(std::move(service));
            ++counts.added;
            break;
        }
        case Action::Update: {
            if (current < 0)
                break;
            const Service &service = set.services().at(current);
            const Service &newer = other.services().at(difference.row);
            // Only the values are stored here; one command below changes all updated services. A
            // later Update of the same service replaces the stored values, while its id stays
            // listed once.
            updates.insert(service.id, {newer.rawName(), newer.name(), newer.package(), newer.flags});
            if (!updated.contains(service.id))
                updated.append(service.id);
            context.logMsg(LogSeverity::Info,
                QStringLiteral("Compare services: service/package % on satellite at % updated. New "
                               "servicename/package: %"),
                {difference.oldNameAndPackage, numbers::formatPosition(service.position),
                    newer.name() + QLatin1Char('/') + CleanServiceName(newer.package())});
            ++counts.updated;
            break;
        }
        case Action::Delete:
            // deletedPositions doubles as the set of ids already queued, so a key listed twice is
            // deleted once.
            if (current < 0 || deletedPositions.contains(set.services().at(current).id))
                break;
            deleted.append(set.services().at(current).id);
            deletedPositions.insert(deleted.constLast(), positionText(set.services().at(current)));
            ++counts.deleted;
            break;
        }
    }

    auto *command = new QUndoCommand(context.msg(QStringLiteral("Compare and merge services files")));
    if (!updated.isEmpty()) {
        // Both lambdas capture updates by value, so they keep the values without depending on this
        // function's locals.
        const ChangeServicesCommand::Change change = [updates](Service &service) {
            const Update &update = *updates.constFind(service.id);
            service.setRawName(update.rawName);
            service.setPackage(update.package);
            service.flags = update.flags;
            service.isNew = true;
        };
        EntriesFollowServices::change(context, history, command, updated, change, [updates](BouquetEntry &entry) {
            // Bouquet entries of an updated service take its new name; entries of other kinds or
            // of services not updated return false and stay as they are.
            if (entry.kind != EntryKind::Service && entry.kind != EntryKind::RenamedService)
                return false;
            const auto update = updates.constFind(entry.serviceId);
            if (update == updates.cend())
                return false;
            entry.name = update->name;
            return true;
        });
    }
    if (!deleted.isEmpty()) {
        // addDeletion gives for each deleted id a count that the log reports as the number of
        // bouquets it was removed from.
        const QHash<ServiceId, int> entries = ServiceDeletion::addDeletion(context, history, deleted, command);
        for (const ServiceId id : deleted) {
            context.logMsg(LogSeverity::Info,
                QStringLiteral("Compare services: service % on satellite at % deleted from services and from % "
                               "bouquets"),
                {set.services().at(set.services().findId(id)).name(), deletedPositions.value(id),
                    QString::number(entries.value(id))});
        }
    }
    if (!added.empty()) {
        // The services are inserted before build adds the bouquet commands, so the child commands
        // that fill bouquets come after the services their entries name.
        new InsertServicesCommand(set, std::move(added), command);
        bouquet.build(set, command);
    }
    // A merge where nothing was checked, or every difference was passed over, leaves the parent
    // without children; it is dropped so no empty step enters the history.
    if (command->childCount() == 0)
        delete command;
    else
        history.push(command);

    context.logMsg(LogSeverity::Info, QStringLiteral("Compare and merge services files:"));
    context.logMsg(
        LogSeverity::Info, QStringLiteral(" % services added to active fileset"), {QString::number(counts.added)});
    context.logMsg(LogSeverity::Info, QStringLiteral(" % services deleted from active fileset"),
        {QString::number(counts.deleted)});
    context.logMsg(LogSeverity::Info, QStringLiteral(" % servicenames updated in active fileset"),
        {QString::number(counts.updated)});
    return counts;
}

QString SetComparison::summary(const Context &context, const Counts &counts)
{
    return context.msg(
        QStringLiteral("Compare and merge services files:~ % services added to active fileset~ % services deleted "
                       "from active fileset~ % servicenames updated in active fileset~~New and updated services are "
                       "marked as new (flag \"New\" and different line color) in the serviceslist."),
        {QString::number(counts.added), QString::number(counts.deleted), QString::number(counts.updated)});
}

// A path that is not a directory is returned as it is. For a directory, lamedb is chosen when it
// exists and "services" otherwise, even when that file is missing too.
QString SetComparison::servicesFileOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return path;
    const QDir directory(path);
    const QString lamedb = directory.filePath(QStringLiteral("lamedb"));
    return QFileInfo::exists(lamedb) ? lamedb : directory.filePath(QStringLiteral("services"));
}

QString SetComparison::actionText(Action action)
{
    switch (action) {
    case Action::Add: return QStringLiteral("Add");
    case Action::Update: return QStringLiteral("Update");
    case Action::Delete: return QStringLiteral("Delete");
    }
    return {};
}

QString SetComparison::positionText(const Service &service)
{
    // Only delivery 's' has an orbital position to show; 't' is shown as Terrestrial and any other
    // value as Cable.
    if (service.delivery == 's')
        return numbers::formatPosition(service.position);
    return service.delivery == 't' ? QStringLiteral("Terrestrial") : QStringLiteral("Cable");
}

} // namespace kestrow
