/*
 * Answers selection questions for the window's three lists. It reads each view's selection model
 * and maps rows back to service ids through the services model, or to entry ids through the file
 * set's shown entries. The row helpers are static, so availability checks can ask any view.
 * selectServiceRow is the only member that changes a selection; the rest only read.
 */
#include "mainwindow/mainlists.h"

#include "core/fileset.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

namespace kestrow {

MainLists::MainLists(const FileSet &set, ServicesListView *servicesList, ServicesModel *servicesModel,
    QTreeView *detailsList, DetailsModel *detailsModel, QTreeView *bouquetTree, BouquetTreeModel *treeModel)
    : m_set(set)
    , m_servicesList(servicesList)
    , m_servicesModel(servicesModel)
    , m_detailsList(detailsList)
    , m_detailsModel(detailsModel)
    , m_bouquetTree(bouquetTree)
    , m_treeModel(treeModel)
{ }

ServiceId MainLists::selectedServiceId() const
{
    const int row = selectedServiceRow();
    if (row < 0)
        return {};
    return ServicesModel::serviceIdAt(m_servicesModel->index(row, 0));
}

QList<int> MainLists::selectedRows(const QAbstractItemView *view)
{
    QList<int> rows;
    const QModelIndexList indexes = view->selectionModel()->selectedRows();
    rows.reserve(indexes.size());
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    // selectedRows comes in the order the ranges were selected, not list order. Sorting gives top
    // to bottom: rows picked 7, 2, 5 come back as 2, 5, 7.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int MainLists::selectedCount(const QAbstractItemView *view)
{
    // Walks the ranges and stops at the first sign of a second row: a range taller than one row,
    // or a range on another row or parent. Ranges that share one row count once: 3-3 then 3-3
    // under one parent gives 1, while 3-3 then 6-6 gives 2.
    int row = -1;
    QModelIndex parent;
    for (const QItemSelectionRange &range : view->selectionModel()->selection()) {
        if (range.height() > 1 || (row >= 0 && (range.top() != row || range.parent() != parent)))
            return 2;
        row = range.top();
        parent = range.parent();
    }
    // No ranges at all leave row at -1, which means nothing is selected.
    return row < 0 ? 0 : 1;
}

bool MainLists::treeCommandsApply() const
{
    // A count of 0 also passes, so these commands stay on when no node is selected.
    return m_set.fileSetState() != FileSet::State::Off && selectedCount(m_bouquetTree) <= 1;
}

QModelIndex MainLists::selectedTreeNode() const
{
    if (selectedCount(m_bouquetTree) != 1)
        return {};
    // With exactly one row selected, the first range's top-left lies in it. Column 0 is taken so
    // callers get the same index whichever cell was picked.
    const QModelIndex node = m_bouquetTree->selectionModel()->selection().first().topLeft();
    return node.siblingAtColumn(0);
}

QList<ServiceId> MainLists::selectedServices() const
{
    const QList<int> rows = selectedRows(m_servicesList);
    QList<ServiceId> ids;
    ids.reserve(rows.size());
    for (const int row : rows)
        ids.append(ServicesModel::serviceIdAt(m_servicesModel->index(row, 0)));
    return ids;
}

std::vector<EntryId> MainLists::selectedEntries() const
{
    const std::vector<BouquetEntry> &entries = m_set.shownEntries();
    std::vector<EntryId> ids;
    for (const int row : selectedRows(m_detailsList)) {
        // Rows past the end of shownEntries are skipped, so a view out of step with the set yields
        // fewer ids rather than reading past the vector.
        if (row < static_cast<int>(entries.size()))
            ids.push_back(entries[static_cast<size_t>(row)].id);
    }
    return ids;
}

int MainLists::selectedServiceRow() const
{
    const QItemSelectionModel *selection = m_servicesList->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The current row wins when it is itself selected, so with several rows selected the current
    // one is returned; otherwise the first of selectedRows is.
    if (current.isValid() && selection->isRowSelected(current.row(), {}))
        return current.row();
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void MainLists::selectServiceRow(int row)
{
    QItemSelectionModel *selection = m_servicesList->selectionModel();
    // Any row out of range, -1 included, clears the selection instead.
    if (row < 0 || row >= m_servicesModel->rowCount()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = m_servicesModel->index(row, 0);
    // Moves the current index and replaces the selection with the whole row in one step, which is
    // what selectedServiceRow then reports.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_servicesList->scrollTo(index);
    // Focus goes to the list so the selection shows as active and keys act on it.
    m_servicesList->setFocus();
}

} // namespace kestrow
