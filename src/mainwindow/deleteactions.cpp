#include "mainwindow/deleteactions.h"

#include "core/settings.h"
#include "core/ui.h"
#include "edit/bouquetdeletion.h"
#include "edit/edithistory.h"
#include "edit/servicedeletion.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "views/servicesview.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace kestrow {

DeleteActions::DeleteActions(FormMain &window, Settings &settings)
    : QObject(&window)
    , m_window(window)
    , m_settings(settings)
{
    MainActions &a = window.mainActions();
    a.carryOut(QStringLiteral("DeleteService1"), this, [this] { DeleteService1Click(); });
    a.carryOut(QStringLiteral("DeletefromallBouquets1"), this, [this] { DeletefromallBouquets1Click(); });
    a.carryOut(QStringLiteral("Deletefromfavourites1"), this, [this] { DetDeleteEntryClick(); });
    a.carryOut(QStringLiteral("tvDelete"), this, [this] { tvDeleteClick(); });
    a.carryOut(QStringLiteral("tvCleanUp0"), this, [this] { tvCleanUpBouquets(false); });
    a.carryOut(QStringLiteral("tvCleanUp1"), this, [this] { tvCleanUpBouquets(true); });
    a.carryOut(QStringLiteral("Removeemptymarkers1"), this, [this] { Removeemptymarkers1Click(); });
    a.setAvailable(QStringLiteral("Deletesatellite1"));
    // The submenu opens only with one service selected; it lists the satellites as they are then.
    connect(a.action(QStringLiteral("Deletesatellite1"))->menu<QMenu *>(), &QMenu::aboutToShow, this,
        &DeleteActions::fillSatelliteMenu);

    for (QWidget *view : {static_cast<QWidget *>(window.lvServ()), static_cast<QWidget *>(window.lvDet()),
             static_cast<QWidget *>(window.tv())})
        view->installEventFilter(this);

    FileSet &set = window.fileSet();
    connect(&set, &FileSet::servicesInserted, this, [this](const QList<qint32> &ids) {
        QList<ServiceId> back;
        for (const ServiceId id : ids) {
            if (m_deleted.contains(id))
                back.append(id);
        }
        if (!back.isEmpty())
            selectServices(back);
    });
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

void DeleteActions::selectServices(const QList<ServiceId> &ids)
{
    const ServicesView &view = m_window.servicesView();
    const ServicesModel *model = m_window.servicesModel();
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(ids.size()));
    int current = -1;
    for (const ServiceId id : ids) {
        const int row = view.rowOfAceNr(id);
        if (row < 0)
            continue;
        rows.push_back(row);
        if (current < 0 || m_wasCurrent.contains(id))
            current = row;
    }
    if (rows.empty())
        return;
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    const int lastColumn = model->columnCount() - 1;
    for (size_t i = 0; i < rows.size();) {
        size_t end = i;
        while (end + 1 < rows.size() && rows[end + 1] == rows[end] + 1)
            ++end;
        selection.select(model->index(rows[i], 0), model->index(rows[end], lastColumn));
        i = end + 1;
    }
    QItemSelectionModel *selectionModel = m_window.lvServ()->selectionModel();
    selectionModel->setCurrentIndex(model->index(current, 0), QItemSelectionModel::NoUpdate);
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    m_window.lvServ()->scrollTo(model->index(current, 0));
}

void DeleteActions::DeleteService1Click()
{
    const QList<ServiceId> ids = m_window.selectedServices();
    if (ids.isEmpty())
        return;
    const QModelIndex current = m_window.lvServ()->currentIndex();
    const ServiceId currentId = current.isValid() ? current.data(ServicesModel::AceNrRole).toInt() : 0;
    if (ServiceDeletion::deleteServices(m_window.history(), ids, {confirmBeforeDelete(), showResultMessages()}) == 0)
        return;
    for (const ServiceId id : ids)
        m_deleted.insert(id);
    if (ids.contains(currentId))
        m_wasCurrent.insert(currentId);
}

