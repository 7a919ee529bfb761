/*
 * Inserts entries at several positions in one bouquet as one undoable step. Redo hands the
 * position and entry pairs to the set and stores the ids it gives back. Undo removes exactly those
 * ids.
 */
#include "edit/insertentriesatcommand.h"

#include "core/fileset.h"

namespace kestrow {

InsertEntriesAtCommand::InsertEntriesAtCommand(
    FileSet &set, BouquetId bouquet, std::vector<std::pair<int, BouquetEntry>> entries, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_bouquet(bouquet)
    , m_entries(std::move(entries))
{ }

void InsertEntriesAtCommand::redo()
{
    // The returned ids are written back into the stored entries, so a later redo inserts them with
    // the same ids again.
    const std::vector<EntryId> given = m_set.insertEntriesAt(m_bouquet, m_entries);
    for (size_t i = 0; i < given.size() && i < m_entries.size(); ++i)
        m_entries[i].second.id = given[i];
}

void InsertEntriesAtCommand::undo()
{
    (void)m_set.removeEntries(m_bouquet, ids());
}

// Collects the ids in the same order as the entries; before the first redo these are whatever ids
// the entries came with.
std::vector<EntryId> InsertEntriesAtCommand::ids() const
{
    std::vector<EntryId> result;
    result.reserve(m_entries.size());
    for (const auto &[position, entry] : m_entries)
        result.push_back(entry.id);
    return result;
}

} // namespace kestrow
