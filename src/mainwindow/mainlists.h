#pragma once

#include "core/entryid.h"
#include "core/servicetable.h"

#include <QList>
#include <QModelIndex>

#include <vector>

class QAbstractItemView;
class QTreeView;

namespace kestrow {

class BouquetTreeModel;
class DetailsModel;
class FileSet;
class ServicesListView;
class ServicesModel;

// The main window's three lists (the services, the entries of the bouquet on
// show, the bouquet tree) with their models, and what is selected in them.
// The window's commands get this rather than the whole window.
class MainLists
{
public:
    MainLists(const FileSet &set, ServicesListView *servicesList, ServicesModel *servicesModel, QTreeView *detailsList,
        DetailsModel *detailsModel, QTreeView *bouquetTree, BouquetTreeModel *treeModel);

    [[nodiscard]] ServicesListView *servicesList() const { return m_servicesList; }
    [[nodiscard]] ServicesModel *servicesModel() const { return m_servicesModel; }
    [[nodiscard]] QTreeView *detailsList() const { return m_detailsList; }
    [[nodiscard]] DetailsModel *detailsModel() const { return m_detailsModel; }
    [[nodiscard]] QTreeView *bouquetTree() const { return m_bouquetTree; }
    [[nodiscard]] BouquetTreeModel *treeModel() const { return m_treeModel; }

    // The list row of the selected service, or -1.
    [[nodiscard]] int selectedServiceRow() const;
    void selectServiceRow(int row);
    // The id of the selected service (the current one when it is selected), 0 for none.
    [[nodiscard]] ServiceId selectedServiceId() const;
    // The rows of a list's selection, top to bottom.
    [[nodiscard]] static QList<int> selectedRows(const QAbstractItemView *view);
    // How many rows of a list are selected: 0, 1 or 2 for two and more. It
    // is asked on every change of a selection, so it does not count them all.
    [[nodiscard]] static int selectedCount(const QAbstractItemView *view);
    // Whether the tree's commands for a node or a section apply: a set is
    // loaded and at most one node is selected (several are only deleted).
    [[nodiscard]] bool treeCommandsApply() const;
    // The node of the tree when exactly one is selected.
    [[nodiscard]] QModelIndex selectedTreeNode() const;
    // The selected services and the selected entries of the bouquet on show, in list order.
    [[nodiscard]] QList<ServiceId> selectedServices() const;
    [[nodiscard]] std::vector<EntryId> selectedEntries() const;

private:
    const FileSet &m_set;
    ServicesListView *m_servicesList;
    ServicesModel *m_servicesModel;
    QTreeView *m_detailsList;
    DetailsModel *m_detailsModel;
    QTreeView *m_bouquetTree;
    BouquetTreeModel *m_treeModel;
};

} // namespace kestrow
