#pragma once

#include "core/removedservices.h"
#include "core/servicetable.h"

#include <QList>
#include <QUndoCommand>

namespace kestrow {

class FileSet;

// Takes services out of the set (their bouquet entries are the business of
// the commands beside it); undo puts them back where they were.
class RemoveServicesCommand : public QUndoCommand
{
public:
    RemoveServicesCommand(FileSet &set, QList<ServiceId> services, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    FileSet &m_set;
    QList<ServiceId> m_services;
    RemovedServices m_removed;
};

} // namespace kestrow
