#pragma once

#include "core/service.h"
#include "core/insertedservices.h"

#include <QList>
#include <QUndoCommand>

#include <vector>

namespace kestrow {

class FileSet;

// Adds services at the end of the set, each with the id it was given when
// the command was made, so that commands beside it can name them; undo takes
// them out again, and the next new service gets the id and the number again
// that the first of them had.
class InsertServicesCommand : public QUndoCommand
{
public:
    InsertServicesCommand(FileSet &set, std::vector<Service> services, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

    [[nodiscard]] const QList<ServiceId> &ids() const { return m_ids; }

private:
    FileSet &m_set;
    std::vector<Service> m_services;
    QList<ServiceId> m_ids;
    InsertedServices m_inserted;
};

} // namespace kestrow
