#pragma once

#include "core/lockentry.h"

#include <QUndoCommand>

#include <vector>

namespace kestrow {

class FileSet;

// Puts other parental-control lines in place of the kept ones (the lines
// that lock no service or bouquet of the set). There are a few of them at
// most, so the command keeps them whole; undo gives them back in their order.
class ReplaceKeptLocksCommand : public QUndoCommand
{
public:
    ReplaceKeptLocksCommand(FileSet &set, std::vector<LockEntry> locks, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    FileSet &m_set;
    std::vector<LockEntry> m_after;
    std::vector<LockEntry> m_before;
};

} // namespace kestrow
