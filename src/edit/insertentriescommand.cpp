/*
 * Inserts a run of entries before one position of a bouquet as one undoable step. Redo stores the
 * ids the set assigns, and undo removes the entries by those ids, so both directions name the same
 * rows.
 */
#include "edit/insertentriescommand.h"

#include "core/fileset.h"

namespace kestrow {

InsertEntriesCommand::InsertEntriesCommand(
    FileSet &set, BouquetId bouquet, int position, std::vector<BouquetEntry> entries, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_bouquet(bouquet)
    , m_position(position)
    , m_entries(std::move(entries))
{ }

void InsertEntriesCommand::redo()
{
    // Only as many ids as both lists hold are copied back; any surplus on either side is left as
    // it was.
    const std::vector<EntryId> given = m_set.insertEntries(m_bouquet, m_position, m_entries);
    for (size_t i = 0; i < given.size() && i < m_entries.size(); ++i)
        m_entries[i].id = given[i];
}

// Removal goes by id rather than by position, so it finds the entries even if their positions
// differ from m_position.
void InsertEntriesCommand::undo()
{
    (void)m_set.removeEntries(m_bouquet, ids());
}

std::vector<EntryId> InsertEntriesCommand::ids() const
{
    std::vector<EntryId> result;
    result.reserve(m_entries.size());
    for (const BouquetEntry &entry : m_entries)
        result.push_back(entry.id);
    return result;
}

} // namespace kestrow
