/*
 * Inserts a whole bouquet as one undoable step: redo puts the node into its section at the stored
 * position, and undo removes it again by its id.
 */
#include "edit/insertbouquetcommand.h"

#include "core/fileset.h"

namespace kestrow {

InsertBouquetCommand::InsertBouquetCommand(
    FileSet &set, Section section, int position, BouquetNode node, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_section(section)
    , m_position(position)
    , m_node(std::move(node))
{
    // The id is fixed when the command is made, so undo, later redos and sibling commands all name
    // the same bouquet.
    if (!m_node.id.isValid())
        m_node.id = set.newBouquetId(section);
}

void InsertBouquetCommand::redo()
{
    m_set.insertBouquet(m_section, m_position, m_node);
    // The entries are read back from the set after inserting, so ids given to them on the first
    // redo are reused on every later redo.
    if (const BouquetNode *added = m_set.bouquet(bouquet()))
        m_node.entries = added->entries;
}

void InsertBouquetCommand::undo()
{
    (void)m_set.removeBouquet(bouquet());
}

} // namespace kestrow
