/*
 * Undo command that removes entries from one bouquet and keeps what removeEntries returns, so undo
 * can restore it.
 */
#include "edit/removeentriescommand.h"

#include "core/fileset.h"

namespace kestrow {

RemoveEntriesCommand::RemoveEntriesCommand(
    FileSet &set, BouquetId bouquet, std::vector<EntryId> entries, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_bouquet(bouquet)
    , m_entries(std::move(entries))
{ }

void RemoveEntriesCommand::redo()
{
    m_removed = m_set.removeEntries(m_bouquet, m_entries);
}

void RemoveEntriesCommand::undo()
{
    m_set.restoreEntries(m_removed);
    // Reset after restoring, so the removed data is not held while the command stands undone.
    m_removed = {};
}

} // namespace kestrow
