/*
 * Wires the main window's lock, flag and mass-edit commands to their actions, keys and enabling
 * conditions. Each command runs on the current selection of the services list, the details list or
 * the bouquet tree. Each reads its selection through MainLists and hands it, with the context and
 * the edit history, to ServiceFlags or MassEdits. The band plan conversions take every service the
 * services list shows rather than the selection. locateInServices goes the other way: it finds the
 * service of the details list's chosen entry and selects it in the services list.
 */
#include "mainwindow/flagactions.h"

#include "core/context.h"
#include "core/settings.h"
#include "core/ui.h"
#include "edit/edithistory.h"
#include "edit/massedits.h"
#include "edit/serviceflags.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "views/servicesview.h"

#include <QAction>
#include <QKeySequence>
#include <QTreeView>

#include <vector>

namespace kestrow {

FlagActions::FlagActions(MainActions &actions, MainLists &lists, const ServicesView &servicesView,
    const Context &context, EditHistory &history, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_lists(lists)
    , m_servicesView(servicesView)
    , m_context(context)
    , m_history(history)
    , m_settings(settings)
{
    const WindowActions &items = actions.items();
    // services is a yes-or-no condition, while entries returns the count, so each caller can set
    // its own bound on it.
    const auto services = [this] { return MainLists::selectedCount(m_lists.servicesList()) > 0; };
    const auto entries = [this] { return MainLists::selectedCount(m_lists.detailsList()); };
    actions.carryOut(items.services.toggleLock, this, &FlagActions::toggleServiceLocks, services);
    // A sub-bouquet on show is read-only.
    actions.carryOut(items.details.toggleLock, this, &FlagActions::toggleEntryLocks,
        [this, entries] { return !m_history.set().shownSubBouquet() && entries() > 0; });
    actions.carryOut(items.tree.toggleLock, this, &FlagActions::toggleBouquetLock,
        [this] { return m_lists.treeCommandsApply() && BouquetTreeModel::isBouquet(m_lists.selectedTreeNode()); });
    // clearAllLocks and the two conversions get no condition here; each returns early by itself
    // while the set's state is Off.
    actions.carryOut(items.menu.clearLocks, this, &FlagActions::clearAllLocks);
    actions.carryOut(
        items.services.keepFlagOn, this, [this] { setKeepFlag(true); }, services);
    actions.carryOut(
        items.services.keepFlagOff, this, [this] { setKeepFlag(false); }, services);
    actions.carryOut(items.services.changeTypeToTv, this, &FlagActions::changeTypeToTv, services);
    actions.carryOut(items.services.editPackage, this, &FlagActions::editPackage, services);
    actions.carryOut(items.services.editNetworkId, this, &FlagActions::editNetworkId, services);
    actions.carryOut(items.services.editTransponderId, this, &FlagActions::editTransponderId, services);
    actions.carryOut(items.menu.convertToDishPro, this, &FlagActions::convertToDishPro);
    actions.carryOut(items.menu.convertToLegacy, this, &FlagActions::convertToLegacy);
    // Locating needs exactly one selected entry.
    actions.carryOut(
        items.details.locateService, this, &FlagActions::locateInServices, [entries] { return entries() == 1; });
    // Both submenus follow the same condition as the services commands they hold.
    for (QAction *submenu : {items.services.keepFlag, items.services.serviceEdit}) {
        actions.setAvailable(submenu);
        actions.enableWhen(submenu, services);
    }

    // The same Ctrl+L is bound to a different action in each list, so the list the key is pressed
    // in decides which locks toggle.
    const QKeySequence ctrlL(Qt::CTRL | Qt::Key_L);
    MainActions::bindKeys(items.services.toggleLock, m_lists.servicesList(), {ctrlL});
    MainActions::bindKeys(items.details.toggleLock, m_lists.detailsList(), {ctrlL});
    // Both Return and the keypad's Enter locate.
    MainActions::bindKeys(items.details.locateService, m_lists.detailsList(),
        {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(m_lists.detailsList(), &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click opens a sub-bouquet (FormMain) instead.
        const BouquetEntry *entry = index.isValid() ? m_lists.detailsModel()->entryAt(index.row()) : nullptr;
        // A double click locates only when ZapKey is nonzero and the row is not a sub-bouquet. A
        // double click with no valid index has no entry, so it still calls locateInServices, which
        // then works from the current index or the selection.
        if (m_settings.intValue(SettingKey::ZapKey) != 0 && !(entry && entry->kind == EntryKind::SubBouquet))
            locateInServices();
    });
}

bool FlagActions::showResultMessages() const
{
    return m_settings.boolValue(SettingKey::ShowResultMessages);
}

QList<ServiceId> FlagActions::shownServices() const
{
    const ServicesView &view = m_servicesView;
    QList<ServiceId> ids;
    // Rows go in list order, from 0 to rowCount - 1.
    ids.reserve(view.rowCount());
    for (int row = 0; row < view.rowCount(); ++row)
        ids.append(view.serviceAt(row)->id);
    return ids;
}

void FlagActions::clearServiceSelection()
{
    m_lists.servicesList()->selectionModel()->clearSelection();
}

void FlagActions::toggleServiceLocks()
{
    const QList<ServiceId> ids = m_lists.selectedServices();
    if (ids.isEmpty())
        return;
    // The services stay selected, so that the next key (Ctrl+L again,
    // Delete) acts on them too.
    ServiceFlags::toggleServiceLocks(m_context, m_history, ids);
}

void FlagActions::toggleEntryLocks()
{
    const std::vector<EntryId> ids = m_lists.selectedEntries();
    if (!ids.empty())
        ServiceFlags::toggleEntryLocks(m_context, m_history, ids);
}

void FlagActions::toggleBouquetLock()
{
    const QModelIndex current = m_lists.bouquetTree()->currentIndex();
    // The current index picks the bouquet, not the selection; a node that is not a bouquet does
    // nothing.
    if (!current.isValid() || !BouquetTreeModel::isBouquet(current))
        return;
    ServiceFlags::toggleBouquetLock(m_context, m_history, m_lists.treeModel()->bouquetId(current));
}

void FlagActions::clearAllLocks()
{
    if (m_history.set().fileSetState() == FileSet::State::Off)
        return;
    ServiceFlags::clearAllLocks(m_context, m_history, showResultMessages());
}

void FlagActions::setKeepFlag(bool on)
{
    const QList<ServiceId> ids = m_lists.selectedServices();
    if (ids.isEmpty())
        return;
    ServiceFlags::setKeepFlag(m_context, m_history, ids, on);
    // Unlike the lock toggles, this command clears the services selection once the flag is set.
    clearServiceSelection();
}

void FlagActions::changeTypeToTv()
{
    // These mass edits pass the selection on without the empty check that the lock commands make.
    MassEdits::changeTypeToTv(m_context, m_history, m_lists.selectedServices());
}

void FlagActions::editPackage()
{
    MassEdits::editPackage(m_context, m_history, m_lists.selectedServices());
}

void FlagActions::editNetworkId()
{
    MassEdits::editNetworkId(m_context, m_history, m_lists.selectedServices());
}

void FlagActions::editTransponderId()
{
    MassEdits::editTransponderId(m_context, m_history, m_lists.selectedServices());
}

void FlagActions::convertToDishPro()
{
    if (m_history.set().fileSetState() == FileSet::State::Off)
        return;
    // The selection is cleared first because the conversion takes every shown service, not only
    // the selected ones.
    clearServiceSelection();
    MassEdits::convertToDishPro(m_context, m_history, shownServices(), showResultMessages());
}

void FlagActions::convertToLegacy()
{
    if (m_history.set().fileSetState() == FileSet::State::Off)
        return;
    clearServiceSelection();
    MassEdits::convertToLegacy(m_context, m_history, shownServices(), showResultMessages());
}

void FlagActions::locateInServices()
{
    QTreeView *lvDet = m_lists.detailsList();
    QModelIndex row = lvDet->currentIndex();
    // The current row counts only when it is also selected. Otherwise the first selected row is
    // used, and with no selection nothing happens.
    if (!row.isValid() || !lvDet->selectionModel()->isRowSelected(row.row(), row.parent())) {
        const QModelIndexList selected = lvDet->selectionModel()->selectedRows();
        if (selected.isEmpty())
            return;
        row = selected.first();
    }
    const BouquetEntry *shown = m_lists.detailsModel()->entryAt(row.row());
    if (!shown)
        return;
    const BouquetEntry &entry = *shown;
    // Markers have no service, so they are passed over without a message.
    if (entry.kind == EntryKind::Marker)
        return;
    // Any kind other than a service or a renamed service gets an information message instead.
    if (entry.kind != EntryKind::Service && entry.kind != EntryKind::RenamedService) {
        m_context.ui().information(
            m_context.msg(QStringLiteral("The entry you selected in the details panel is not a regular "
                                         "service but a \"sub service\",~which means there is no "
                                         "corresponding service definition.")));
        return;
    }
    m_context.ui().setBusy(true);
    // The services selection is cleared before the search, even when the service then turns out
    // not to be shown.
    clearServiceSelection();
    const int found = m_servicesView.rowOfService(entry.serviceId);
    m_context.ui().setBusy(false);
    // A negative row means the services list does not show the service, which the message puts
    // down to its type or satellite selection.
    if (found < 0) {
        m_context.ui().error(
            m_context.msg(QStringLiteral("The service you selected in the details panel is currently not "
                                         "available in the services panel~due to the there made selection on "
                                         "type or satellite")));
        return;
    }
    m_lists.selectServiceRow(found);
}

} // namespace kestrow
