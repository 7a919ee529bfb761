/*
 * Carries out the drops declared in dropcommands.h: each public function checks the bouquet on
 * show and the target, builds one parent QUndoCommand with child commands (insert, reorder,
 * renumber, show) and pushes it on the history only when something changes. Services and copied
 * entries pass through one DuplicateRule per drop and are logged as each is admitted, before the
 * push. A bouquet dropped within its section goes to moveBouquet and across sections to
 * copyBouquet. copyEntries onto the bouquet on show becomes a move to the end of the list.
 */
#include "edit/dropcommands.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/newuserbouquet.h"
#include "core/ui.h"
#include "edit/duplicaterule.h"
#include "edit/edithistory.h"
#include "edit/insertbouquetcommand.h"
#include "edit/insertentriescommand.h"
#include "edit/renumberbouquetcommand.h"
#include "edit/reorderbouquetscommand.h"
#include "edit/reorderentriescommand.h"
#include "edit/selectedentries.h"
#include "edit/showbouquetcommand.h"
#include "edit/logline.h"

namespace kestrow {

namespace {

// Called even when `added` is 0, so a drop whose services were all refused still tells that none
// were added; only the option turns the message off.
void tellResult(const Context &context, int added, const QString &bouquet)
{
    if (context.options().showResultMessages)
        context.ui().information(
            context.msg(QStringLiteral("% Services added to Bouquet %"), {QString::number(added), bouquet}));
}

// Adds services to a bouquet before `position`. `logText` is the log line
// per service, none when empty. The bouquet on show counts as edited in the
// list, which gives a scanned provider bouquet a number of its own.
std::vector<EntryId> addServices(const Context &context, EditHistory &history, const QList<ServiceId> &services,
    BouquetId target, int position, const QString &logText)
{
    // A bouquet that is gone, or a section that takes no entries, gives no entries and no message
    // at all.
    FileSet &set = history.set();
    const BouquetNode *node = set.bouquet(target);
    if (!node || !set.takesEntries(target.section))
        return {};
    const QString caption = node->caption;
    // Built once before the loop, so the keys it holds grow with each admitted service: the same
    // service twice in `services` goes in once.
    DuplicateRule rule(context, set, target, caption);
    std::vector<BouquetEntry> entries;
    entries.reserve(static_cast<size_t>(services.size()));
    const LogLine addedLine(context, logText);
    for (const ServiceId id : services) {
        // An id the services table no longer has is skipped without a log line or a question.
        const int row = set.services().findId(id);
        if (row < 0)
            continue;
        const Service &service = set.services().at(row);
        if (!rule.admits(service.key(), service.name()))
            continue;
        entries.push_back(BouquetEntry::forService(service));
        if (!logText.isEmpty())
            addedLine.write(LogSeverity::Info, {service.name(), caption});
    }
    const int added = static_cast<int>(entries.size());
    std::vector<EntryId> ids;
    if (added > 0) {
        // One parent holds the renumber mark and the insertion, so a single undo takes back both.
        auto *command = new QUndoCommand(QStringLiteral("Add %1 services to %2").arg(added).arg(caption));
        // The mark is added as the first child, so on redo it runs before the insertion
        // (QUndoCommand redoes children in order and undoes them in reverse).
        if (set.shownBouquet() == target)
            RenumberBouquetCommand::markChanged(context, history, target, command);
        // `insert` is a child of `command` and belongs to the history once pushed; its ids are
        // read after the push has carried it out.
        const auto *insert = new InsertEntriesCommand(set, target, position, std::move(entries), command);
        history.push(command);
        ids = insert->ids();
    }
    tellResult(context, added, caption);
    return ids;
}

std::optional<BouquetId> moveBouquet(EditHistory &history, BouquetId bouquet, BouquetId target)
{
    FileSet &set = history.set();
    // The Providers stay in order of caption.
    if (bouquet.section == Section::Provider)
        return std::nullopt;
    // The section's bouquet numbers in their current order, as ReorderBouquetsCommand reads them.
    const QList<qint32> before = ReorderBouquetsCommand::numbersOf(set, bouquet.section);
    QList<qint32> order = before;
    const qint32 moved = set.bouquet(bouquet)->data.number;
    // Example: numbers [10,20,30,40], bouquet 40 dropped on 20: removing gives [10,20,30], 20 is
    // at index 1, so the order becomes [10,40,20,30].
    order.removeOne(moved);
    order.insert(order.indexOf(set.bouquet(target)->data.number), moved);
    // Dropping onto the bouquet right after it (10 onto 20 above) rebuilds [10,20,30,40]
    // unchanged; no command is pushed.
    if (order == before)
        return std::nullopt;
    auto *command = new QUndoCommand(QStringLiteral("Move bouquet %1").arg(set.bouquet(bouquet)->caption));
    new ReorderBouquetsCommand(set, bouquet.section, order, command);
    history.push(command);
    return bouquet;
}

std::optional<BouquetId> copyBouquet(const Context &context, EditHistory &history, BouquetId bouquet, BouquetId target)
{
    FileSet &set = history.set();
    if (!set.takesEntries(target.section))
        return std::nullopt;
    const BouquetNode &source = *set.bouquet(bouquet);
    BouquetNodeData data;
    // When no new bouquet data comes back the drop ends here, before anything changes.
    if (!newUserBouquet(context, set, target.section, data))
        return std::nullopt;
    // Only the lock is taken from the source; the number and the rest of the data are those of the
    // new bouquet.
    data.locked = source.data.locked;
    // A copy of a whole bouquet is a copy of its file, with the lines it
    // keeps; entries copied one by one take none (copyEntries).
    BouquetNode copy {source.caption, data};
    copy.headLines = source.headLines;
    copy.tailLines = source.tailLines;
    copy.entries.reserve(source.entries.size());
    // A copy into the Provider section leaves out the entries that do not fit it; every kept copy
    // has its id emptied so it carries none of the source's ids.
    for (const BouquetEntry &entry : source.entries) {
        if (target.section == Section::Provider && !DropCommands::fitsProviderBouquet(entry))
            continue;
        copy.entries.push_back(entry);
        copy.entries.back().id = {};
    }
    // The same text goes to the log and, with the option, to the result message.
    const QString text = context.msg(QStringLiteral("Bouquet % copied from % to %"),
        {source.caption, set.tree().section(bouquet.section)->caption, set.tree().section(target.section)->caption});
    auto *command = new QUndoCommand(QStringLiteral("Copy bouquet %1").arg(source.caption));
    // The insertion reports the id of the bouquet it made, which the show command then uses; both
    // are children of one command, so one undo takes back both.
    const BouquetId made
        = (new InsertBouquetCommand(set, target.section, set.bouquetPosition(target), std::move(copy), command))
              ->bouquet();
    new ShowBouquetCommand(set, made, command);
    history.push(command);
    context.writeLog(LogSeverity::Info, text);
    if (context.options().showResultMessages)
        context.ui().information(text);
    return made;
}

} // namespace

bool DropCommands::fitsProviderBouquet(const BouquetEntry &entry)
{
    // Both Service and MissingService entries pass; RenamedService and every other kind fail.
    return (entry.kind == EntryKind::Service || entry.kind == EntryKind::MissingService)
        && entry.description().isEmpty() && !entry.wholeReferenceKept;
}

std::vector<EntryId> DropCommands::servicesOntoDetails(
    const Context &context, EditHistory &history, const QList<ServiceId> &services, int position)
{
    // With no bouquet on show there is no list to drop into, so nothing is added.
    const std::optional<BouquetId> shown = history.set().shownBouquet();
    if (!shown)
        return {};
    return addServices(context, history, services, *shown, position, QStringLiteral("Service % added to list %"));
}

std::vector<EntryId> DropCommands::servicesOntoBouquet(
    const Context &context, EditHistory &history, const QList<ServiceId> &services, BouquetId target)
{
    // Onto the bouquet on show the services go to row 0 and are logged; onto any other they go to
    // -1, which is out of range and so the end, with no log lines.
    if (history.set().shownBouquet() == target)
        return addServices(context, history, services, target, 0, QStringLiteral("Service % added to Bouquet %"));
    return addServices(context, history, services, target, -1, {});
}

bool DropCommands::moveEntries(
    const Context &context, EditHistory &history, const std::vector<EntryId> &entries, int position)
{
    FileSet &set = history.set();
    const std::optional<BouquetId> shown = set.shownBouquet();
    if (!shown)
        return false;
    // The position is a row of the list, which may show the bouquet in an order of its own.
    const std::vector<EntryId> listed = history.listOrder();
    // `position` and the result both refer to the list's order, so the move is computed on it and
    // not on the bouquet's own.
    const std::vector<EntryId> order = ReorderEntriesCommand::moved(listed, entries, position);
    if (order == listed)
        return false;
    auto *command = new QUndoCommand(QStringLiteral("Move entries in %1").arg(set.shownBouquetName()));
    // A move always counts as an edit of the bouquet on show, so a scanned provider bouquet takes
    // a number of its own here.
    RenumberBouquetCommand::markChanged(context, history, *shown, command);
    new ReorderEntriesCommand(set, *shown, order, command);
    history.push(command);
    return true;
}

int DropCommands::copyEntries(
    const Context &context, EditHistory &history, const std::vector<EntryId> &entries, BouquetId target)
{
    FileSet &set = history.set();
    const std::optional<BouquetId> shown = set.shownBouquet();
    const BouquetNode *node = set.bouquet(target);
    if (!shown || !node)
        return 0;
    // Onto its own bouquet the drop is one on the end of the list.
    if (*shown == target) {
        // The move's result is not used: a drop onto its own bouquet adds nothing and so reports
        // 0.
        moveEntries(context, history, entries, -1);
        return 0;
    }
    if (!set.takesEntries(target.section))
        return 0;
    const QString caption = node->caption;
    // One rule for the whole drop, so the duplicate question is asked across all the entries.
    DuplicateRule rule(context, set, target, caption);
    std::vector<BouquetEntry> copies;
    const LogLine addedLine(context, QStringLiteral("Service % added to Bouquet %"));
    // The ids are turned into the entries of the bouquet on show; the loop's variable hides the
    // outer `shown`.
    for (const BouquetEntry *shown : SelectedEntries::onShow(set, entries)) {
        const BouquetEntry &entry = *shown;
        // The provider filter runs before the rule, so an entry left out here never raises the
        // duplicate question.
        if (target.section == Section::Provider && !fitsProviderBouquet(entry))
            continue;
        const QString name = entry.caption();
        // Only entries that stand for a service go through the duplicate rule; markers and other
        // entries are copied without it.
        if (entry.refersToService() && !rule.admits(entry.serviceKey(), name))
            continue;
        copies.push_back(entry);
        copies.back().id = {};
        // The lines the entry's file holds before it stay in that file.
        copies.back().setLinesBefore({});
        // Every copied entry is logged, a marker included, under its caption.
        addedLine.write(LogSeverity::Info, {name, caption});
    }
    const int added = static_cast<int>(copies.size());
    if (added > 0) {
        auto *command = new QUndoCommand(QStringLiteral("Add %1 entries to %2").arg(added).arg(caption));
        // -1 puts the copies after the target's last entry.
        new InsertEntriesCommand(set, target, -1, std::move(copies), command);
        history.push(command);
    }
    tellResult(context, added, caption);
    return added;
}

std::optional<BouquetId> DropCommands::dropBouquet(
    const Context &context, EditHistory &history, BouquetId bouquet, BouquetId target)
{
    const FileSet &set = history.set();
    // A bouquet dropped on itself, or with either bouquet gone, changes nothing.
    if (bouquet == target || !set.bouquet(bouquet) || !set.bouquet(target))
        return std::nullopt;
    if (bouquet.section == target.section)
        return moveBouquet(history, bouquet, target);
    return copyBouquet(context, history, bouquet, target);
}

} // namespace kestrow
