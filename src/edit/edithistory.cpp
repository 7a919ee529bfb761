#include "edit/edithistory.h"

#include "edit/reorderentriescommand.h"

namespace kestrow {

EditHistory::EditHistory(FileSet &set)
    : QUndoStack(&set)
    , m_set(set)
{
    connect(this, &QUndoStack::cleanChanged, this, &EditHistory::onCleanChanged);
    connect(&set, &FileSet::fileSetStateChanged, this, &EditHistory::onStateChanged);
    connect(&set, &FileSet::setReplaced, this, &EditHistory::onSetReplaced);
}

EditHistory::~EditHistory()
{
    // The undo stack empties itself in its own destructor and announces it;
    // by then this object is only an undo stack, and no one may hear from it.
    disconnect(this, nullptr, nullptr, nullptr);
}

std::vector<EntryId> EditHistory::listOrder() const
{
    if (m_listOrder)
        return m_listOrder();
    const std::optional<BouquetId> shown = m_set.shownBouquet();
    return shown ? ReorderEntriesCommand::idsOf(m_set, *shown) : std::vector<EntryId>();
}

void EditHistory::onCleanChanged(bool clean)
{
    if (m_followingHistory || m_set.fileSetState() == FileSet::State::Off)
        return;
    m_followingHistory = true;
    m_set.setState(clean ? FileSet::State::Loaded : FileSet::State::Changed);
    m_followingHistory = false;
}

void EditHistory::onStateChanged(FileSet::State state)
{
    if (m_followingHistory)
        return;
    m_followingHistory = true;
    if (state == FileSet::State::Loaded) {
        // The set was saved (or opened): this is the point that matches the files.
        setClean();
    } else if (state == FileSet::State::Changed && isClean()) {
        // Changed by something that is not in the history (corrections made
        // while opening): no undo leads back to the files any more.
        resetClean();
    }
    m_followingHistory = false;
}

void EditHistory::onSetReplaced()
{
    m_followingHistory = true;
    clear();
    m_followingHistory = false;
    if (m_set.fileSetState() == FileSet::State::Changed)
        resetClean();
}

} // namespace kestrow
