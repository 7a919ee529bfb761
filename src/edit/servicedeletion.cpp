/*
 * Removes services and the bouquet entries that stand for them, as undoable commands.
 * knownServices drops unknown and repeated ids and fills the set of known ids. entriesOf then
 * walks the bouquet tree once and groups the matching entries by bouquet and by service.
 * addRemovals turns each bouquet's group into one RemoveEntriesCommand under a shared parent.
 * deleteServices and addDeletion add a RemoveServicesCommand after those removals, while
 * deleteFromAllBouquets stops at the entries; the public functions differ in what they ask, log
 * and push.
 */
#include "edit/servicedeletion.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/ui.h"
#include "edit/edithistory.h"
#include "edit/progresssteps.h"
#include "edit/removeentriescommand.h"
#include "edit/removeservicescommand.h"
#include "edit/renumberbouquetcommand.h"
#include "edit/logline.h"

#include <QHash>
#include <QSet>
#include <QUndoCommand>

#include <optional>
#include <utility>
#include <vector>

namespace kestrow {

namespace {

// Every entry that stands for one of a few services, found in one walk over
// the bouquets: Providers, then TV, then Radio, each in tree order.
struct ServiceEntries
{
    // Where one matched entry sits, kept for the log lines of deleteFromAllBouquets.
    struct Place
    {
        Section section;
        qint32 bouquetNumber;
    };

