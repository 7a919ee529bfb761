#pragma once

#include <QHash>
#include <QString>
#include <QUndoCommand>

namespace kestrow {

class FileSet;

// Gives positions of the set satellite names; undo gives them back the
// names they had. A position the set does not know is added and keeps the
// name on undo, as positions do once a service used them.
class NamePositionsCommand : public QUndoCommand
{
public:
    NamePositionsCommand(FileSet &set, QHash<qint32, QString> names, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    FileSet &m_set;
    QHash<qint32, QString> m_names;
    QHash<qint32, QString> m_before;
};

} // namespace kestrow
