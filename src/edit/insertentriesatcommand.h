#pragma once

#include "core/bouquetentry.h"
#include "core/bouquetid.h"

#include <QUndoCommand>

#include <utility>
#include <vector>

namespace kestrow {

class FileSet;

// Puts entries into a bouquet at several places at once (markers between
// the rows of a long list): each entry comes with the position it has after
// the insert, in ascending order. The entries keep the ids they get the
// first time, so an undo and a redo give the same bouquet.
class InsertEntriesAtCommand : public QUndoCommand
{
public:
    InsertEntriesAtCommand(FileSet &set, BouquetId bouquet, std::vector<std::pair<int, BouquetEntry>> entries,
        QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

    // The ids of the entries, once the command was done.
    [[nodiscard]] std::vector<EntryId> ids() const;

private:
    FileSet &m_set;
    BouquetId m_bouquet;
    std::vector<std::pair<int, BouquetEntry>> m_entries;
};

} // namespace kestrow
