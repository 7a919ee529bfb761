#include "edit/bouquetgeneration.h"

#include "core/fileset.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/ui.h"
#include "edit/edithistory.h"
#include "edit/insertbouquetcommand.h"
#include "edit/insertentriescommand.h"
#include "edit/progresssteps.h"
#include "edit/removebouquetcommand.h"
#include "edit/removeentriescommand.h"
#include "edit/renumberbouquetcommand.h"
#include "edit/showbouquetcommand.h"
#include "edit/logline.h"

#include <QHash>
#include <QSet>
#include <QUndoCommand>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

namespace kestrow {

namespace {

// The provider bouquets one command fills, with the entries it adds to
// each. Nothing touches the set until the command is built: the numbers of
// new bouquets are kept here so that each gets one of its own.
class GeneratedBouquets
{
public:
    // Only bouquets `reusable` accepts are found by caption.
    explicit GeneratedBouquets(FileSet &set, const std::function<bool(const BouquetNode &)> &reusable = {})
        : m_set(set)
    {
        if (const BouquetSection *providers = set.tree().section(Section::Provider)) {
            for (const BouquetNode &node : providers->children) {
                if ((!reusable || reusable(node)) && !m_byCaption.contains(node.caption))
                    m_byCaption.insert(node.caption, node.data.number);
            }
        }
    }

    // The bouquet with exactly this caption, or nothing.
    [[nodiscard]] std::optional<int> withCaption(const QString &caption)
    {
        const auto found = m_byCaption.constFind(caption);
        if (found == m_byCaption.cend())
            return std::nullopt;
        return existing(*found);
    }

    [[nodiscard]] int existing(qint32 number)
    {
        const auto known = m_byNumber.constFind(number);
        if (known != m_byNumber.cend())
            return *known;
        const BouquetNode *node = m_set.bouquet({Section::Provider, number});
        Target target;
        target.number = number;
        target.caption = node ? node->caption : QString();
        if (node)
            target.keys = m_set.serviceKeys({Section::Provider, number});
        return append(std::move(target));
    }

    // A new bouquet, or nothing when no number is free (the user was told).
    [[nodiscard]] std::optional<int> create(const QString &caption)
    {
        BouquetNodeData data;
        if (!m_set.newUserBouquet(Section::Provider, data, m_taken))
            return std::nullopt;
        m_taken.insert(data.number);
        Target target;
        target.number = data.number;
        target.caption = caption;
        target.isNew = true;
        return append(std::move(target));
    }

    // Adds an entry unless the bouquet holds the service already.
    bool add(int index, BouquetEntry entry)
    {
        Target &target = m_targets[static_cast<size_t>(index)];
        if (target.keys.contains(entry.serviceKey()))
            return false;
        target.keys.insert(entry.serviceKey());
        // A scanned bouquet on show counts as edited, as any other change
        // of it in the list, and takes a number of the program's.
        if (!target.isNew && !target.renumbered && target.number >= 0
            && m_set.shownBouquet() == BouquetId {Section::Provider, target.number}) {
            target.renumbered = true;
            BouquetNodeData fresh;
            if (m_set.newUserBouquet(Section::Provider, fresh, m_taken)) {
                m_taken.insert(fresh.number);
                target.oldNumber = target.number;
                target.number = fresh.number;
            }
        }
        entry.id = {};
        target.entries.push_back(std::move(entry));
        ++m_added;
        return true;
    }

    [[nodiscard]] const QString &caption(int index) const { return m_targets[static_cast<size_t>(index)].caption; }
    [[nodiscard]] qint32 number(int index) const { return m_targets[static_cast<size_t>(index)].number; }
    [[nodiscard]] bool isNew(int index) const { return m_targets[static_cast<size_t>(index)].isNew; }
    [[nodiscard]] int added() const { return m_added; }
    [[nodiscard]] bool anyNew() const
    {
        return std::any_of(m_targets.begin(), m_targets.end(), [](const Target &t) { return t.isNew; });
    }

    // The children that make the bouquets and add the entries. The
    // renumbering of a bouquet comes before what is added to it.
    void build(const EditHistory &history, QUndoCommand *parent)
    {
        for (const Target &target : m_targets) {
            if (!target.oldNumber)
                continue;
            const BouquetId scanned {Section::Provider, *target.oldNumber};
            RenumberBouquetCommand::takeListOrder(history, scanned, parent);
            new RenumberBouquetCommand(m_set, scanned, target.number, parent);
        }
        for (Target &target : m_targets) {
            if (target.isNew) {
                BouquetNode node {target.caption, {QString(), target.number, false}};
                node.entries = std::move(target.entries);
                new InsertBouquetCommand(m_set, Section::Provider, 0, std::move(node), parent);
            } else if (!target.entries.empty()) {
                new InsertEntriesCommand(
                    m_set, {Section::Provider, target.number}, -1, std::move(target.entries), parent);
            }
        }
    }

private:
    struct Target
    {
        qint32 number = 0;
        QString caption;
        bool isNew = false;
        bool renumbered = false;
        std::optional<qint32> oldNumber;
        QSet<ServiceKey> keys;
        std::vector<BouquetEntry> entries;
    };

