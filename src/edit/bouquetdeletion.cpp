/*
 * Deletes entries, bouquets and markers as undoable edits, asking the user where a method calls
 * for it. Each operation gathers its work into one parent QUndoCommand whose children (entry
 * removals, bouquet removals) run as a single step of the history; a parent left with nothing in
 * it is deleted instead of pushed. The TV and Radio sections keep at least one bouquet: deleting
 * refuses a bouquet that is alone in its section or only empties the last one. The methods that
 * remove bouquets may return a bouquet for the caller to show next.
 */
#include "edit/bouquetdeletion.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/ui.h"
#include "edit/edithistory.h"
#include "edit/progresssteps.h"
#include "edit/removebouquetcommand.h"
#include "edit/removeentriescommand.h"
#include "edit/renumberbouquetcommand.h"
#include "edit/logline.h"

#include <QHash>
#include <QSet>
#include <QUndoCommand>

namespace kestrow {

namespace {

// The first bouquet of a section, or nothing when it has none.
std::optional<BouquetId> firstBouquet(const FileSet &set, Section section)
{
    // A section the tree lacks counts like an empty one.
    const BouquetSection *owner = set.tree().section(section);
    if (!owner || owner->children.isEmpty())
        return std::nullopt;
    return owner->children.first().id;
}

int childCount(const FileSet &set, Section section)
{
    const BouquetSection *owner = set.tree().section(section);
    return owner ? static_cast<int>(owner->children.size()) : 0;
}

std::vector<EntryId> allEntries(const BouquetNode &node)
{
    // The ids in the bouquet's entry order.
    std::vector<EntryId> ids;
    ids.reserve(node.entries.size());
    for (const BouquetEntry &entry : node.entries)
        ids.push_back(entry.id);
    return ids;
}

} // namespace

int BouquetDeletion::deleteEntries(const Context &context, EditHistory &history, const std::vector<EntryId> &entries,
    bool showResults, const QString &commandText)
{
    FileSet &set = history.set();
    const std::optional<BouquetId> shown = set.shownBouquet();
    if (!shown)
        return 0;
    // The rows in the order given, each once and only those of the bouquet on show.
    QHash<EntryId, int> positionOf;
    const std::vector<BouquetEntry> &rows = set.shownEntries();
    positionOf.reserve(static_cast<qsizetype>(rows.size()));
    // Maps each shown entry's id to its row, so the given ids are found without a scan.
    for (size_t i = 0; i < rows.size(); ++i)
        positionOf.insert(rows[i].id, static_cast<int>(i));
    std::vector<int> chosen;
    QSet<EntryId> seen;
    // Ids not in the bouquet on show and repeats are dropped, the rest keep the order given: for
    // ids 7, 3, 7 and one not on show, the rows of 7 and 3 are chosen and count is 2.
    for (const EntryId id : entries) {
        const auto found = positionOf.constFind(id);
        if (found != positionOf.cend() && !seen.contains(id)) {
            seen.insert(id);
            chosen.push_back(*found);
        }
    }
    if (chosen.empty())
        return 0;
    const int count = static_cast<int>(chosen.size());
    // Nothing changes unless the user answers Yes.
    if (context.ui().confirm(context.msg(
            QStringLiteral("Are you sure you want to delete % services from this bouquet?"), {QString::number(count)}))
        != Ui::Answer::Yes)
        return 0;
    std::optional<ProgressSteps> progress;
    // A progress display only when more than one entry goes.
    if (count > 1)
        progress.emplace(context.ui(), count);

    const QString bouquetName = set.shownBouquetName();
    // Read before the push, while the entry is still in the list, for the message shown at the
    // end.
    const QString firstCaption = rows[static_cast<size_t>(chosen.front())].caption();
    std::vector<EntryId> ids;
    ids.reserve(chosen.size());
    const LogLine deleted(context, QStringLiteral("Service % deleted from User Bouquet %"));
    for (const int position : chosen) {
        const BouquetEntry &entry = set.shownEntries()[static_cast<size_t>(position)];
        deleted.write(LogSeverity::Info, {entry.caption(), bouquetName});
        ids.push_back(entry.id);
        if (progress)
            progress->step();
    }
    // An empty commandText gives the default text with the count. Qt redoes a plain parent's
    // children in the order added and undoes them in reverse, so the markChanged part runs before
    // the removal on redo and after it on undo.
    auto *command = new QUndoCommand(commandText.isEmpty()
            ? context.msg(QStringLiteral("Delete % entries"), {QString::number(count)})
            : commandText);
    RenumberBouquetCommand::markChanged(context, history, *shown, command);
    new RemoveEntriesCommand(set, *shown, ids, command);
    history.push(command);
    // The progress display closes before the result box appears.
    progress.reset();

    if (showResults) {
        // A single entry is named by its caption, several only by their count.
        context.ui().information(count > 1 ? context.msg(QStringLiteral("% entries deleted"), {QString::number(count)})
                                           : context.msg(QStringLiteral("Entry % deleted"), {firstCaption}));
    }
    return count;
}

std::optional<BouquetId> BouquetDeletion::deleteBouquets(
    const Context &context, EditHistory &history, const std::vector<BouquetId> &bouquets, bool confirm)
{
    FileSet &set = history.set();
    std::vector<BouquetId> marked;
    QSet<BouquetId> seen;
    bool yesToAll = false;
    // First pass: decides which bouquets go, skipping ids the set lacks and repeats.
    for (const BouquetId id : bouquets) {
        const BouquetNode *node = set.bouquet(id);
        if (!node || seen.contains(id))
            continue;
        seen.insert(id);
        // Measured before anything is removed, so this only stops a bouquet that is alone in its
        // TV or Radio section; two chosen from a section of two both pass here, and the second
        // pass settles them.
        if (id.section != Section::Provider && childCount(set, id.section) == 1) {
            context.ui().error(
                context.msg(QStringLiteral("You can not delete the last TV or Radio user bouquet, there must "
                                           "always remain at least one list in each category.")));
            continue;
        }
        const QString sectionCaption = BouquetTree::sectionCaption(id.section);
        // After Yes to all no further question is asked; any answer other than Yes or Yes to all
        // skips only this bouquet, and the loop goes on.
        if (confirm && !yesToAll) {
            const Ui::Answer answer = context.ui().confirmYesToAll(context.msg(
                QStringLiteral("Are you sure you want to delete \"%\" from %?"), {node->caption, sectionCaption}));
            if (answer == Ui::Answer::YesToAll)
                yesToAll = true;
            else if (answer != Ui::Answer::Yes)
                continue;
        }
        context.logMsg(LogSeverity::Info, QStringLiteral("\"%\" deleted from %"), {node->caption, sectionCaption});
        marked.push_back(id);
    }
    if (marked.empty())
        return std::nullopt;

    // From the last selected to the first: a bouquet that is by now the only
    // one of the TV or Radio section stays, without its entries.
    auto *command
        = new QUndoCommand(context.msg(QStringLiteral("Delete % bouquet(s)"), {QString::number(marked.size())}));
    // The bouquets each section holds before removal, counted down as removals are added.
    int left[3] = {};
    for (const Section section : {Section::Tv, Section::Radio, Section::Provider})
        left[static_cast<int>(section)] = childCount(set, section);
    std::optional<Section> lastRemoved;
    for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
        const Section section = it->section;
        // With A and B chosen from a TV section of two, B is removed first, leaving one, and A
        // then only loses its entries.
        if (section != Section::Provider && left[static_cast<int>(section)] == 1) {
            const std::vector<EntryId> ids = allEntries(*set.bouquet(*it));
            // A last bouquet that is already empty adds no child.
            if (!ids.empty())
                new RemoveEntriesCommand(set, *it, ids, command);
            continue;
        }
        new RemoveBouquetCommand(set, *it, command);
        --left[static_cast<int>(section)];
        // Ends as the section of the bouquet removed last in this walk, which is the earliest
        // chosen of those removed.
        lastRemoved = section;
    }
    // When only a last, empty bouquet was chosen there is nothing to do, and no history step is
    // made.
    if (command->childCount() == 0) {
        delete command;
        return std::nullopt;
    }
    history.push(command);
    // When bouquets were only emptied, nothing new needs showing.
    if (!lastRemoved)
        return std::nullopt;
    const std::optional<BouquetId> first = firstBouquet(set, *lastRemoved);
    // The section that lost a bouquet is shown from its first bouquet; a section left with none
    // falls back to the first TV bouquet.
    return first ? first : firstBouquet(set, Section::Tv);
}

