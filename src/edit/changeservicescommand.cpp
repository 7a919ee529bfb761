/*
 * Undo command that edits services through a stored change. Redo runs the change through the set
 * on each listed service, recording each id and a copy of the record first, and when entry changes
 * were given it applies them in the same set call and keeps the entries it returns. Undo writes
 * all of these back.
 */
#include "edit/changeservicescommand.h"

#include "core/fileset.h"

namespace kestrow {

ChangeServicesCommand::ChangeServicesCommand(
    FileSet &set, QList<ServiceId> services, Change change, QUndoCommand *parent)
    : ChangeServicesCommand(set, std::move(services), std::move(change), {}, parent)
{ }

ChangeServicesCommand::ChangeServicesCommand(FileSet &set, QList<ServiceId> services, Change change,
    std::vector<BouquetEntryChanges> entries, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_set(set)
    , m_services(std::move(services))
    , m_change(std::move(change))
    , m_entries(std::move(entries))
{ }

void ChangeServicesCommand::redo()
{
    // Cleared first so that a redo after an undo records the services as they are now, not as they
    // were the first time.
    m_changed.clear();
    m_before.clear();
    m_before.reserve(static_cast<size_t>(m_services.size()));
    const auto change = [this](Service &service) {
        m_changed.append(service.id);
        m_before.push_back(service);
        m_change(service);
    };
    if (m_entries.empty())
        m_set.updateServices(m_services, change);
    else
        m_entriesBefore = m_set.changeServicesAndEntries(m_services, change, m_entries);
}

void ChangeServicesCommand::undo()
{
    // Backwards: a service named twice was changed twice, and its first
    // record before is the one to keep.
    QList<ServiceId> backwards(m_changed.crbegin(), m_changed.crend());
    size_t next = m_before.size();
    // Walks m_before from its end in step with the reversed ids, so a service changed twice gets
    // its earliest copy last and ends as it was before.
    const auto restore = [this, &next](Service &service) { service = m_before[--next]; };
    if (m_entries.empty())
        m_set.updateServices(backwards, restore);
    else
        (void)m_set.changeServicesAndEntries(backwards, restore, m_entriesBefore);
    m_changed.clear();
    m_before.clear();
    m_entriesBefore.clear();
}

} // namespace kestrow
