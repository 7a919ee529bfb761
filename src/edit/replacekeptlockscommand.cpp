/*
 * Undo command that swaps the kept parental-control lines. replaceKeptLocks returns the lines it
 * replaced, which redo keeps for undo.
 */
#include "edit/replacekeptlockscommand.h"

#include "core/fileset.h"

namespace kestrow {

ReplaceKeptLocksCommand::ReplaceKeptLocksCommand(FileSet &set, std::vector<LockEntry> locks, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_after(std::move(locks))
{ }

void ReplaceKeptLocksCommand::redo()
{
    m_before = m_set.replaceKeptLocks(m_after);
}

void ReplaceKeptLocksCommand::undo()
{
    // Moved out and then cleared, so the old lines are held only while the command is done.
    m_set.replaceKeptLocks(std::move(m_before));
    m_before.clear();
}

} // namespace kestrow
