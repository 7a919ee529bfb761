/*
 * Binds the window's delete items to methods that pass the current selection to ServiceDeletion or
 * BouquetDeletion, and then select the bouquet those return. Each item gets an enable test built
 * from selection counts. The Delete key is bound per list. The object also listens to the FileSet.
 * When services come back whose ids it recorded as deleted, it selects them again. When the whole
 * set is replaced, it forgets them.
 */
#include "mainwindow/deleteactions.h"

#include "core/context.h"
#include "core/settings.h"
#include "core/ui.h"
#include "edit/bouquetdeletion.h"
#include "edit/edithistory.h"
#include "edit/servicedeletion.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "views/servicesview.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace kestrow {

DeleteActions::DeleteActions(MainActions &actions, MainLists &lists, const ServicesView &servicesView,
    const Context &context, EditHistory &history, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_actions(actions)
    , m_lists(lists)
    , m_servicesView(servicesView)
    , m_context(context)
    , m_history(history)
    , m_settings(settings)
{
    const WindowActions &items = m_actions.items();
    // Counts the selected rows of the services list; the tests below compare this count.
    const auto services = [this] { return MainLists::selectedCount(m_lists.servicesList()); };
    // A sub-bouquet on show is read-only.
    const auto entries
        = [this] { return m_history.set().shownSubBouquet() ? 0 : MainLists::selectedCount(m_lists.detailsList()); };
    m_actions.carryOut(
        items.services.deleteServices, this, &DeleteActions::deleteServices, [services] { return services() > 0; });
    m_actions.carryOut(items.services.deleteFromAllBouquets, this, &DeleteActions::deleteFromAllBouquets,
        [services] { return services() > 0; });
    m_actions.carryOut(
        items.details.deleteEntries, this, &DeleteActions::deleteEntries, [entries] { return entries() > 0; });
    // Bouquet deletion needs a loaded set and either several selected tree rows or a single
    // selected node that is a bouquet.
    m_actions.carryOut(items.tree.deleteBouquets, this, &DeleteActions::deleteBouquets, [this] {
        return m_history.set().fileSetState() != FileSet::State::Off
            && (MainLists::selectedCount(m_lists.bouquetTree()) > 1
                || BouquetTreeModel::isBouquet(m_lists.selectedTreeNode()));
    });
    // Both clean-up items share the tree's own test of whether its commands apply.
    const auto treeCommands = [this] { return m_lists.treeCommandsApply(); };
    m_actions.carryOut(
        items.tree.removeEmpty, this, [this] { cleanUpBouquets(false); }, treeCommands);
    m_actions.carryOut(
        items.tree.removeSmall, this, [this] { cleanUpBouquets(true); }, treeCommands);
    // Removing empty markers is offered only with exactly one entry selected in an editable
    // bouquet.
    m_actions.carryOut(items.details.removeEmptyMarkers, this, &DeleteActions::removeEmptyMarkers,
        [entries] { return entries() == 1; });
    // The satellite submenu is enabled only with exactly one service selected.
    m_actions.setAvailable(items.services.deleteSatellite);
    m_actions.enableWhen(items.services.deleteSatellite, [services] { return services() == 1; });
    // The submenu opens only with one service selected; it lists the satellites as they are then.
    connect(
        items.services.deleteSatellite->menu<QMenu *>(), &QMenu::aboutToShow, this, &DeleteActions::fillSatelliteMenu);

    const QKeySequence del(Qt::Key_Delete);
    // These two bindings use the default shortcut context of bindKeys; only the tree binding
    // narrows it.
    MainActions::bindKeys(items.services.deleteServices, m_lists.servicesList(), {del});
    MainActions::bindKeys(items.details.deleteEntries, m_lists.detailsList(), {del});
    // Not while a caption is edited in the tree: the key then belongs to the editor.
    MainActions::bindKeys(items.tree.deleteBouquets, m_lists.bouquetTree(), {del}, Qt::WidgetShortcut);

    FileSet &set = m_history.set();
    // Only ids recorded by deleteServices are reselected, so services inserted for any other
    // reason leave the selection alone.
    connect(&set, &FileSet::servicesInserted, this, [this](const QList<ServiceId> &ids) {
        QList<ServiceId> back;
        for (const ServiceId id : ids) {
            // m_deleted is cleared only when the set is replaced, so an id stays eligible across
            // several undos and redos.
            if (m_deleted.contains(id))
                back.append(id);
        }
        if (!back.isEmpty())
            selectServices(back);
    });
    // Ids of the old set mean nothing in a new one.
    connect(&set, &FileSet::setReplaced, this, [this] {
        m_deleted.clear();
        m_wasCurrent.clear();
    });
}

bool DeleteActions::confirmBeforeDelete() const
{
    return m_settings.boolValue(SettingKey::ConfirmBeforeDelete);
}

bool DeleteActions::showResultMessages() const
{
    return m_settings.boolValue(SettingKey::ShowResultMessages);
}

// Turns ids into rows of the list, skips ids the list does not show, and selects the rows as
// ranges of consecutive rows.
void DeleteActions::selectServices(const QList<ServiceId> &ids)
{
    const ServicesView &view = m_servicesView;
    const ServicesModel *model = m_lists.servicesModel();
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(ids.size()));
    int current = -1;
    for (const ServiceId id : ids) {
        const int row = view.rowOfService(id);
        if (row < 0)
            continue;
        rows.push_back(row);
        // The first shown id sets the current row, and any later id that was current when deleted
        // overrides it. Example: A on row 7, then B (was current) on row 2 gives current 2.
        if (current < 0 || m_wasCurrent.contains(id))
            current = row;
    }
    if (rows.empty())
        return;
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    const int lastColumn = model->columnCount() - 1;
    // Collapses sorted rows into runs that each span all columns. Example: rows 3, 4, 5, 9 give
    // the ranges 3–5 and 9–9.
    for (size_t i = 0; i < rows.size();) {
        size_t end = i;
        while (end + 1 < rows.size() && rows[end + 1] == rows[end] + 1)
            ++end;
        selection.select(model->index(rows[i], 0), model->index(rows[end], lastColumn));
        i = end + 1;
    }
    QItemSelectionModel *selectionModel = m_lists.servicesList()->selectionModel();
    // NoUpdate moves the current row without touching the selection; the ClearAndSelect that
    // follows then replaces the whole selection with the ranges.
    selectionModel->setCurrentIndex(model->index(current, 0), QItemSelectionModel::NoUpdate);
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    m_lists.servicesList()->scrollTo(model->index(current, 0));
}

