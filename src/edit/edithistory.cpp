#include "edit/edithistory.h"

#include "edit/reorderentriescommand.h"

namespace kestrow {

EditHistory::EditHistory(FileSet &set)
    : QUndoStack(&set)
    , m_set(set)
{
    const bool changed = set.hasUnsavedChanges();
    set.attachHistory(this);
    if (changed)
        resetClean();
    connect(this, &QUndoStack::cleanChanged, &set, &FileSet::historyMoved);
    connect(&set, &FileSet::setReplaced, this, &EditHistory::onSetReplaced);
}

EditHistory::~EditHistory()
{
    // The undo stack empties itself in its own destructor and announces it;
    // by then this object is only an undo stack, and no one may hear from it.
    disconnect(this, nullptr, nullptr, nullptr);
    // The set is not told: a history goes only with its set (it is the
    // set's child object), whose own part is gone by now.
}

std::vector<EntryId> EditHistory::listOrder() const
{
    if (m_listOrder)
        return m_listOrder();
    const std::optional<BouquetId> shown = m_set.shownBouquet();
    return shown ? ReorderEntriesCommand::idsOf(m_set, *shown) : std::vector<EntryId>();
}

void EditHistory::onSetReplaced()
{
    // A set that was changed before (a version switch) stays changed.
    const bool changed = !isClean();
    clear();
    if (changed)
        resetClean();
}

} // namespace kestrow
