/*
 * Undo command that reorders a bouquet's entries by id. Redo saves the current ids for undo.
 * reorderTo turns an id list into current positions for the set. moved computes the order for a
 * drag of entries to a position.
 */
#include "edit/reorderentriescommand.h"

#include "core/fileset.h"

#include <QHash>
#include <QSet>

namespace kestrow {

ReorderEntriesCommand::ReorderEntriesCommand(
    FileSet &set, BouquetId bouquet, std::vector<EntryId> order, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_bouquet(bouquet)
    , m_order(std::move(order))
{ }

void ReorderEntriesCommand::redo()
{
    // Saved on redo, so undo restores the order as it was when the command was last done.
    m_before = idsOf(m_set, m_bouquet);
    reorderTo(m_order);
}

void ReorderEntriesCommand::undo()
{
    reorderTo(m_before);
}

std::vector<EntryId> ReorderEntriesCommand::idsOf(const FileSet &set, BouquetId bouquet)
{
    std::vector<EntryId> ids;
    if (const BouquetNode *node = set.bouquet(bouquet)) {
        ids.reserve(node->entries.size());
        for (const BouquetEntry &entry : node->entries)
            ids.push_back(entry.id);
    }
    return ids;
}

std::vector<EntryId> ReorderEntriesCommand::moved(
    const std::vector<EntryId> &now, const std::vector<EntryId> &moving, int position)
{
    const QSet<EntryId> isMoving(moving.begin(), moving.end());
    const int size = static_cast<int>(now.size());
    // A negative or too-large position means the end.
    if (position < 0 || position > size)
        position = size;
    std::vector<EntryId> order;
    order.reserve(now.size());
    // Example: now [a,b,c,d], moving [d,b], position 2. Before 2 comes a (b is skipped because it
    // moves). Then the moving ids follow in the order of now: b, d. Then the rest from 2: c. The
    // result is [a,b,d,c]. Moving ids not in now are dropped.
    for (int i = 0; i < position; ++i) {
        if (!isMoving.contains(now[static_cast<size_t>(i)]))
            order.push_back(now[static_cast<size_t>(i)]);
    }
    for (const EntryId id : now) {
        if (isMoving.contains(id))
            order.push_back(id);
    }
    for (int i = position; i < size; ++i) {
        if (!isMoving.contains(now[static_cast<size_t>(i)]))
            order.push_back(now[static_cast<size_t>(i)]);
    }
    return order;
}

void ReorderEntriesCommand::reorderTo(const std::vector<EntryId> &order)
{
    // Each new slot is described by the current index of the entry that goes there.
    const std::vector<EntryId> now = idsOf(m_set, m_bouquet);
    QHash<EntryId, int> positionOf;
    positionOf.reserve(static_cast<qsizetype>(now.size()));
    for (size_t i = 0; i < now.size(); ++i)
        positionOf.insert(now[i], static_cast<int>(i));
    std::vector<int> positions;
    positions.reserve(now.size());
    std::vector<bool> placed(now.size(), false);
    for (const EntryId id : order) {
        const auto found = positionOf.constFind(id);
        // Ids the bouquet lacks, and ids given twice, are skipped, so each index appears once.
        if (found == positionOf.cend() || placed[static_cast<size_t>(*found)])
            continue;
        placed[static_cast<size_t>(*found)] = true;
        positions.push_back(*found);
    }
    // Entries not named keep their current relative order after the named ones. Example: now
    // [x,y,z], order [z,x] gives positions [2,0,1].
    for (size_t i = 0; i < now.size(); ++i) {
        if (!placed[i])
            positions.push_back(static_cast<int>(i));
    }
    m_set.reorderEntries(m_bouquet, positions);
}

} // namespace kestrow
