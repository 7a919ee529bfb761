#pragma once

#include "core/bouquetid.h"
#include "core/servicetable.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace kestrow {

class Context;
class EditHistory;
class MainActions;
class MainLists;
class ServicesView;
class Settings;

// The window's delete commands: the popup items and the Delete key of the
// services list, the details list and the tree, enabled while they can run.
// Each reads the selection, runs its command and selects what the command
// says comes next. Services a deletion took and an undo brings back are
// selected again.
class DeleteActions : public QObject
{
    Q_OBJECT

public:
    DeleteActions(MainActions &actions, MainLists &lists, const ServicesView &servicesView, const Context &context,
        EditHistory &history, Settings &settings, QObject *parent);

    void deleteServices();
    void deleteFromAllBouquets();
    // Deletes the listed services whose satellite text is `satellite`.
    void deleteSatelliteServices(const QString &satellite);
    void deleteEntries();
    void deleteBouquets();
    // "Remove empty bouquets" and, asking for the number, "Remove bouquets with only x service(s)".
    void cleanUpBouquets(bool askCount);
    void removeEmptyMarkers();

    // The "Delete Satellite" submenu: one item per satellite of the set.
    void fillSatelliteMenu();

private:
    // Selects those of the services the list shows; the current one is the one
    // that was current when it was deleted, else the first.
    void selectServices(const QList<ServiceId> &ids);
    void selectBouquet(const std::optional<BouquetId> &bouquet);
    [[nodiscard]] bool confirmBeforeDelete() const;
    [[nodiscard]] bool showResultMessages() const;

    MainActions &m_actions;
    MainLists &m_lists;
    const ServicesView &m_servicesView;
    const Context &m_context;
    EditHistory &m_history;
    Settings &m_settings;
    // Services the window deleted, and the one that was current, to select
    // again when an undo brings them back.
    QSet<ServiceId> m_deleted;
    QSet<ServiceId> m_wasCurrent;
};

} // namespace kestrow