    // Entry ids per bouquet, in walk order; a bouquet with no matching entry is left out.
    std::vector<std::pair<BouquetId, std::vector<EntryId>>> byBouquet;
    // One place per matching entry, so a service listed twice in one bouquet has two places.
    QHash<ServiceId, std::vector<Place>> byService;
    // Count of all matching entries, the sum of the lengths of the byBouquet lists.
    int total = 0;
};

ServiceEntries entriesOf(const FileSet &set, const QSet<ServiceId> &services)
{
    ServiceEntries found;
    // The section order here fixes the order of byBouquet and so of the removal commands.
    for (const Section section : {Section::Provider, Section::Tv, Section::Radio}) {
        const BouquetSection *owner = set.tree().section(section);
        if (!owner)
            continue;
        for (const BouquetNode &node : owner->children) {
            std::vector<EntryId> ids;
            for (const BouquetEntry &entry : node.entries) {
                if (entry.refersToService() && services.contains(entry.serviceId)) {
                    ids.push_back(entry.id);
                    found.byService[entry.serviceId].push_back({section, node.data.number});
                }
            }
            // A bouquet enters byBouquet only when it holds at least one match, so an empty id
            // list never reaches RemoveEntriesCommand.
            if (!ids.empty()) {
                found.total += static_cast<int>(ids.size());
                found.byBouquet.emplace_back(node.id, std::move(ids));
            }
        }
    }
    return found;
}

// One removal per bouquet. The bouquet on show counts as edited by it, so a
// provider bouquet as the receiver scanned it takes a number of the program's.
void addRemovals(const Context &context, EditHistory &history, const ServiceEntries &entries, QUndoCommand *command)
{
    FileSet &set = history.set();
    for (const auto &[bouquet, ids] : entries.byBouquet) {
        // markChanged is added to the parent before this bouquet's removal, so as a child it runs
        // before it on redo.
        if (set.shownBouquet() == bouquet)
            RenumberBouquetCommand::markChanged(context, history, bouquet, command);
        new RemoveEntriesCommand(set, bouquet, ids, command);
    }
}

// The services of the set among the ids, each once, in the order given.
QList<ServiceId> knownServices(const FileSet &set, const QList<ServiceId> &services, QSet<ServiceId> &known)
{
    QList<ServiceId> result;
    result.reserve(services.size());
    for (const ServiceId id : services) {
        // `known` both skips repeats and collects the ids that entriesOf is given later; e.g. [a,
        // x, a, b] with x unknown yields [a, b].
        if (!known.contains(id) && set.services().findId(id) >= 0) {
            known.insert(id);
            result.append(id);
        }
    }
    return result;
}

QString captionOf(const FileSet &set, ServiceId id)
{
    const int row = set.services().findId(id);
    // An id the set does not hold gives an empty caption.
    return row >= 0 ? set.services().at(row).name() : QString();
}

} // namespace

int ServiceDeletion::deleteServices(
    const Context &context, EditHistory &history, const QList<ServiceId> &services, Options options)
{
    FileSet &set = history.set();
    QSet<ServiceId> known;
    const QList<ServiceId> ids = knownServices(set, services, known);
    if (ids.isEmpty())
        return 0;
    // The wording of the question and of the result, and whether progress is shown, depend on
    // there being more than one service.
    const bool several = ids.size() > 1;
    const QString count = QString::number(ids.size());
    // The first caption is taken now, while the set still holds the service, for the
    // single-service question and result.
    const QString first = captionOf(set, ids.first());
    if (options.confirm) {
        const QString question = several
            ? context.msg(QStringLiteral("Are you sure you want to delete % services from all lists?"), {count})
            : context.msg(QStringLiteral("Are you sure you want to delete service \"%\" from all lists?"), {first});
        // Any answer other than Yes cancels before any command is built.
        if (context.ui().confirm(question) != Ui::Answer::Yes)
            return 0;
    }
    std::optional<ProgressSteps> progress;
    if (several)
        progress.emplace(context.ui(), static_cast<int>(ids.size()));

    // Entries are gathered for the deduplicated ids in `known`, not for the raw input.
    const ServiceEntries entries = entriesOf(set, known);
    auto *command
        = new QUndoCommand(options.commandText.isEmpty() ? context.msg(QStringLiteral("Delete % service(s)"), {count})
                                                         : options.commandText);
    // Entry removals are added before the RemoveServicesCommand, so QUndoCommand redoes them first
    // and undoes them after the services come back.
    addRemovals(context, history, entries, command);
    new RemoveServicesCommand(set, ids, command);
    // The list is worked through from its last row up.
    const LogLine deleted(context, QStringLiteral("Service % deleted from services and from % bouquet(s)"));
    // Log lines are written before the push, while captionOf can still find each name; each gives
    // that service's entry count, 0 when it has none.
    for (qsizetype i = ids.size() - 1; i >= 0; --i) {
        const auto places = entries.byService.constFind(ids.at(i));
        const int removed = places == entries.byService.cend() ? 0 : static_cast<int>(places->size());
        deleted.write(LogSeverity::Info, {captionOf(set, ids.at(i)), QString::number(removed)});
        if (progress)
            progress->step();
    }
    history.push(command);
    progress.reset();

    if (options.showResults) {
        // The result counts the bouquets touched (byBouquet's size), not entries; e.g. three
        // services found in two bouquets report 2.
        context.ui().information(several
                ? context.msg(QStringLiteral("% services deleted from services and from  % bouquet(s)"),
                    {count, QString::number(entries.byBouquet.size())})
                : context.msg(QStringLiteral("Service % deleted from services and from % bouquet(s)"),
                    {first, QString::number(entries.byBouquet.size())}));
    }
    return static_cast<int>(ids.size());
}

QHash<ServiceId, int> ServiceDeletion::addDeletion(
    const Context &context, EditHistory &history, const QList<ServiceId> &services, QUndoCommand *command)
{
    FileSet &set = history.set();
    QSet<ServiceId> known;
    const QList<ServiceId> ids = knownServices(set, services, known);
    QHash<ServiceId, int> removed;
    // With no known service the map is empty and nothing is added to `command`.
    if (ids.isEmpty())
        return removed;
    const ServiceEntries entries = entriesOf(set, known);
    addRemovals(context, history, entries, command);
    new RemoveServicesCommand(set, ids, command);
    for (const ServiceId id : ids)
        removed.insert(id, static_cast<int>(entries.byService.value(id).size()));
    return removed;
}

int ServiceDeletion::deleteFromAllBouquets(
    const Context &context, EditHistory &history, const QList<ServiceId> &services, bool showResults)
{
    FileSet &set = history.set();
    QSet<ServiceId> known;
    const QList<ServiceId> ids = knownServices(set, services, known);
    if (ids.isEmpty())
        return 0;
    std::optional<ProgressSteps> progress;
    if (ids.size() > 1)
        progress.emplace(context.ui(), static_cast<int>(ids.size()));

    const ServiceEntries entries = entriesOf(set, known);
    const LogLine fromTv(context, QStringLiteral("Deleted % from TV user bouquet number %"));
    const LogLine fromRadio(context, QStringLiteral("Deleted % from Radio user bouquet number %"));
    const LogLine fromBouquet(context, QStringLiteral("Deleted % from bouquet number %"));
    for (const ServiceId id : ids) {
        const QString caption = captionOf(set, id);
        // Each place gives one log line: TV and Radio sections have their own wording, provider
        // bouquets the general one.
        for (const ServiceEntries::Place &place : entries.byService.value(id)) {
            const LogLine &line = place.section == Section::Tv ? fromTv
                : place.section == Section::Radio              ? fromRadio
                                                               : fromBouquet;
            line.write(LogSeverity::Info, {caption, QString::number(place.bouquetNumber)});
        }
        // The progress advances once per service, even for one with no entries.
        if (progress)
            progress->step();
    }
    // No command is pushed when no entry matched; the result message then reports 0.
    if (entries.total > 0) {
        auto *command = new QUndoCommand(context.msg(QStringLiteral("Delete service(s) from all Bouquets")));
        addRemovals(context, history, entries, command);
        history.push(command);
    }
    progress.reset();

    if (showResults) {
        context.ui().information(context.msg(
            QStringLiteral("% entries deleted from one or more bouquets."), {QString::number(entries.total)}));
    }
    return entries.total;
}

} // namespace kestrow
