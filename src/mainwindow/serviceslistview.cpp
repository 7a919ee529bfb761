/*
 * A flat, row-selecting, read-only tree view for the services with two behaviours changed.
 * Type-ahead is gathered into a text and sent out through typedSearch instead of moving the
 * current item. During a drag, the selected rows are drawn with only the name column highlighted.
 */
#include "mainwindow/serviceslistview.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>

namespace kestrow {

ServicesListView::ServicesListView(QWidget *parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected with Shift and Ctrl, which the selection helpers expect.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(true);
    // Columns can be narrowed down to 5 pixels.
    header()->setMinimumSectionSize(5);
}

void ServicesListView::keyboardSearch(const QString &search)
{
    // An empty search is ignored and does not reset the gathered text.
    if (search.isEmpty())
        return;
    // Keys typed in quick succession extend the text.
    if (!m_lastKey.isValid() || m_lastKey.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    // m_lastKey is invalid before the first key, so the first key always starts a new text.
    m_lastKey.start();
    m_typed += search;
    // The whole text so far goes out: typing a then r quickly emits a, then ar.
    emit typedSearch(m_typed);
}

void ServicesListView::startDrag(Qt::DropActions supportedActions)
{
    // The base startDrag returns only when the drag ends, so the flag covers the whole drag. Both
    // updates repaint the rows in and out of the drag look.
    m_dragging = true;
    viewport()->update();
    QTreeView::startDrag(supportedActions);
    m_dragging = false;
    viewport()->update();
}

void ServicesListView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
    // Outside a drag, or on an unselected row, the base drawing stands.
    if (!m_dragging || !selectionModel()->isSelected(index))
        return;
    // Every column but the name is drawn again as if it were not selected.
    for (int column = 1; column < header()->count(); ++column) {
        if (isColumnHidden(column))
            continue;
        const QModelIndex cell = index.siblingAtColumn(column);
        QStyleOptionViewItem cellOption = option;
        cellOption.rect
            = QRect(columnViewportPosition(column), option.rect.y(), columnWidth(column), option.rect.height());
        cellOption.state &= ~QStyle::State_Selected;
        // The base colour is filled first so the selection colour does not show through the cell.
        painter->fillRect(cellOption.rect, palette().base());
        itemDelegateForIndex(cell)->paint(painter, cellOption, cell);
    }
}

} // namespace kestrow
