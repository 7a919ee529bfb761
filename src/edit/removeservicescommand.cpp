/*
 * Undo command that removes services and keeps what removeServices returns, so undo can restore
 * it.
 */
#include "edit/removeservicescommand.h"

#include "core/fileset.h"

namespace kestrow {

RemoveServicesCommand::RemoveServicesCommand(FileSet &set, QList<ServiceId> services, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_services(std::move(services))
{ }

void RemoveServicesCommand::redo()
{
    m_removed = m_set.removeServices(m_services);
}

void RemoveServicesCommand::undo()
{
    m_set.restoreServices(m_removed);
    // Reset after restoring, so nothing removed is held while undone.
    m_removed = {};
}

} // namespace kestrow
