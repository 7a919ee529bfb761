/*
 * Undo command that names satellite positions. Redo records the current name of each position the
 * set already knows, then applies the new names; undo writes only those recorded names back.
 */
#include "edit/namepositionscommand.h"

#include "core/fileset.h"

namespace kestrow {

NamePositionsCommand::NamePositionsCommand(FileSet &set, QHash<qint32, QString> names, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_names(std::move(names))
{ }

void NamePositionsCommand::redo()
{
    // Cleared on every redo, so that a redo after an undo records the names as they stand then.
    m_before.clear();
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it) {
        const int row = m_set.positions().find(it.key());
        if (row >= 0)
            m_before.insert(it.key(), m_set.positions().at(row).name);
        m_set.namePosition(it.key(), it.value());
    }
}

void NamePositionsCommand::undo()
{
    for (auto it = m_before.cbegin(); it != m_before.cend(); ++it)
        m_set.namePosition(it.key(), it.value());
}

} // namespace kestrow
