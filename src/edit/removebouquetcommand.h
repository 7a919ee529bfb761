#pragma once

#include "core/bouquetid.h"
#include "core/removedbouquet.h"

#include <QUndoCommand>

#include <optional>

namespace kestrow {

class FileSet;

// Takes a bouquet with its entries out of its section; undo puts it back
// where it was, on show again when it was on show.
class RemoveBouquetCommand : public QUndoCommand
{
public:
    RemoveBouquetCommand(FileSet &set, BouquetId bouquet, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    FileSet &m_set;
    BouquetId m_bouquet;
    std::optional<RemovedBouquet> m_removed;
    bool m_wasShown = false;
};

} // namespace kestrow
