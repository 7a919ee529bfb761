#include "edit/insertservicescommand.h"

#include "core/fileset.h"

namespace kestrow {

InsertServicesCommand::InsertServicesCommand(FileSet &set, std::vector<Service> services, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_services(std::move(services))
{ }

void InsertServicesCommand::redo()
{
    m_set.insertServices(m_services);
}

void InsertServicesCommand::undo()
{
    QList<ServiceId> ids;
    ids.reserve(static_cast<qsizetype>(m_services.size()));
    for (const Service &service : m_services)
        ids.append(service.servAceNr);
    // The services stand at the end, so taking them out leaves the rest as it was.
    m_set.removeServices(ids);
}

} // namespace kestrow
