#pragma once

#include "core/bouquetentrychanges.h"
#include "core/service.h"
#include "core/servicetable.h"

#include <QList>
#include <QUndoCommand>

#include <functional>
#include <vector>

namespace kestrow {

class FileSet;

// Changes services in place (flags, type, package, numbers, tuning data,
// even the key): the change runs on each service when the command is done
// and again on redo, so it must depend on nothing but what it captured and
// the service itself. Bouquet entries given with it (re-keyed or renamed to
// name the services as they will be) change in the same step of the
// document. Undo puts every changed record and entry back as it was.
class ChangeServicesCommand : public QUndoCommand
{
public:
    using Change = std::function<void(Service &)>;

    ChangeServicesCommand(FileSet &set, QList<ServiceId> services, Change change, QUndoCommand *parent = nullptr);
    ChangeServicesCommand(FileSet &set, QList<ServiceId> services, Change change,
        std::vector<BouquetEntryChanges> entries, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    FileSet &m_set;
    QList<ServiceId> m_services;
    Change m_change;
    std::vector<BouquetEntryChanges> m_entries;
    // The services found when the command was done, and their records and
    // entries before.
    QList<ServiceId> m_changed;
    std::vector<Service> m_before;
    std::vector<BouquetEntryChanges> m_entriesBefore;
};

} // namespace kestrow