    int append(Target target)
    {
        const int index = static_cast<int>(m_targets.size());
        m_byNumber.insert(target.number, index);
        m_targets.push_back(std::move(target));
        return index;
    }

    FileSet &m_set;
    QHash<QString, qint32> m_byCaption;
    QHash<qint32, int> m_byNumber;
    QSet<qint32> m_taken;
    std::vector<Target> m_targets;
    int m_added = 0;
};

const Service *serviceOf(const FileSet &set, ServiceId id)
{
    const int row = set.services().findId(id);
    return row >= 0 ? &set.services().at(row) : nullptr;
}

// The texts of one of the "for each" commands.
struct PerNameTexts
{
    QString duplicate;
    QString result;
    bool foldCase;
};

// Puts each service into the bouquet `nameOf` names for it, made when no
// provider bouquet has that caption. Returns the entries added.
template<typename NameOf>
int fillBouquetsByName(EditHistory &history, const QList<ServiceId> &services, NameOf nameOf, const PerNameTexts &texts,
    const QString &commandText, QStringList *newNames)
{
    FileSet &set = history.set();
    GeneratedBouquets bouquets(set);
    // Name (case-folded when the names are compared without regard to
    // case) to bouquet; -1 for a name whose bouquet could not be made.
    QHash<QString, int> byName;
    const LogLine duplicate(set, texts.duplicate);
    const LogLine added(set, QStringLiteral("Service % added to bouquet % (%)"));
    std::optional<ProgressSteps> progress;
    if (services.size() > 1)
        progress.emplace(set.ui(), static_cast<int>(services.size()));
    for (const ServiceId id : services) {
        if (progress)
            progress->step();
        const Service *service = serviceOf(set, id);
        if (!service)
            continue;
        const std::optional<QString> wanted = nameOf(*service);
        if (!wanted)
            continue;
        const QString &name = *wanted;
        const QString listed = texts.foldCase ? name.toCaseFolded() : name;
        auto found = byName.find(listed);
        if (found == byName.end()) {
            std::optional<int> target = bouquets.withCaption(name);
            if (!target) {
                target = bouquets.create(name);
                if (target && newNames)
                    newNames->append(name);
            }
            found = byName.insert(listed, target.value_or(-1));
        }
        const int target = *found;
        if (target < 0)
            continue;
        if (!bouquets.add(target, BouquetEntry::forService(*service))) {
            duplicate.write(LogSeverity::Warning, {service->name(), bouquets.caption(target)});
            continue;
        }
        added.write(
            LogSeverity::Info, {service->name(), bouquets.caption(target), QString::number(bouquets.number(target))});
    }
    if (bouquets.added() > 0) {
        auto *command = new QUndoCommand(commandText);
        bouquets.build(history, command);
        history.push(command);
    }
    progress.reset();
    return bouquets.added();
}

// The prefix texts are written with at least four characters, blanks made "0".
QString paddedPosition(qint32 tenths)
{
    return numbers::formatPosition(tenths).rightJustified(4, QLatin1Char('0'));
}

} // namespace

QString BouquetGeneration::satelliteBouquetName(const FileSet &set, qint32 position)
{
    const int row = set.positions().find(position);
    if (row >= 0 && !set.positions().at(row).name.isEmpty())
        return QLatin1Char('@') + set.positions().at(row).name;
    return QStringLiteral("@Satellite at ") + QString::number(position);
}

QString BouquetGeneration::presetBouquetName(const FileSet &set, qint32 position)
{
    const int row = set.positions().find(position);
    if (row >= 0 && !set.positions().at(row).name.isEmpty())
        return QLatin1Char('@') + set.positions().at(row).name;
    return {};
}

QString BouquetGeneration::positionPrefix(qint32 position)
{
    const qint64 magnitude = position < 0 ? -qint64(position) : qint64(position);
    return (position < 0 ? QStringLiteral("W") : QStringLiteral("E"))
        + paddedPosition(static_cast<qint32>(std::min<qint64>(magnitude, std::numeric_limits<qint32>::max())));
}

int BouquetGeneration::bouquetForSatellite(
    EditHistory &history, const QList<ServiceId> &services, ServiceId selected, const Target &target)
{
    FileSet &set = history.set();
    const Service *chosen = serviceOf(set, selected);
    if (!chosen)
        return 0;
    const qint32 position = chosen->position;
    // Named as the SatPos column of the services list names it.
    const QString positionText = chosen->delivery == 's' ? numbers::formatPosition(position)
        : chosen->delivery == 't'                        ? QStringLiteral("T")
                                                         : QStringLiteral("C");
    GeneratedBouquets bouquets(set);
    std::optional<int> index;
    if (target.existing) {
        if (!set.bouquet({Section::Provider, *target.existing}))
            return 0;
        index = bouquets.existing(*target.existing);
    } else {
        index = bouquets.create(target.newName);
    }
    if (!index)
        return 0;
    const bool isNew = bouquets.isNew(*index);
    std::optional<ProgressSteps> progress;
    if (services.size() > 1)
        progress.emplace(set.ui(), static_cast<int>(services.size()));
    for (const ServiceId id : services) {
        if (progress)
            progress->step();
        const Service *service = serviceOf(set, id);
        if (!service || service->position != position)
            continue;
        const QString caption = bouquets.caption(*index);
        if (!bouquets.add(*index, BouquetEntry::forService(*service))) {
            set.logMsg(LogSeverity::Warning,
                QStringLiteral("Create bouquet % for satellite position %: service % already in bouquet %"),
                {caption, positionText, service->name(), caption});
            continue;
        }
        set.logMsg(LogSeverity::Info,
            isNew ? QStringLiteral("Service % added to new bouquet %") : QStringLiteral("Service % added to bouquet %"),
            {service->name(), caption});
    }
    const int added = bouquets.added();
    if (added > 0 || isNew) {
        auto *command = new QUndoCommand(set.msg(QStringLiteral("Make Bouquet for satellite %"), {positionText}));
        const qint32 number = bouquets.number(*index);
        bouquets.build(history, command);
        // The bouquet made in the dialog is the one on show afterwards.
        if (isNew)
            new ShowBouquetCommand(set, {Section::Provider, number}, command);
        history.push(command);
    }
    progress.reset();
    if (set.options().showResultMessages) {
        set.ui().information(set.msg(
            QStringLiteral("% Services added to Bouquet %"), {QString::number(added), bouquets.caption(*index)}));
    }
    return added;
}

int BouquetGeneration::bouquetPerSatellite(EditHistory &history, const QList<ServiceId> &services)
{
    FileSet &set = history.set();
    QStringList newNames;
    const int added = fillBouquetsByName(
        history, services,
        [&set](const Service &service) { return std::optional<QString>(satelliteBouquetName(set, service.position)); },
        {QStringLiteral("Creating bouquet per position: service % already in bouquet %"), {}, false},
        set.msg(QStringLiteral("Make Bouquet for each satellite")), &newNames);
    if (set.options().showResultMessages) {
        set.ui().information(
            set.msg(QStringLiteral("% services added to bouquets per satellite.~~% new bouquets created:~%"),
                {QString::number(added), QString::number(newNames.size()), newNames.join(QStringLiteral(", "))}));
    }
    return added;
}

int BouquetGeneration::bouquetForPackage(EditHistory &history, const QList<ServiceId> &services, const QString &package)
{
    FileSet &set = history.set();
    const int added = fillBouquetsByName(
        history, services,
        [&package](const Service &service) {
            return CleanServiceName(service.package()) == package ? std::optional<QString>(package) : std::nullopt;
        },
        {QStringLiteral("Creating bouquet per package: service % already in bouquet %"), {}, true},
        set.msg(QStringLiteral("Make Bouquet for package %"), {package}), nullptr);
    if (set.options().showResultMessages) {
        set.ui().information(
            set.msg(QStringLiteral("% Services added to Bouquet %"), {QString::number(added), package}));
    }
    return added;
}

int BouquetGeneration::bouquetPerPackage(EditHistory &history, const QList<ServiceId> &services)
{
    FileSet &set = history.set();
    QStringList newNames;
    const int added = fillBouquetsByName(
        history, services,
        [](const Service &service) { return std::optional<QString>(CleanServiceName(service.package())); },
        {QStringLiteral("Creating bouquet per package: service % already in bouquet %"), {}, true},
        set.msg(QStringLiteral("Make Bouquet for each Package")), &newNames);
    if (set.options().showResultMessages) {
        set.ui().information(
            set.msg(QStringLiteral("% Services added to Bouquets per package.~~% new Bouquets created:~%"),
                {QString::number(added), QString::number(newNames.size()), newNames.join(QStringLiteral(", "))}));
    }
    return added;
}

int BouquetGeneration::prefixProviderBouquets(EditHistory &history)
{
    FileSet &set = history.set();
    const BouquetSection *providers = set.tree().section(Section::Provider);
    if (!providers)
        return 0;

    // The bouquets as the receiver scanned them that hold entries, in order
    // of number. They all go, so a prefixed name never lands in one of them.
    struct Scanned
    {
        int treePosition;
        const BouquetNode *node;
    };
    std::vector<Scanned> scanned;
    int entriesBefore = 0;
    for (int i = 0; i < providers->children.size(); ++i) {
        const BouquetNode &node = providers->children.at(i);
        entriesBefore += static_cast<int>(node.entries.size());
        if (node.data.number >= 0 && !node.entries.empty())
            scanned.push_back({i, &node});
    }
    std::stable_sort(scanned.begin(), scanned.end(),
        [](const Scanned &a, const Scanned &b) { return a.node->data.number < b.node->data.number; });

    // Names are met in the order the entries are read; each bouquet takes
    // its entries afterwards in the order they had.
    GeneratedBouquets bouquets(
        set, [](const BouquetNode &node) { return node.data.number < 0 || node.entries.empty(); });
    QHash<QString, int> byName;
    QSet<QString> refused;
    int prefixed = 0;
    struct Moved
    {
        int target;
        size_t scannedIndex;
        size_t index;
    };
    std::vector<Moved> moved;
    std::vector<std::vector<EntryId>> leaving(scanned.size());

    std::optional<ProgressSteps> progress;
    progress.emplace(set.ui(), std::max(1, entriesBefore));
    for (size_t s = 0; s < scanned.size(); ++s) {
        const BouquetNode &node = *scanned[s].node;
        // The entries of a bouquet are read in order of their service key.
        std::vector<size_t> order(node.entries.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&node](size_t a, size_t b) {
            const BouquetEntry &x = node.entries[a];
            const BouquetEntry &y = node.entries[b];
            return std::tie(x.sid, x.dvbNamespace, x.tsid, x.onid, x.serviceType)
                < std::tie(y.sid, y.dvbNamespace, y.tsid, y.onid, y.serviceType);
        });
        for (const size_t i : order) {
            progress->step();
            const BouquetEntry &entry = node.entries[i];
            // An entry whose service is not in the set has no position: it
            // stays where it is, and so does its bouquet.
            const int row = set.services().findKey(entry.serviceKey());
            if (row < 0)
                continue;
            const QString name = positionPrefix(set.services().at(row).position) + QLatin1Char(' ') + node.caption;
            if (refused.contains(name))
                continue;
            auto found = byName.constFind(name);
            if (found == byName.cend()) {
                std::optional<int> target = bouquets.withCaption(name);
                if (!target) {
                    target = bouquets.create(name);
                    if (!target) {
                        refused.insert(name);
                        continue;
                    }
                    ++prefixed;
                    set.logMsg(LogSeverity::Info, QStringLiteral("Prefixing bouquet names: bouquet % created"), {name});
                }
                found = byName.insert(name, *target);
            }
            leaving[s].push_back(entry.id);
            moved.push_back({*found, s, i});
        }
    }

