#pragma once

#include "core/bouquetid.h"

#include <QUndoCommand>

#include <vector>

namespace kestrow {

class FileSet;

// Locks or unlocks whole bouquets; undo gives each bouquet the lock it had.
class LockBouquetsCommand : public QUndoCommand
{
public:
    LockBouquetsCommand(FileSet &set, std::vector<BouquetId> bouquets, bool locked, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    FileSet &m_set;
    std::vector<BouquetId> m_bouquets;
    bool m_locked;
    // The bouquets whose lock the command changed.
    std::vector<BouquetId> m_changed;
};

} // namespace kestrow
