#pragma once

#include "core/bouquetentry.h"
#include "core/bouquetid.h"

#include <QUndoCommand>

#include <vector>

namespace kestrow {

class FileSet;

// Replaces entries of one bouquet by changed copies with the same ids
// (markers edited, own names given, references re-keyed); undo puts the
// entries back as they were.
class ChangeEntriesCommand : public QUndoCommand
{
public:
    ChangeEntriesCommand(
        FileSet &set, BouquetId bouquet, std::vector<BouquetEntry> entries, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    FileSet &m_set;
    BouquetId m_bouquet;
    std::vector<BouquetEntry> m_after;
    std::vector<BouquetEntry> m_before;
};

} // namespace kestrow