    std::stable_sort(moved.begin(), moved.end(), [&scanned](const Moved &a, const Moved &b) {
        return std::tie(a.target, scanned[a.scannedIndex].treePosition, a.index)
            < std::tie(b.target, scanned[b.scannedIndex].treePosition, b.index);
    });
    // A service the bouquet holds already is not taken twice: the entry
    // leaves its scanned bouquet all the same.
    for (const Moved &m : moved)
        (void)bouquets.add(m.target, scanned[m.scannedIndex].node->entries[m.index]);
    const int entriesAfter = entriesBefore - static_cast<int>(moved.size()) + bouquets.added();
    if (!moved.empty()) {
        auto *command = new QUndoCommand(set.msg(QStringLiteral("Prefix bouquets with satellite position")));
        for (size_t s = 0; s < scanned.size(); ++s) {
            const BouquetId id {Section::Provider, scanned[s].node->data.number};
            if (leaving[s].size() == scanned[s].node->entries.size())
                new RemoveBouquetCommand(set, id, command);
            else if (!leaving[s].empty())
                new RemoveEntriesCommand(set, id, leaving[s], command);
        }
        bouquets.build(history, command);
        history.push(command);
    }
    progress.reset();

    const QString read = QString::number(entriesAfter);
    const QString count = QString::number(prefixed);
    if (set.options().showResultMessages) {
        set.ui().information(
            set.msg(QStringLiteral(
                        "% bouquet entries read.~% bouquetnames prefixed with satellite position.~~(Only (not empty) "
                        "bouquets created via an original Dreambox transponderscan are processed by this function.)"),
                {read, count}));
    }
    set.logMsg(LogSeverity::Info,
        QStringLiteral(
            "Prefixing bouquetnames: % bouquet entries read,% bouquetnames prefixed with satellite position."),
        {read, count});
    set.logMsg(LogSeverity::Info,
        QStringLiteral(
            "-- (Only (not empty) bouquets created via an original Dreambox transponderscan are processed by "
            "this function.)"));
    return prefixed;
}

} // namespace kestrow
