#pragma once

#include "core/bouquetentry.h"
#include "core/bouquetid.h"

#include <QUndoCommand>

#include <vector>

namespace kestrow {

class FileSet;

// Puts entries into a bouquet before a position (the end when out of
// range). The entries keep the ids they get the first time, so later
// commands that name them find them again after an undo and a redo.
class InsertEntriesCommand : public QUndoCommand
{
public:
    InsertEntriesCommand(FileSet &set, BouquetId bouquet, int position, std::vector<BouquetEntry> entries,
        QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

    // The ids of the entries, once the command was done.
    [[nodiscard]] std::vector<EntryId> ids() const;

private:
    FileSet &m_set;
    BouquetId m_bouquet;
    int m_position;
    std::vector<BouquetEntry> m_entries;
};

} // namespace kestrow
