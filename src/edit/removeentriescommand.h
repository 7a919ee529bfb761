#pragma once

#include "core/bouquetid.h"
#include "core/entryid.h"
#include "core/removedentries.h"

#include <QUndoCommand>

#include <vector>

namespace kestrow {

class FileSet;

// Takes entries out of a bouquet; undo puts them back where they were.
class RemoveEntriesCommand : public QUndoCommand
{
public:
    RemoveEntriesCommand(FileSet &set, BouquetId bouquet, std::vector<EntryId> entries, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

    // How many entries went the last time the command was done.
    [[nodiscard]] int removedCount() const { return static_cast<int>(m_removed.entries.size()); }

private:
    FileSet &m_set;
    BouquetId m_bouquet;
    std::vector<EntryId> m_entries;
    RemovedEntries m_removed;
};

} // namespace kestrow
