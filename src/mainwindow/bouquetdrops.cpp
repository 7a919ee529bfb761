/*
 * Handles drag and drop among the three main lists. The services list can only be dragged from,
 * while the details list and bouquet tree accept drops through an event filter on their viewports.
 * During a drag it draws its own drop indicators and scrolls a list whose edge the pointer nears,
 * on two timers. A drop runs a DropCommands call on the edit history. The view selection before
 * and after each drop is recorded with the history index, so undo and redo can restore it when the
 * index changes.
 */
#include "mainwindow/bouquetdrops.h"

#include "core/fileset.h"
#include "edit/dropcommands.h"
#include "edit/edithistory.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "views/servicesview.h"

#include <QDropEvent>
#include <QFrame>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace kestrow {

namespace {

// Milliseconds between scroll steps while a drag rests near a list's edge.
constexpr int ScrollInterval = 100;

void selectRows(QAbstractItemView *view, const QList<int> &rows, int current)
{
    QItemSelectionModel *selection = view->selectionModel();
    const QAbstractItemModel *model = view->model();
    const int lastColumn = model->columnCount() - 1;
    QItemSelection wanted;
    // The rows are expected in ascending order. For example, [2,3,4,7] gives two ranges, 2 to 4
    // and 7. Unsorted rows are still all selected, only in more ranges.
    for (qsizetype i = 0; i < rows.size();) {
        // Neighbouring rows go in as one range.
        qsizetype end = i;
        while (end + 1 < rows.size() && rows.at(end + 1) == rows.at(end) + 1)
            ++end;
        wanted.select(model->index(rows.at(i), 0), model->index(rows.at(end), lastColumn));
        i = end + 1;
    }
    // ClearAndSelect replaces the old selection. NoUpdate then moves only the current row, so the
    // selection just built is not altered.
    selection->select(wanted, QItemSelectionModel::ClearAndSelect);
    if (current >= 0) {
        const QModelIndex index = model->index(current, 0);
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        view->scrollTo(index);
    }
}

// Scrolls a list by about `pixels`, at least one row.
void scrollByPixels(QAbstractItemView *view, int pixels)
{
    QScrollBar *bar = view->verticalScrollBar();
    if (view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
        bar->setValue(bar->value() + pixels);
        return;
    }
    // In per-item mode the scroll bar counts rows, so the pixels are rounded to rows. With
    // 20-pixel rows, 32 pixels gives (32+10)/20 = 2 rows, and 8 pixels gives 0, which is raised to
    // 1. The max guards against a missing first row, whose size hint is not positive.
    const int rowHeight = std::max(1, view->sizeHintForRow(0));
    const int rows = std::max(1, (std::abs(pixels) + rowHeight / 2) / rowHeight);
    bar->setValue(bar->value() + (pixels < 0 ? -rows : rows));
}

void scrollByLines(QAbstractItemView *view, int lines)
{
    QScrollBar *bar = view->verticalScrollBar();
    const int step
        = view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel ? std::max(1, view->sizeHintForRow(0)) : 1;
    bar->setValue(bar->value() + lines * step);
}

} // namespace

BouquetDrops::BouquetDrops(
    MainLists &lists, const ServicesView &servicesView, const Context &context, EditHistory &history, QObject *parent)
    : QObject(parent)
    , m_lists(lists)
    , m_servicesView(servicesView)
    , m_context(context)
    , m_history(history)
    , m_records(history)
{
    // Drag-only mode means the services list never accepts drops, even ones that began in the
    // other lists.
    m_lists.servicesList()->setDragEnabled(true);
    m_lists.servicesList()->setDragDropMode(QAbstractItemView::DragOnly);
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_lists.detailsList()),
             static_cast<QAbstractItemView *>(m_lists.bouquetTree())}) {
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        // The views' own indicator is turned off because the frames built below mark the drop
        // place. Drag events reach the viewport, not the view, so the filter is installed there.
        view->setDropIndicatorShown(false);
        view->viewport()->installEventFilter(this);
    }

    // Where the rows would go: a line between two rows of the details list,
    // a frame round the bouquet of the tree.
    m_detailsLine = new QFrame(m_lists.detailsList()->viewport());
    m_detailsLine->setAutoFillBackground(true);
    m_detailsLine->setBackgroundRole(QPalette::Highlight);
    m_treeMark = new QFrame(m_lists.bouquetTree()->viewport());
    m_treeMark->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_treeMark->setLineWidth(2);
    m_treeMark->setForegroundRole(QPalette::Highlight);
    for (QFrame *indicator : {m_detailsLine, m_treeMark}) {
        // The indicators take no mouse events, so they stay out of the way of the view they cover.
        indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
        indicator->hide();
    }

    m_detailsScroll = new QTimer(this);
    m_detailsScroll->setObjectName(QStringLiteral("TimerDetScroll"));
    m_detailsScroll->setInterval(ScrollInterval);
    connect(m_detailsScroll, &QTimer::timeout, this, &BouquetDrops::scrollDetails);
    m_treeScroll = new QTimer(this);
    m_treeScroll->setObjectName(QStringLiteral("TimertvScroll"));
    m_treeScroll->setInterval(ScrollInterval);
    connect(m_treeScroll, &QTimer::timeout, this, &BouquetDrops::scrollTree);

    // Every undo, redo or new command changes the index, which lets a recorded selection be put
    // back.
    connect(&m_history, &QUndoStack::indexChanged, this, &BouquetDrops::historyMoved);
}

