/*
 * Undo command that renames a bouquet. Redo records the old caption and the section's order of
 * bouquet numbers before renaming; undo restores the caption and then that order.
 */
#include "edit/renamebouquetcommand.h"

#include "core/fileset.h"
#include "edit/reorderbouquetscommand.h"

namespace kestrow {

RenameBouquetCommand::RenameBouquetCommand(FileSet &set, BouquetId bouquet, QString caption, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_bouquet(bouquet)
    , m_caption(std::move(caption))
{ }

void RenameBouquetCommand::redo()
{
    const BouquetNode *node = m_set.bouquet(m_bouquet);
    // A bouquet that is not found makes redo do nothing.
    if (!node)
        return;
    m_before = node->caption;
    // Taken before renaming, because renaming can move a Provider bouquet to keep the caption
    // order.
    m_orderBefore = ReorderBouquetsCommand::numbersOf(m_set, m_bouquet.section);
    m_set.renameBouquet(m_bouquet, m_caption);
}

void RenameBouquetCommand::undo()
{
    m_set.renameBouquet(m_bouquet, m_before);
    // Providers with captions equal but for case keep the order they had.
    ReorderBouquetsCommand::reorderTo(m_set, m_bouquet.section, m_orderBefore);
}

} // namespace kestrow