std::optional<BouquetId> BouquetDeletion::removeEmptyBouquets(
    const Context &context, EditHistory &history, std::optional<Section> section, bool showResults)
{
    // Empty means a count of 0; without a section nothing is removed.
    if (!section)
        return std::nullopt;
    return removeBouquetsByCount(context, history, *section, 0, showResults);
}

std::optional<BouquetId> BouquetDeletion::removeBouquetsWithCount(
    const Context &context, EditHistory &history, std::optional<Section> section, bool showResults)
{
    const QString caption = context.msg(QStringLiteral("Remove bouquets with only x services"));
    const QString prompt = context.msg(QStringLiteral("Enter the number of services to look for"));
    QString text;
    bool ok = false;
    int count = 0;
    // Asks again until the text is a number, or stops when the user cancels the input.
    while (!ok) {
        if (!context.ui().inputText(caption, prompt, text))
            return std::nullopt;
        // "-" alone or in the middle passes as a number but is none: asked again.
        if (!text.isEmpty() && IsNumeric(text, false))
            count = text.toInt(&ok);
    }
    // A missing section is only met after the question, and then nothing is removed.
    if (!section)
        return std::nullopt;
    return removeBouquetsByCount(context, history, *section, count, showResults);
}

std::optional<BouquetId> BouquetDeletion::removeBouquetsByCount(
    const Context &context, EditHistory &history, Section section, int count, bool showResults)
{
    FileSet &set = history.set();
    const BouquetSection *owner = set.tree().section(section);
    if (!owner)
        return std::nullopt;
    const int size = static_cast<int>(owner->children.size());
    // The progress runs over the whole section, one step per bouquet looked at.
    std::optional<ProgressSteps> progress(std::in_place, context.ui(), size);
    auto *command
        = new QUndoCommand(context.msg(QStringLiteral("Remove bouquets with % services"), {QString::number(count)}));
    const std::optional<BouquetId> shown = set.shownBouquet();
    bool shownRemoved = false;
    int left = size;
    int removed = 0;
    for (int i = size - 1; i >= 0; --i) {
        // In TV and Radio the walk from the last bouquet stops with one left: with three empty TV
        // bouquets and count 0, the third and second go and the first stays.
        if (section != Section::Provider && left == 1)
            break;
        const BouquetNode &node = owner->children.at(i);
        // A bouquet goes only when its entry count equals count exactly; a negative count matches
        // none.
        if (static_cast<qint64>(node.entries.size()) == count) {
            const BouquetId id = node.id;
            context.logMsg(LogSeverity::Info, QStringLiteral("Bouquet % with % services removed"),
                {node.caption, QString::number(count)});
            new RemoveBouquetCommand(set, id, command);
            shownRemoved = shownRemoved || shown == id;
            --left;
            ++removed;
        }
        progress->step();
    }
    // Without a match the empty parent is deleted rather than pushed.
    if (removed > 0)
        history.push(command);
    else
        delete command;
    progress.reset();

    // The message also appears when nothing matched, with 0 as the number removed.
    if (showResults) {
        context.ui().information(context.msg(
            QStringLiteral("% Bouquets with % services deleted"), {QString::number(removed), QString::number(count)}));
    }
    // Another bouquet is offered only when the one on show went: the first TV bouquet.
    return shownRemoved ? firstBouquet(set, Section::Tv) : std::nullopt;
}

