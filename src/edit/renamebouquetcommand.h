#pragma once

#include "core/bouquetid.h"

#include <QList>
#include <QString>
#include <QUndoCommand>

namespace kestrow {

class FileSet;

// Gives a bouquet a new caption (the Providers keep their order of
// caption); undo gives the old one back in the old place.
class RenameBouquetCommand : public QUndoCommand
{
public:
    RenameBouquetCommand(FileSet &set, BouquetId bouquet, QString caption, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    FileSet &m_set;
    BouquetId m_bouquet;
    QString m_caption;
    QString m_before;
    QList<qint32> m_orderBefore;
};

} // namespace kestrow
