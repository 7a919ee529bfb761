#pragma once

#include <QUndoCommand>

namespace kestrow {

class FileSet;

// Raises the highest service number of the set to a number a new service
// was given, so that the next new service is proposed the number after it;
// undo puts the number it had back.
class RaiseServiceNumberCommand : public QUndoCommand
{
public:
    RaiseServiceNumberCommand(FileSet &set, qint32 number, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    FileSet &m_set;
    qint32 m_number;
    qint32 m_before = 0;
};

} // namespace kestrow
