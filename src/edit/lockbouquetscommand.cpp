/*
 * Sets one lock state on a list of bouquets. Only the bouquets whose lock really changed are
 * recorded, and undo reverses just those.
 */
#include "edit/lockbouquetscommand.h"

#include "core/fileset.h"

namespace kestrow {

LockBouquetsCommand::LockBouquetsCommand(
    FileSet &set, std::vector<BouquetId> bouquets, bool locked, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_bouquets(std::move(bouquets))
    , m_locked(locked)
{ }

void LockBouquetsCommand::redo()
{
    // Cleared so that a repeated redo does not record a bouquet twice.
    m_changed.clear();
    for (const BouquetId id : m_bouquets) {
        // A false return means nothing changed, for example when the bouquet already had this lock
        // state, so undo leaves it alone.
        if (m_set.setBouquetLocked(id, m_locked))
            m_changed.push_back(id);
    }
}

void LockBouquetsCommand::undo()
{
    for (const BouquetId id : m_changed)
        m_set.setBouquetLocked(id, !m_locked);
    m_changed.clear();
}

} // namespace kestrow
