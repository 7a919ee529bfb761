/*
 * Adds a batch of services as one undoable step; undo hands back the record the set returned on
 * insert.
 */
#include "edit/insertservicescommand.h"

#include "core/fileset.h"

namespace kestrow {

InsertServicesCommand::InsertServicesCommand(FileSet &set, std::vector<Service> services, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_services(std::move(services))
{
    // The ids are gathered at construction so sibling commands can read them before the first
    // redo.
    m_ids.reserve(static_cast<qsizetype>(m_services.size()));
    for (const Service &service : m_services)
        m_ids.append(service.id);
}

void InsertServicesCommand::redo()
{
    m_inserted = m_set.insertServices(m_services);
}

void InsertServicesCommand::undo()
{
    m_set.removeInsertedServices(m_inserted);
}

} // namespace kestrow
