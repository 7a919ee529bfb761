#pragma once

#include "core/section.h"

#include <QList>
#include <QUndoCommand>

namespace kestrow {

class FileSet;

// Puts the bouquets of a section in a new order, given as their numbers in
// that order (bouquets not named keep their place after the named ones).
// Moving a bouquet and sorting a section are both this command.
class ReorderBouquetsCommand : public QUndoCommand
{
public:
    ReorderBouquetsCommand(FileSet &set, Section section, QList<qint32> order, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

    // The numbers of a section's bouquets in their order.
    [[nodiscard]] static QList<qint32> numbersOf(const FileSet &set, Section section);
    // Puts a section's bouquets in the order of the numbers.
    static void reorderTo(FileSet &set, Section section, const QList<qint32> &order);

private:
    FileSet &m_set;
    Section m_section;
    QList<qint32> m_order;
    QList<qint32> m_before;
};

} // namespace kestrow