bool BouquetDrops::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *view = nullptr;
    if (watched == m_lists.detailsList()->viewport())
        view = m_lists.detailsList();
    else if (watched == m_lists.bouquetTree()->viewport())
        view = m_lists.bouquetTree();
    if (!view)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *move = static_cast<QDragMoveEvent *>(event);
        const std::optional<DragSource> source = DragPayload::sourceOf(move->mimeData());
        // A drag from elsewhere (a set folder) goes on to the window.
        if (!source || (view == m_lists.detailsList() && !detailsAccept(*source))) {
            move->ignore();
            dragEnded();
            return true;
        }
        dragMoved(view, move);
        return true;
    }
    case QEvent::DragLeave: dragEnded(); return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const std::optional<DragSource> source = DragPayload::sourceOf(drop->mimeData());
        dragEnded();
        if (!source)
            return false;
        // Copying tells the source list to keep its rows: the drop commands
        // did whatever moving there is.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        const QPoint position = drop->position().toPoint();
        // The command pushed by the drop changes the history index, and this flag keeps
        // historyMoved from reselecting during that push.
        m_dropping = true;
        if (view == m_lists.detailsList()) {
            // Acceptance is checked again because the drop may land where the last move was
            // refused.
            if (detailsAccept(*source))
                dropOnDetails(*source, position);
        } else if (treeAccepts(*source, position)) {
            dropOnTree(*source, position);
        }
        m_dropping = false;
        return true;
    }
    default: return false;
    }
}

bool BouquetDrops::detailsAccept(DragSource source) const
{
    // Rows move within any bouquet; services go only where the save keeps them.
    const FileSet &set = m_history.set();
    const std::optional<BouquetId> shown = set.shownBouquet();
    // Bouquet drags never land in the details list. Moving rows needs only a shown bouquet, but
    // services also need a section whose entries the set takes.
    return source != DragSource::Bouquets && shown
        && (source == DragSource::Details || set.takesEntries(shown->section));
}

bool BouquetDrops::treeAccepts(DragSource source, const QPoint &position) const
{
    const QTreeView *tv = m_lists.bouquetTree();
    const QModelIndex target = tv->indexAt(position);
    if (!BouquetTreeModel::isBouquet(target))
        return false;
    const BouquetTreeModel *model = m_lists.treeModel();
    const std::optional<Section> section = model->sectionOf(target);
    if (!section || !m_history.set().takesEntries(*section))
        return false;
    if (source != DragSource::Bouquets)
        return true;
    const QModelIndex selected = tv->currentIndex();
    // A dragged bouquet is taken from the tree's current index, which must also be selected. A
    // provider bouquet cannot be dropped onto another provider bouquet.
    return BouquetTreeModel::isBouquet(selected) && tv->selectionModel()->isSelected(selected)
        && !(model->sectionOf(target) == Section::Provider && model->sectionOf(selected) == Section::Provider);
}