void DeleteActions::deleteServices()
{
    const QList<ServiceId> ids = m_lists.selectedServices();
    if (ids.isEmpty())
        return;
    // The current service is read before the deletion changes the list.
    const QModelIndex current = m_lists.servicesList()->currentIndex();
    const ServiceId currentId = ServicesModel::serviceIdAt(current);
    // A result of 0 means nothing was deleted, so nothing is recorded for a later undo.
    if (ServiceDeletion::deleteServices(m_context, m_history, ids, {confirmBeforeDelete(), showResultMessages()}) == 0)
        return;
    // Recorded so that an undo that inserts these services again selects them.
    for (const ServiceId id : ids)
        m_deleted.insert(id);
    if (ids.contains(currentId))
        m_wasCurrent.insert(currentId);
}

void DeleteActions::deleteFromAllBouquets()
{
    const QList<ServiceId> ids = m_lists.selectedServices();
    if (ids.isEmpty())
        return;
    ServiceDeletion::deleteFromAllBouquets(m_context, m_history, ids, showResultMessages());
    // Each service is deselected when it is done.
    m_lists.servicesList()->selectionModel()->clearSelection();
}

void DeleteActions::deleteSatelliteServices(const QString &satellite)
{
    QItemSelectionModel *selection = m_lists.servicesList()->selectionModel();
    m_context.ui().setBusy(true);
    // Selecting many rows can take a while, hence the busy state around it; deleteServices then
    // reads this selection.
    const QList<ServiceId> ids = m_servicesView.servicesOfSatellite(satellite);
    selection->clearSelection();
    selectServices(ids);
    m_context.ui().setBusy(false);
    deleteServices();
    // Whatever deleteServices left selected is cleared as well.
    selection->clearSelection();
}

void DeleteActions::fillSatelliteMenu()
{
    QMenu *menu = m_actions.items().services.deleteSatellite->menu<QMenu *>();
    // The submenu is rebuilt each time it opens, so it lists the satellites as they are now; each
    // item captures its satellite name by value.
    menu->clear();
    for (const QString &satellite : m_servicesView.satelliteNames()) {
        QAction *item = menu->addAction(MainActions::menuText(satellite));
        item->setCheckable(true);
        item->setChecked(true);
        connect(item, &QAction::triggered, this, [this, satellite] { deleteSatelliteServices(satellite); });
    }
}

void DeleteActions::deleteEntries()
{
    const QModelIndexList rows = m_lists.detailsList()->selectionModel()->selectedRows();
    std::vector<EntryId> ids;
    ids.reserve(static_cast<size_t>(rows.size()));
    for (const QModelIndex &row : rows) {
        // Rows without an entry are skipped, and an empty list runs no command.
        if (const BouquetEntry *entry = m_lists.detailsModel()->entryAt(row.row()))
            ids.push_back(entry->id);
    }
    if (!ids.empty())
        BouquetDeletion::deleteEntries(m_context, m_history, ids, showResultMessages());
}

void DeleteActions::deleteBouquets()
{
    const BouquetTreeModel *model = m_lists.treeModel();
    std::vector<BouquetId> bouquets;
    for (const QModelIndex &index : m_lists.bouquetTree()->selectionModel()->selectedRows()) {
        // Selected tree nodes that are not bouquets give an invalid id and are skipped.
        if (const BouquetId bouquet = model->bouquetId(index); bouquet.isValid())
            bouquets.push_back(bouquet);
    }
    if (!bouquets.empty())
        selectBouquet(BouquetDeletion::deleteBouquets(m_context, m_history, bouquets, confirmBeforeDelete()));
}

void DeleteActions::cleanUpBouquets(bool askCount)
{
    QTreeView *tv = m_lists.bouquetTree();
    const QModelIndex current = tv->currentIndex();
    // A section is passed only when the current tree row is also selected; otherwise no section is
    // passed.
    const std::optional<Section> section = current.isValid() && tv->selectionModel()->isSelected(current)
        ? m_lists.treeModel()->sectionOf(current)
        : std::nullopt;
    EditHistory &history = m_history;
    // The command returns the bouquet to select next, if any.
    selectBouquet(askCount ? BouquetDeletion::removeBouquetsWithCount(m_context, history, section, showResultMessages())
                           : BouquetDeletion::removeEmptyBouquets(m_context, history, section, showResultMessages()));
}

void DeleteActions::removeEmptyMarkers()
{
    BouquetDeletion::removeEmptyMarkers(m_context, m_history);
}

void DeleteActions::selectBouquet(const std::optional<BouquetId> &bouquet)
{
    if (!bouquet)
        return;
    QTreeView *tv = m_lists.bouquetTree();
    const QModelIndex index = m_lists.treeModel()->bouquetIndex(*bouquet);
    // A bouquet the tree does not hold is not selected.
    if (!index.isValid())
        return;
    // Selecting the bouquet puts it on show.
    tv->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    tv->scrollTo(index);
}

} // namespace kestrow
