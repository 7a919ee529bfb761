#include "edit/reorderbouquetscommand.h"

#include "core/fileset.h"

#include <QHash>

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
    if (const BouquetSection *owner = set.tree().section(sectionLetter(section))) {
        numbers.reserve(owner->children.size());
        for (const BouquetNode &node : owner->children)
            numbers.append(node.data.SetNr);
    }
    return numbers;
}

void ReorderBouquetsCommand::reorderTo(FileSet &set, Section section, const QList<qint32> &order)
{
    const QList<qint32> now = numbersOf(set, section);
    QHash<qint32, int> positionOf;
    positionOf.reserve(now.size());
    for (int i = 0; i < now.size(); ++i)
        positionOf.insert(now.at(i), i);
    std::vector<int> positions;
    positions.reserve(static_cast<size_t>(now.size()));
    std::vector<bool> placed(static_cast<size_t>(now.size()), false);
    for (const qint32 number : order) {
        const auto found = positionOf.constFind(number);
        if (found == positionOf.cend() || placed[static_cast<size_t>(*found)])
            continue;
        placed[static_cast<size_t>(*found)] = true;
        positions.push_back(*found);
    }
    for (int i = 0; i < now.size(); ++i) {
        if (!placed[static_cast<size_t>(i)])
            positions.push_back(i);
    }
    bool same = true;
    for (size_t i = 0; i < positions.size() && same; ++i)
        same = positions[i] == static_cast<int>(i);
    if (!same)
        set.reorderBouquets(section, positions);
}

} // namespace kestrow