void BouquetDrops::dragMoved(QAbstractItemView *view, QDragMoveEvent *event)
{
    const QPoint position = event->position().toPoint();
    const std::optional<DragSource> source = DragPayload::sourceOf(event->mimeData());
    // The source was already checked in eventFilter, so it is present here.
    const bool accepted = view == m_lists.detailsList() || treeAccepts(*source, position);
    // The tree takes the drag in and decides at every move where it may drop.
    if (accepted || event->type() == QEvent::DragEnter)
        event->acceptProposedAction();
    else
        event->ignore();
    // When the drag moves straight from one list to the other, the first list's indicator is
    // hidden before the new list is tracked.
    if (m_dragOver && m_dragOver != view)
        dragEnded();
    m_dragOver = view;
    m_dragSource = *source;
    // The pointer is kept in view coordinates, because the scroll timers compare it with the
    // view's height.
    m_pointer = view->viewport()->mapTo(view, position);
    if (accepted)
        showIndicator(view, position);
    else
        hideIndicators();

    // Near the top or bottom edge the list scrolls while the pointer stays there.
    const int y = m_pointer.y();
    if (view == m_lists.detailsList()) {
        // The details list reacts within 25 pixels of its top and 15 of its bottom, and the tree
        // within 15 of either. The timer keeps running until the drag leaves.
        if ((y < 25 || y > view->height() - 15) && !m_detailsScroll->isActive())
            m_detailsScroll->start();
    } else if ((y < 15 || y > view->height() - 15) && !m_treeScroll->isActive()) {
        m_treeScroll->start();
    }
}

void BouquetDrops::showIndicator(QAbstractItemView *view, const QPoint &position)
{
    const QWidget *viewport = view->viewport();
    const QModelIndex under = view->indexAt(position);
    if (view == m_lists.detailsList()) {
        // The rows go before the row under the pointer, or after the last one.
        int y = 0;
        if (under.isValid()) {
            // When the pointer is below the last row, the line is drawn just under it, where
            // appended rows go. An empty list draws it at the top.
            y = view->visualRect(under).top();
        } else if (const int rows = view->model()->rowCount(); rows > 0) {
            y = view->visualRect(view->model()->index(rows - 1, 0)).bottom() + 1;
        }
        m_detailsLine->setGeometry(0, std::max(0, y - 1), viewport->width(), 2);
        m_detailsLine->show();
        m_detailsLine->raise();
        return;
    }
    const QRect row = view->visualRect(under);
    // The frame covers the full width of the row under the pointer.
    m_treeMark->setGeometry(0, row.top(), viewport->width(), row.height());
    m_treeMark->show();
    m_treeMark->raise();
}

void BouquetDrops::hideIndicators()
{
    m_detailsLine->hide();
    m_treeMark->hide();
}

void BouquetDrops::dragEnded()
{
    hideIndicators();
    // Clearing the view makes a running scroll timer stop at its next tick.
    m_dragOver = nullptr;
}

void BouquetDrops::scrollDetails()
{
    QAbstractItemView *view = m_lists.detailsList();
    if (m_dragOver != view) {
        m_detailsScroll->stop();
        return;
    }
    // A pointer outside the view's width leaves the list still but keeps the timer running.
    if (m_pointer.x() < 0 || m_pointer.x() >= view->width())
        return;
    const int fromTop = m_pointer.y();
    const int fromBottom = view->height() - m_pointer.y();
    // Close to the edge the list scrolls faster. A pointer 10 pixels from the top scrolls up by 32
    // pixels, and one 20 pixels from the top by 8.
    if (fromTop < 25)
        scrollByPixels(view, fromTop < 12 ? -32 : -8);
    else if (fromBottom < 15)
        scrollByPixels(view, fromBottom < 7 ? 32 : 8);
    // Scrolling moves new rows under the pointer, so the indicator is placed again.
    showIndicator(view, view->viewport()->mapFrom(view, m_pointer));
}

void BouquetDrops::scrollTree()
{
    QAbstractItemView *view = m_lists.bouquetTree();
    if (m_dragOver != view) {
        m_treeScroll->stop();
        return;
    }
    if (m_pointer.x() < 0 || m_pointer.x() >= view->width())
        return;
    // One line a tick, two nearer the edge, four right at it.
    const auto lines = [](int distance) { return distance < 3 ? 4 : distance < 7 ? 2 : 1; };
    const int fromTop = m_pointer.y();
    const int fromBottom = view->height() - m_pointer.y();
    if (fromTop < 15)
        scrollByLines(view, -lines(fromTop));
    else if (fromBottom < 15)
        scrollByLines(view, lines(fromBottom));
    const QPoint position = view->viewport()->mapFrom(view, m_pointer);
    // After scrolling, the row under the pointer may be a place the drag cannot go.
    if (treeAccepts(m_dragSource, position))
        showIndicator(view, position);
    else
        hideIndicators();
}

