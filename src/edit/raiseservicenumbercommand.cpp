/*
 * Undo command for the set's highest service number: redo saves the old value and raises it, undo
 * puts the saved value back.
 */
#include "edit/raiseservicenumbercommand.h"

#include "core/fileset.h"

#include <algorithm>

namespace kestrow {

RaiseServiceNumberCommand::RaiseServiceNumberCommand(FileSet &set, qint32 number, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_number(number)
{ }

void RaiseServiceNumberCommand::redo()
{
    m_before = m_set.HighestServiceNr;
    // A lower number changes nothing: with 120 as highest and 95 given, it stays 120.
    m_set.HighestServiceNr = std::max(m_before, m_number);
}

void RaiseServiceNumberCommand::undo()
{
    m_set.HighestServiceNr = m_before;
}

} // namespace kestrow
