/*
 * Undo command that removes one bouquet. Redo notes whether the bouquet was on show and keeps what
 * removeBouquet returns; undo restores that and shows it again.
 */
#include "edit/removebouquetcommand.h"

#include "core/fileset.h"

namespace kestrow {

RemoveBouquetCommand::RemoveBouquetCommand(FileSet &set, BouquetId bouquet, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_bouquet(bouquet)
{ }

void RemoveBouquetCommand::redo()
{
    m_wasShown = m_set.shownBouquet() == m_bouquet;
    m_removed = m_set.removeBouquet(m_bouquet);
}

void RemoveBouquetCommand::undo()
{
    // When redo removed nothing, undo has nothing to restore.
    if (!m_removed)
        return;
    m_set.restoreBouquet(*m_removed);
    m_removed.reset();
    if (m_wasShown)
        m_set.showBouquet(m_bouquet);
}

} // namespace kestrow
