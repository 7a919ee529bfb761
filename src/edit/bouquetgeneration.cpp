#include "edit/bouquetgeneration.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/newuserbouquet.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/ui.h"
#include "edit/edithistory.h"
#include "edit/generatedbouquets.h"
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
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kestrow {

Section BouquetGeneration::sectionFor(const FileSet &set, const Service &service)
{
    if (set.takesEntries(Section::Provider))
        return Section::Provider;
    return set.serviceTypeText(service.type) == QLatin1String("Radio") ? Section::Radio : Section::Tv;
}

namespace {

// sectionFor of many services, worked out once for each service type.
class SectionOfType
{
public:
    explicit SectionOfType(const FileSet &set)
        : m_set(set)
    { }

    [[nodiscard]] Section operator()(const Service &service)
    {
        auto found = m_sections.constFind(service.type);
        if (found == m_sections.cend())
            found = m_sections.insert(service.type, BouquetGeneration::sectionFor(m_set, service));
        return *found;
    }

private:
    const FileSet &m_set;
    QHash<qint32, Section> m_sections;
};

// A bouquet named in a result message; user bouquets, which both sections
// may have under one name, with their section.
QString namedInResult(const FileSet &set, Section section, const QString &name)
{
    if (section == Section::Provider)
        return name;
    return name + QStringLiteral(" (") + set.tree().section(section)->caption + QLatin1Char(')');
}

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

// Puts each service into the bouquet `nameOf` names for it, made when its
// section has no bouquet with that caption. The name follows from what
// `keyOf` gives for a service (its position, where its package's bytes
// are): it is worked out once for each. Returns the entries added.
template<typename KeyOf, typename NameOf>
int fillBouquetsByName(const Context &context, EditHistory &history, const QList<ServiceId> &services, KeyOf keyOf,
    NameOf nameOf, const PerNameTexts &texts, const QString &commandText, QStringList *newNames)
{
    FileSet &set = history.set();
    GeneratedBouquets bouquets(context, set);
    // Name (case-folded when the names are compared without regard to
    // case) to bouquet, per section; -1 for a name whose bouquet could not be made.
    std::array<QHash<QString, int>, 3> byName;
    // The same for each key, per section; -1 also where there is no name.
    std::array<QHash<std::decay_t<std::invoke_result_t<KeyOf, const Service &>>, int>, 3> byKey;
    const LogLine duplicate(context, texts.duplicate);
    const LogLine added(context, QStringLiteral("Service % added to bouquet % (%)"));
    SectionOfType sectionOf(set);
    std::optional<ProgressSteps> progress;
    if (services.size() > 1)
        progress.emplace(context.ui(), static_cast<int>(services.size()));
    for (const ServiceId id : services) {
        if (progress)
            progress->step();
        const Service *service = serviceOf(set, id);
        if (!service)
            continue;
        const Section section = sectionOf(*service);
        auto &keys = byKey[static_cast<size_t>(section)];
        const auto key = keyOf(*service);
        auto known = keys.constFind(key);
        if (known == keys.cend()) {
            int target = -1;
            if (const std::optional<QString> wanted = nameOf(*service)) {
                const QString &name = *wanted;
                QHash<QString, int> &names = byName[static_cast<size_t>(section)];
                const QString listed = texts.foldCase ? name.toCaseFolded() : name;
                auto found = names.constFind(listed);
                if (found == names.cend()) {
                    std::optional<int> made = bouquets.withCaption(section, name);
                    if (!made) {
                        made = bouquets.create(section, name);
                        if (made && newNames)
                            newNames->append(namedInResult(set, section, name));
                    }
                    found = names.insert(listed, made.value_or(-1));
                }
                target = *found;
            }
            known = keys.insert(key, target);
        }
        const int target = *known;
        if (target < 0)
            continue;
        if (!bouquets.add(target, BouquetEntry::forService(*service))) {
            duplicate.write(LogSeverity::Warning, {service->name(), bouquets.caption(target)});
            continue;
        }
        added.write(LogSeverity::Info, {service->name(), bouquets.caption(target), bouquets.numberText(target)});
    }
    if (bouquets.added() > 0) {
        auto *command = new QUndoCommand(commandText);
        bouquets.build(history, command);
        history.push(command);
    }
    progress.reset();
    return bouquets.added();
}

// Services of the same package share its bytes: where they are stands for
// the package while a command looks at the set without changing it, and
// costs no hashing of the text. Packages alike in other places only take
// their name once more.
const char *packageBytes(const Service &service)
{
    return service.package().constData();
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

int BouquetGeneration::bouquetForSatellite(const Context &context, EditHistory &history,
    const QList<ServiceId> &services, ServiceId selected, const Target &target)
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
    GeneratedBouquets bouquets(context, set);
    // The bouquet of each section the services go to, made when first
    // needed: one section in an Enigma 1 set, in an Enigma 2 set TV and
    // Radio under one name. -1 for a bouquet that could not be made.
    std::array<std::optional<int>, 3> targets;
    const auto targetIn = [&](Section section) {
        std::optional<int> &index = targets[static_cast<size_t>(section)];
        if (index)
            return *index;
        if (target.existing && target.existing->section == section) {
            index = bouquets.existing(*target.existing);
            return *index;
        }
        const QString name = target.existing ? set.bouquet(*target.existing)->caption : target.newName;
        std::optional<int> found = bouquets.withCaption(section, name);
        if (!found)
            found = bouquets.create(section, name);
        index = found.value_or(-1);
        return *index;
    };
    if (target.existing && !set.bouquet(*target.existing))
        return 0;
    const Section chosenSection = sectionFor(set, *chosen);
    const int first = targetIn(chosenSection);
    if (first < 0)
        return 0;
    SectionOfType sectionOf(set);
    std::optional<ProgressSteps> progress;
    if (services.size() > 1)
        progress.emplace(context.ui(), static_cast<int>(services.size()));
    for (const ServiceId id : services) {
        if (progress)
            progress->step();
        const Service *service = serviceOf(set, id);
        if (!service || service->position != position)
            continue;
        const int index = targetIn(sectionOf(*service));
        if (index < 0)
            continue;
        const QString caption = bouquets.caption(index);
        if (!bouquets.add(index, BouquetEntry::forService(*service))) {
            context.logMsg(LogSeverity::Warning,
                QStringLiteral("Create bouquet % for satellite position %: service % already in bouquet %"),
                {caption, positionText, service->name(), caption});
            continue;
        }
        context.logMsg(LogSeverity::Info,
            bouquets.isNew(index) ? QStringLiteral("Service % added to new bouquet %")
                                  : QStringLiteral("Service % added to bouquet %"),
            {service->name(), caption});
    }
    const int added = bouquets.added();
    const bool isNew = bouquets.isNew(first);
    if (added > 0 || isNew) {
        auto *command = new QUndoCommand(context.msg(QStringLiteral("Make Bouquet for satellite %"), {positionText}));
        const BouquetId made = bouquets.id(first);
        bouquets.build(history, command);
        // The bouquet made in the dialog (for the chosen service's kind) is the one on show afterwards.
        if (isNew)
            new ShowBouquetCommand(set, made, command);
        history.push(command);
    }
    progress.reset();
    if (context.options().showResultMessages) {
        context.ui().information(context.msg(
            QStringLiteral("% Services added to Bouquet %"), {QString::number(added), bouquets.caption(first)}));
    }
    return added;
}

int BouquetGeneration::bouquetPerSatellite(
    const Context &context, EditHistory &history, const QList<ServiceId> &services)
{
    FileSet &set = history.set();
    QStringList newNames;
    const int added = fillBouquetsByName(
        context, history, services, [](const Service &service) { return service.position; },
        [&set](const Service &service) { return std::optional<QString>(satelliteBouquetName(set, service.position)); },
        {QStringLiteral("Creating bouquet per position: service % already in bouquet %"), {}, false},
        context.msg(QStringLiteral("Make Bouquet for each satellite")), &newNames);
    if (context.options().showResultMessages) {
        context.ui().information(
            context.msg(QStringLiteral("% services added to bouquets per satellite.~~% new bouquets created:~%"),
                {QString::number(added), QString::number(newNames.size()), newNames.join(QStringLiteral(", "))}));
    }
    return added;
}

int BouquetGeneration::bouquetForPackage(
    const Context &context, EditHistory &history, const QList<ServiceId> &services, const QString &package)
{
    const int added = fillBouquetsByName(
        context, history, services, packageBytes,
        [&package](const Service &service) {
            return CleanServiceName(service.package()) == package ? std::optional<QString>(package) : std::nullopt;
        },
        {QStringLiteral("Creating bouquet per package: service % already in bouquet %"), {}, true},
        context.msg(QStringLiteral("Make Bouquet for package %"), {package}), nullptr);
    if (context.options().showResultMessages) {
        context.ui().information(
            context.msg(QStringLiteral("% Services added to Bouquet %"), {QString::number(added), package}));
    }
    return added;
}

int BouquetGeneration::bouquetPerPackage(const Context &context, EditHistory &history, const QList<ServiceId> &services)
{
    QStringList newNames;
    const int added = fillBouquetsByName(
        context, history, services, packageBytes,
        [](const Service &service) { return std::optional<QString>(CleanServiceName(service.package())); },
        {QStringLiteral("Creating bouquet per package: service % already in bouquet %"), {}, true},
        context.msg(QStringLiteral("Make Bouquet for each Package")), &newNames);
    if (context.options().showResultMessages) {
        context.ui().information(
            context.msg(QStringLiteral("% Services added to Bouquets per package.~~% new Bouquets created:~%"),
                {QString::number(added), QString::number(newNames.size()), newNames.join(QStringLiteral(", "))}));
    }
    return added;
}

int BouquetGeneration::prefixProviderBouquets(const Context &context, EditHistory &history)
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
    // The bouquets it would make could not be saved in an Enigma 2 set.
    const bool splits = set.takesEntries(Section::Provider);
    for (int i = 0; i < providers->children.size(); ++i) {
        const BouquetNode &node = providers->children.at(i);
        entriesBefore += static_cast<int>(node.entries.size());
        if (splits && node.data.number >= 0 && !node.entries.empty())
            scanned.push_back({i, &node});
    }
    std::stable_sort(scanned.begin(), scanned.end(),
        [](const Scanned &a, const Scanned &b) { return a.node->data.number < b.node->data.number; });

    // Names are met in the order the entries are read; each bouquet takes
    // its entries afterwards in the order they had.
    GeneratedBouquets bouquets(
        context, set, [](const BouquetNode &node) { return node.data.number < 0 || node.entries.empty(); });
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
    progress.emplace(context.ui(), std::max(1, entriesBefore));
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
                std::optional<int> target = bouquets.withCaption(Section::Provider, name);
                if (!target) {
                    target = bouquets.create(Section::Provider, name);
                    if (!target) {
                        refused.insert(name);
                        continue;
                    }
                    ++prefixed;
                    context.logMsg(
                        LogSeverity::Info, QStringLiteral("Prefixing bouquet names: bouquet % created"), {name});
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
        auto *command = new QUndoCommand(context.msg(QStringLiteral("Prefix bouquets with satellite position")));
        for (size_t s = 0; s < scanned.size(); ++s) {
            const BouquetId id = scanned[s].node->id;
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
    if (context.options().showResultMessages) {
        context.ui().information(context.msg(
            QStringLiteral(
                "% bouquet entries read.~% bouquetnames prefixed with satellite position.~~(Only (not empty) "
                "bouquets created via an original Dreambox transponderscan are processed by this function.)"),
            {read, count}));
    }
    context.logMsg(LogSeverity::Info,
        QStringLiteral(
            "Prefixing bouquetnames: % bouquet entries read,% bouquetnames prefixed with satellite position."),
        {read, count});
    context.logMsg(LogSeverity::Info,
        QStringLiteral(
            "-- (Only (not empty) bouquets created via an original Dreambox transponderscan are processed by "
            "this function.)"));
    return prefixed;
}

} // namespace kestrow
