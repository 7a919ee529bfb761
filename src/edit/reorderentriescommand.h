#pragma once

#include "core/bouquetid.h"
#include "core/entryid.h"

#include <QUndoCommand>

#include <vector>

namespace kestrow {

class FileSet;

// Puts the entries of a bouquet in a new order, given as the ids in their
// new order (ids the bouquet does not hold are passed over, entries not
// named keep their place after the named ones). Moving entries and sorting
// a bouquet are both this command.
class ReorderEntriesCommand : public QUndoCommand
{
public:
    ReorderEntriesCommand(FileSet &set, BouquetId bouquet, std::vector<EntryId> order, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

    // The order of a bouquet's entries as ids.
    [[nodiscard]] static std::vector<EntryId> idsOf(const FileSet &set, BouquetId bouquet);
    // The ids of `order` with `moving` taken out and put, in the order they
    // have there, before the id at `position` of `order` (the end when out
    // of range).
    [[nodiscard]] static std::vector<EntryId> moved(
        const std::vector<EntryId> &order, const std::vector<EntryId> &moving, int position);

private:
    void reorderTo(const std::vector<EntryId> &order);

    FileSet &m_set;
    BouquetId m_bouquet;
    std::vector<EntryId> m_order;
    std::vector<EntryId> m_before;
};

} // namespace kestrow
