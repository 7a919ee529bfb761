/*
 * Shows one bouquet as an undoable step: redo records what was on show and switches to the
 * bouquet; undo returns to that bouquet if it still exists, or else shows none.
 */
#include "edit/showbouquetcommand.h"

#include "core/fileset.h"

namespace kestrow {

ShowBouquetCommand::ShowBouquetCommand(FileSet &set, BouquetId bouquet, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_bouquet(bouquet)
{ }

void ShowBouquetCommand::redo()
{
    m_before = m_set.shownBouquet();
    if (m_before != m_bouquet)
        m_set.showBouquet(m_bouquet);
}

void ShowBouquetCommand::undo()
{
    if (m_set.shownBouquet() == m_before)
        return;
    if (m_before && m_set.bouquet(*m_before))
        m_set.showBouquet(*m_before);
    else
        m_set.clearShownBouquet();
}

} // namespace kestrow
