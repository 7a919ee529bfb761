#include "edit/edithistory.h"

#include "edit/reorderentriescommand.h"

#include <algorithm>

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

void EditHistory::push(QUndoCommand *command)
{
    // The commands above the index go, and the new one is numbered before
    // the stack announces its index: whoever hears of it finds the new number.
    m_serials.resize(static_cast<size_t>(index()));
    m_serials.push_back(m_nextSerial++);
    // No command merges with another: each push is a step of its own.
    QUndoStack::push(command);
}

quint64 EditHistory::serialAt(int position) const
{
    return position >= 0 && position < static_cast<int>(m_serials.size()) ? m_serials[static_cast<size_t>(position)]
                                                                          : 0;
}

bool EditHistory::holds(quint64 serial) const
{
    return std::binary_search(m_serials.begin(), m_serials.end(), serial);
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
    m_serials.clear();
    if (changed)
        resetClean();
}

} // namespace kestrow
