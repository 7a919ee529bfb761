#pragma once

#include "core/bouquetid.h"

#include <QUndoCommand>

namespace kestrow {

class Context;
class EditHistory;
class FileSet;

// Gives a bouquet another number. A provider bouquet as the receiver
// scanned it (number 0 or more) gets a free negative number the first time
// the user changes it, so that a new scan of the receiver leaves the
// changed bouquet alone.
class RenumberBouquetCommand : public QUndoCommand
{
public:
    RenumberBouquetCommand(FileSet &set, BouquetId bouquet, qint32 number, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

    // When the bouquet is a scanned provider bouquet, adds the command that
    // renumbers it to `parent`; the bouquet keeps its id. When no number is
    // free the bouquet keeps its number (the user was told). A scanned
    // bouquet on show first takes the order of the list (takeListOrder).
    static void markChanged(const Context &context, EditHistory &history, BouquetId bouquet, QUndoCommand *parent);
    // The details list shows a scanned provider bouquet sorted without
    // changing it, and the bouquet the program numbered in its own order:
    // before the bouquet on show becomes the program's, adds to `parent` the
    // command that gives it the order of the list, so that the rows stay
    // where the user saw them.
    static void takeListOrder(const EditHistory &history, BouquetId bouquet, QUndoCommand *parent);

private:
    FileSet &m_set;
    BouquetId m_bouquet;
    qint32 m_before;
    qint32 m_number;
};

} // namespace kestrow
