#pragma once

#include "core/service.h"

#include <QUndoCommand>

#include <vector>

namespace kestrow {

class FileSet;

// Adds services at the end of the set, each with the id it carries (new to
// the set); undo takes them out again.
class InsertServicesCommand : public QUndoCommand
{
public:
    InsertServicesCommand(FileSet &set, std::vector<Service> services, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    FileSet &m_set;
    std::vector<Service> m_services;
};

} // namespace kestrow
