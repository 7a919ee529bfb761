/*
 * Turns bouquet edits into undo commands on the edit history: each method checks its input, asks
 * the user where needed, builds one command with its undo text and pushes it. Renaming and sorting
 * a section push nothing when the result would equal the present state, while a sort of the
 * bouquet on show is pushed in every case.
 */
#include "edit/bouquetcommands.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/newuserbouquet.h"
#include "core/ui.h"
#include "edit/edithistory.h"
#include "edit/insertbouquetcommand.h"
#include "edit/renamebouquetcommand.h"
#include "edit/reorderbouquetscommand.h"
#include "edit/reorderentriescommand.h"

#include <algorithm>

namespace kestrow {

bool BouquetCommands::renameBouquet(
    const Context &context, EditHistory &history, BouquetId bouquet, const QString &caption)
{
    FileSet &set = history.set();
    const BouquetNode *node = set.bouquet(bouquet);
    // A bouquet without a name could not be told from the others, nor
    // chosen on the receiver: an empty name keeps the old one.
    if (!node || node->caption == caption || caption.trimmed().isEmpty())
        return false;
    context.logMsg(LogSeverity::Info, QStringLiteral("Bouquet % renamed to %"), {node->caption, caption});
    auto *command = new RenameBouquetCommand(set, bouquet, caption);
    // node still holds the old caption here, so the undo text names the bouquet as it was.
    command->setText(QStringLiteral("Rename bouquet \"%1\"").arg(node->caption));
    history.push(command);
    return true;
}

std::optional<BouquetId> BouquetCommands::insertBouquet(
    const Context &context, EditHistory &history, std::optional<Section> section)
{
    FileSet &set = history.set();
    // No section given and a section the tree lacks both lead to the same error.
    const BouquetSection *target = section ? set.tree().section(*section) : nullptr;
    if (!target) {
        context.ui().error(context.msg(QStringLiteral(
            "Please first select an entry in the part of the list where the new entry should be added")));
        return std::nullopt;
    }
    BouquetNodeData data;
    // newUserBouquet fills in the new bouquet's data; when it returns false nothing is added.
    if (!newUserBouquet(context, set, *section, data))
        return std::nullopt;
    data.locked = false;
    // The index is the section's present size, so the bouquet goes last: a section of 4 bouquets
    // gets it at index 4.
    auto *command = new InsertBouquetCommand(
        set, *section, static_cast<int>(target->children.size()), BouquetNode {newBouquetCaption(*section), data});
    command->setText(QStringLiteral("Insert new bouquet"));
    // The id is taken from the command before the push, and the new bouquet is shown after it.
    const BouquetId added = command->bouquet();
    history.push(command);
    set.showBouquet(added);
    return added;
}

void BouquetCommands::sortSection(EditHistory &history, Section section)
{
    FileSet &set = history.set();
    const BouquetSection *target = set.tree().section(section);
    if (!target)
        return;
    QList<const BouquetNode *> nodes;
    for (const BouquetNode &node : target->children)
        nodes.append(&node);
    // Caption order ignoring case; the stable sort keeps bouquets whose captions differ only in
    // case, such as "A" and "a", in their present order.
    std::stable_sort(nodes.begin(), nodes.end(), [](const BouquetNode *a, const BouquetNode *b) {
        return QString::compare(a->caption, b->caption, Qt::CaseInsensitive) < 0;
    });
    QList<qint32> order;
    for (const BouquetNode *node : nodes)
        order.append(node->data.number);
    // Nothing is pushed when the sorted numbers equal the present order, so sorting a sorted
    // section leaves no empty step in the history.
    if (order == ReorderBouquetsCommand::numbersOf(set, section))
        return;
    auto *command = new ReorderBouquetsCommand(set, section, order);
    command->setText(QStringLiteral("Sort section alphabetically"));
    history.push(command);
}

bool BouquetCommands::confirmAndSortShownBouquet(
    const Context &context, EditHistory &history, std::vector<EntryId> order, bool confirmBeforeSort)
{
    FileSet &set = history.set();
    // Without a bouquet on show or with no entries there is nothing to sort, and the user is not
    // asked.
    if (!set.shownBouquet() || set.shownEntries().empty())
        return false;
    if (confirmBeforeSort
        && context.ui().confirm(
               context.msg(QStringLiteral("Are you sure you want to sort the services within this bouquet?")))
            != Ui::Answer::Yes)
        return false;
    return sortShownBouquet(history, std::move(order));
}

bool BouquetCommands::sortShownBouquet(EditHistory &history, std::vector<EntryId> order)
{
    FileSet &set = history.set();
    const std::optional<BouquetId> shown = set.shownBouquet();
    if (!shown)
        return false;
    // Even a sort that leaves the order as it was is an edit: the user
    // sorted, and the set counts as changed.
    auto *command = new ReorderEntriesCommand(set, *shown, std::move(order));
    command->setText(QStringLiteral("Sort bouquet \"%1\"").arg(set.shownBouquetName()));
    history.push(command);
    return true;
}

QString BouquetCommands::newBouquetCaption(Section section)
{
    // Bouquets of the Provider section get the first caption, those of every other section the
    // second.
    return section == Section::Provider ? QStringLiteral("<new bouquet>") : QStringLiteral("<new user bouquet>");
}

} // namespace kestrow
