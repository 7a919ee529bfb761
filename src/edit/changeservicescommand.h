#pragma once

#include "core/service.h"
#include "core/servicetable.h"

#include <QList>
#include <QUndoCommand>

#include <functional>
#include <vector>

namespace kestrow {

class FileSet;

// Changes services in place (flags, type, package, numbers, tuning data,
// even the key): the change runs on each service when the command is done
// and again on redo, so it must depend on nothing but what it captured and
// the service itself. Undo puts every changed record back as it was.
class ChangeServicesCommand : public QUndoCommand
{
public:
    using Change = std::function<void(Service &)>;

    ChangeServicesCommand(FileSet &set, QList<ServiceId> services, Change change, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    FileSet &m_set;
    QList<ServiceId> m_services;
    Change m_change;
    // The services found when the command was done, and their records before.
    QList<ServiceId> m_changed;
    std::vector<Service> m_before;
};

} // namespace kestrow