void DeleteActions::DeletefromallBouquets1Click()
{
    const QList<ServiceId> ids = m_window.selectedServices();
    if (ids.isEmpty())
        return;
    ServiceDeletion::deleteFromAllBouquets(m_window.history(), ids, showResultMessages());
    // Each service is deselected when it is done.
    m_window.lvServ()->selectionModel()->clearSelection();
}

void DeleteActions::DeleteSatelliteServices(const QString &satellite)
{
    FileSet &set = m_window.fileSet();
    QItemSelectionModel *selection = m_window.lvServ()->selectionModel();
    set.ui().setBusy(true);
    const QList<ServiceId> ids = m_window.servicesView().servicesOfSatellite(satellite);
    selection->clearSelection();
    selectServices(ids);
    set.ui().setBusy(false);
    DeleteService1Click();
    selection->clearSelection();
}

void DeleteActions::fillSatelliteMenu()
{
    QMenu *menu = m_window.mainActions().action(QStringLiteral("Deletesatellite1"))->menu<QMenu *>();
    menu->clear();
    for (const QString &satellite : m_window.servicesView().satelliteNames()) {
        QAction *item = menu->addAction(MainActions::menuText(satellite));
        item->setCheckable(true);
        item->setChecked(true);
        connect(item, &QAction::triggered, this, [this, satellite] { DeleteSatelliteServices(satellite); });
    }
}

void DeleteActions::DetDeleteEntryClick()
{
    const QModelIndexList rows = m_window.lvDet()->selectionModel()->selectedRows();
    std::vector<EntryId> ids;
    ids.reserve(static_cast<size_t>(rows.size()));
    for (const QModelIndex &row : rows) {
        if (const BouquetEntry *entry = m_window.detailsModel()->entryAt(row.row()))
            ids.push_back(entry->id);
    }
    if (!ids.empty())
        BouquetDeletion::deleteEntries(m_window.history(), ids, showResultMessages());
}

void DeleteActions::tvDeleteClick()
{
    const BouquetTreeModel *model = m_window.treeModel();
    std::vector<BouquetId> bouquets;
    for (const QModelIndex &index : m_window.tv()->selectionModel()->selectedRows()) {
        const std::optional<Section> section = sectionOf(model->sectionLetter(index));
        if (BouquetTreeModel::isBouquet(index) && section)
            bouquets.push_back({*section, model->setNr(index)});
    }
    if (!bouquets.empty())
        selectBouquet(BouquetDeletion::deleteBouquets(m_window.history(), bouquets, confirmBeforeDelete()));
}

void DeleteActions::tvCleanUpBouquets(bool askCount)
{
    QTreeView *tv = m_window.tv();
    const QModelIndex current = tv->currentIndex();
    const std::optional<Section> section = current.isValid() && tv->selectionModel()->isSelected(current)
        ? sectionOf(m_window.treeModel()->sectionLetter(current))
        : std::nullopt;
    EditHistory &history = m_window.history();
    selectBouquet(askCount ? BouquetDeletion::removeBouquetsWithCount(history, section, showResultMessages())
                           : BouquetDeletion::removeEmptyBouquets(history, section, showResultMessages()));
}

void DeleteActions::Removeemptymarkers1Click()
{
    BouquetDeletion::removeEmptyMarkers(m_window.history());
}

void DeleteActions::selectBouquet(const std::optional<BouquetId> &bouquet)
{
    if (!bouquet)
        return;
    QTreeView *tv = m_window.tv();
    const QModelIndex index = m_window.treeModel()->bouquetIndex(sectionLetter(bouquet->section), bouquet->number);
    if (!index.isValid())
        return;
    // Selecting the bouquet puts it on show.
    tv->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    tv->scrollTo(index);
}

bool DeleteActions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Delete || key->modifiers() != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    if (watched == m_window.lvServ()) {
        if (m_window.servicesModel()->rowCount() > 0)
            DeleteService1Click();
        return true;
    }
    if (watched == m_window.lvDet()) {
        DetDeleteEntryClick();
        return true;
    }
    // Not while a caption is edited: the key then belongs to the editor.
    if (watched == m_window.tv() && QApplication::focusWidget() == m_window.tv()) {
        tvDeleteClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestrow
