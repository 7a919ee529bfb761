/*
 * Undo command that sets a bouquet's number. It also holds the static helpers that, on a user's
 * first change to a scanned provider bouquet, add child commands to a parent command: first the
 * list order, then a free number.
 */
#include "edit/renumberbouquetcommand.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/newuserbouquet.h"
#include "edit/edithistory.h"
#include "edit/reorderentriescommand.h"

namespace kestrow {

RenumberBouquetCommand::RenumberBouquetCommand(FileSet &set, BouquetId bouquet, qint32 number, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_bouquet(bouquet)
    , m_before(set.bouquet(bouquet) ? set.bouquet(bouquet)->data.number : number)
    , m_number(number)
{ }

void RenumberBouquetCommand::redo()
{
    m_set.renumberBouquet(m_bouquet, m_number);
}

void RenumberBouquetCommand::undo()
{
    m_set.renumberBouquet(m_bouquet, m_before);
}

void RenumberBouquetCommand::markChanged(
    const Context &context, EditHistory &history, BouquetId bouquet, QUndoCommand *parent)
{
    FileSet &set = history.set();
    const BouquetNode *node = set.bouquet(bouquet);
    // Only Provider bouquets with number 0 or more count as scanned. A negative number means the
    // bouquet was already changed, so no command is added.
    if (bouquet.section != Section::Provider || !node || node->data.number < 0)
        return;
    // Must come before renumbering. Once renumbered, the bouquet is the program's and is listed in
    // its own order, not in the sorted order the user saw.
    takeListOrder(history, bouquet, parent);
    BouquetNodeData fresh;
    // newUserBouquet fills fresh with a free number. When it returns false, no renumber command is
    // added.
    if (newUserBouquet(context, set, Section::Provider, fresh))
        new RenumberBouquetCommand(set, bouquet, fresh.number, parent);
}

void RenumberBouquetCommand::takeListOrder(const EditHistory &history, BouquetId bouquet, QUndoCommand *parent)
{
    const FileSet &set = history.set();
    // Only the bouquet on show has a list order to take.
    if (set.shownBouquet() != bouquet)
        return;
    std::vector<EntryId> listed = history.listOrder();
    // Added only when the list order differs from the stored one, so no empty step goes on the
    // history.
    if (listed != ReorderEntriesCommand::idsOf(set, bouquet))
        new ReorderEntriesCommand(history.set(), bouquet, std::move(listed), parent);
}

} // namespace kestrow