void BouquetDrops::dropOnDetails(DragSource source, const QPoint &position)
{
    QTreeView *lvDet = m_lists.detailsList();
    const QModelIndex under = lvDet->indexAt(position);
    // Dropping below the last row gives rowCount, which appends.
    const int row = under.isValid() ? under.row() : lvDet->model()->rowCount();
    const ViewSelection before = viewSelection();
    const int indexBefore = m_history.index();
    if (source == DragSource::Details) {
        // The moved entries stay selected where they went.
        const std::vector<EntryId> moved = m_lists.selectedEntries();
        if (DropCommands::moveEntries(m_context, m_history, moved, row))
            selectEntries(moved, before.currentEntry);
    } else {
        const QList<ServiceId> services = m_lists.selectedServices();
        // The details selection is cleared before the services are added, so only the new entries
        // end up selected.
        lvDet->selectionModel()->clearSelection();
        const std::vector<EntryId> added = DropCommands::servicesOntoDetails(m_context, m_history, services, row);
        m_lists.servicesList()->selectionModel()->clearSelection();
        if (!added.empty())
            selectEntries(added, under.isValid() ? added.front() : added.back());
    }
    remember(indexBefore, before);
}

void BouquetDrops::dropOnTree(DragSource source, const QPoint &position)
{
    const QTreeView *tv = m_lists.bouquetTree();
    const BouquetTreeModel *model = m_lists.treeModel();
    // Nothing is dropped while the tree has no selection.
    if (!tv->selectionModel()->hasSelection())
        return;
    const QModelIndex targetIndex = tv->indexAt(position);
    if (!model->sectionOf(targetIndex))
        return;
    const BouquetId target = model->bouquetId(targetIndex);
    const ViewSelection before = viewSelection();
    const int indexBefore = m_history.index();
    switch (source) {
    case DragSource::Bouquets: {
        if (const BouquetId dragged = model->bouquetId(tv->currentIndex()); dragged.isValid())
            (void)DropCommands::dropBouquet(m_context, m_history, dragged, target);
        break;
    }
    case DragSource::Details:
        (void)DropCommands::copyEntries(m_context, m_history, m_lists.selectedEntries(), target);
        // The source list's selection is cleared once its rows are in another bouquet.
        m_lists.detailsList()->selectionModel()->clearSelection();
        break;
    case DragSource::Services:
        (void)DropCommands::servicesOntoBouquet(m_context, m_history, m_lists.selectedServices(), target);
        m_lists.servicesList()->selectionModel()->clearSelection();
        break;
    }
    remember(indexBefore, before);
}

BouquetDrops::ViewSelection BouquetDrops::viewSelection() const
{
    ViewSelection selection {m_lists.selectedServices(), std::nullopt, m_lists.selectedEntries(), std::nullopt};
    if (const QModelIndex current = m_lists.servicesList()->currentIndex(); current.isValid())
        selection.currentService = ServicesModel::serviceIdAt(current.siblingAtColumn(0));
    if (const QModelIndex current = m_lists.detailsList()->currentIndex(); current.isValid()) {
        if (const BouquetEntry *entry = m_lists.detailsModel()->entryAt(current.row()))
            selection.currentEntry = entry->id;
    }
    return selection;
}

void BouquetDrops::select(const ViewSelection &selection)
{
    const ServicesView &services = m_servicesView;
    QList<int> rows;
    rows.reserve(selection.services.size());
    // Services not shown in the list give row -1 and are left out. Sorting the rest lets
    // neighbouring rows merge into ranges.
    for (const ServiceId id : selection.services) {
        if (const int row = services.rowOfService(id); row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    selectRows(
        m_lists.servicesList(), rows, selection.currentService ? services.rowOfService(*selection.currentService) : -1);
    selectEntries(selection.entries, selection.currentEntry);
}

void BouquetDrops::selectEntries(const std::vector<EntryId> &entries, std::optional<EntryId> current)
{
    const DetailsModel *model = m_lists.detailsModel();
    selectRows(m_lists.detailsList(), model->rowsOf(entries), current ? model->rowOf(*current) : -1);
}

void BouquetDrops::remember(int indexBefore, const ViewSelection &before)
{
    // The records keep the index before the drop, together with the selections before and after
    // it.
    m_records.remember(indexBefore, before, viewSelection());
}

void BouquetDrops::historyMoved(int index)
{
    const ViewSelection *selection = m_records.moved(index);
    // The records decide whether this index has a selection to restore; during a drop none is
    // applied.
    if (selection && !m_dropping)
        select(*selection);
}

} // namespace kestrow
