/*
 * Undo command that reorders a section's bouquets by their numbers. numbersOf reads the current
 * order, and reorderTo makes a full order from a possibly partial or stale list. Redo saves the
 * current order for undo.
 */
#include "edit/reorderbouquetscommand.h"

#include "core/fileset.h"

#include <QSet>

#include <algorithm>

#include <vector>

namespace kestrow {

ReorderBouquetsCommand::ReorderBouquetsCommand(FileSet &set, Section section, QList<qint32> order, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_section(section)
    , m_order(std::move(order))
{ }

void ReorderBouquetsCommand::redo()
{
    // Saved on redo, so undo returns to the order as it was when the command was last done.
    m_before = numbersOf(m_set, m_section);
    reorderTo(m_set, m_section, m_order);
}

void ReorderBouquetsCommand::undo()
{
    reorderTo(m_set, m_section, m_before);
}

QList<qint32> ReorderBouquetsCommand::numbersOf(const FileSet &set, Section section)
{
    QList<qint32> numbers;
    if (const BouquetSection *owner = set.tree().section(section)) {
        numbers.reserve(owner->children.size());
        for (const BouquetNode &node : owner->children)
            numbers.append(node.data.number);
    }
    return numbers;
}

void ReorderBouquetsCommand::reorderTo(FileSet &set, Section section, const QList<qint32> &order)
{
    const QList<qint32> now = numbersOf(set, section);
    // Example: now [3,5,7], order [7,3,7,9]. Both 7s give one 7, 3 follows, and 9 is skipped
    // because the section lacks it. The second loop then adds the unnamed 5, giving [7,3,5].
    const QSet<qint32> present(now.cbegin(), now.cend());
    QSet<qint32> placed;
    std::vector<qint32> numbers;
    numbers.reserve(static_cast<size_t>(now.size()));
    for (const qint32 number : order) {
        if (present.contains(number) && !placed.contains(number)) {
            placed.insert(number);
            numbers.push_back(number);
        }
    }
    for (const qint32 number : now) {
        if (!placed.contains(number))
            numbers.push_back(number);
    }
    // The set is only touched when the order actually changed.
    if (!std::equal(numbers.cbegin(), numbers.cend(), now.cbegin(), now.cend()))
        set.reorderBouquets(section, numbers);
}

} // namespace kestrow
