#include "edit/changeservicescommand.h"

#include "core/fileset.h"

namespace kestrow {

ChangeServicesCommand::ChangeServicesCommand(
    FileSet &set, QList<ServiceId> services, Change change, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_services(std::move(services))
    , m_change(std::move(change))
{ }

void ChangeServicesCommand::redo()
{
    m_changed.clear();
    m_before.clear();
    m_before.reserve(static_cast<size_t>(m_services.size()));
    m_set.updateServices(m_services, [this](Service &service) {
        m_changed.append(service.id);
        m_before.push_back(service);
        m_change(service);
    });
}

void ChangeServicesCommand::undo()
{
    // Backwards: a service named twice was changed twice, and its first
    // record before is the one to keep.
    QList<ServiceId> backwards(m_changed.crbegin(), m_changed.crend());
    size_t next = m_before.size();
    m_set.updateServices(backwards, [this, &next](Service &service) { service = m_before[--next]; });
    m_changed.clear();
    m_before.clear();
}

} // namespace kestrow
