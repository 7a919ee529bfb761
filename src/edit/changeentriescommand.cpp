/*
 * Undo command over one bouquet's entries: redo hands the changed entries to the set and keeps the
 * records it returns, and undo hands those back and drops them.
 */
#include "edit/changeentriescommand.h"

#include "core/fileset.h"

namespace kestrow {

ChangeEntriesCommand::ChangeEntriesCommand(
    FileSet &set, BouquetId bouquet, std::vector<BouquetEntry> entries, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_bouquet(bouquet)
    , m_after(std::move(entries))
{ }

void ChangeEntriesCommand::redo()
{
    m_before = m_set.changeEntries(m_bouquet, m_after);
}

void ChangeEntriesCommand::undo()
{
    m_set.changeEntries(m_bouquet, m_before);
    m_before.clear();
}

} // namespace kestrow