int BouquetDeletion::removeEmptyMarkers(const Context &context, EditHistory &history)
{
    FileSet &set = history.set();
    const std::optional<BouquetId> shown = set.shownBouquet();
    if (!shown)
        return 0;
    const std::vector<BouquetEntry> &rows = set.shownEntries();
    // The busy state lasts for the whole scan.
    BusyScope busy(context.ui());
    std::optional<ProgressSteps> progress;
    // A progress display only for lists of more than 50 rows.
    if (rows.size() > 50)
        progress.emplace(context.ui(), static_cast<int>(rows.size()));
    // A marker with another marker right after it has nothing under it; the
    // last row has nothing after it and stays.
    std::vector<EntryId> ids;
    // Rows M1, M2, S, M3, M4 remove M1 and M3: M2 has a service after it and M4 is the last row.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        if (rows[i].kind == EntryKind::Marker && rows[i + 1].kind == EntryKind::Marker)
            ids.push_back(rows[i].id);
        if (progress)
            progress->step();
    }
    progress.reset();
    if (ids.empty())
        return 0;
    auto *command = new QUndoCommand(context.msg(QStringLiteral("Remove 'empty' markers")));
    new RemoveEntriesCommand(set, *shown, ids, command);
    history.push(command);
    return static_cast<int>(ids.size());
}

int BouquetDeletion::removeEntriesWithoutService(const Context &context, EditHistory &history)
{
    FileSet &set = history.set();
    // The number asked about, logged and returned comes from the set's kept counts, not from the
    // walk below.
    const int count = set.keptEntryCounts().withoutService;
    if (count == 0) {
        context.ui().information(context.msg(QStringLiteral("No bouquet entry is without its service.")));
        return 0;
    }
    if (context.ui().confirm(
            context.msg(QStringLiteral("Remove the % bouquet entries whose service is not in the services "
                                       "file?"),
                {QString::number(count)}))
        != Ui::Answer::Yes)
        return 0;
    auto *command = new QUndoCommand(context.msg(QStringLiteral("Remove entries without a service")));
    // Only the TV and Radio sections are walked, and each bouquet with such entries gets a removal
    // child of its own.
    for (const Section section : {Section::Tv, Section::Radio}) {
        const BouquetSection *owner = set.tree().section(section);
        if (!owner)
            continue;
        for (const BouquetNode &node : owner->children) {
            std::vector<EntryId> ids;
            for (const BouquetEntry &entry : node.entries) {
                if (entry.kind == EntryKind::MissingService)
                    ids.push_back(entry.id);
            }
            if (!ids.empty())
                new RemoveEntriesCommand(set, node.id, ids, command);
        }
    }
    history.push(command);
    context.logMsg(
        LogSeverity::Info, QStringLiteral("Bouquet entries without a service removed: %"), {QString::number(count)});
    return count;
}

} // namespace kestrow
