/*
 * Keeps one column of a tree view as wide as the viewport leaves after the other visible columns,
 * and never narrower than m_width. fill does the work: it runs on viewport resizes through the
 * event filter, on any header section resize and on setWidth. m_filling keeps its own resize from
 * being taken for the user's.
 */
#include "mainwindow/fillingcolumn.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace kestrow {

FillingColumn::FillingColumn(QTreeView *view, int column, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_column(column)
    , m_width(view->columnWidth(column))
{
    // Turned off so the header's stretch does not compete with fill for the spare width.
    view->header()->setStretchLastSection(false);
    view->viewport()->installEventFilter(this);
    connect(view->header(), &QHeaderView::sectionResized, this, &FillingColumn::sectionResized);
}

void FillingColumn::setWidth(int width)
{
    m_width = width;
    fill();
}

bool FillingColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fill();
    return QObject::eventFilter(watched, event);
}

void FillingColumn::sectionResized(int section, int, int newSize)
{
    if (m_filling)
        return;
    // The user's own width for the column; another column's new width
    // leaves it more or less to spare.
    if (section == m_column)
        m_width = newSize;
    fill();
}

void FillingColumn::fill()
{
    const QHeaderView *header = m_view->header();
    int others = 0;
    // Hidden sections take no room and are skipped.
    for (int section = 0; section < header->count(); ++section) {
        if (section != m_column && !header->isSectionHidden(section))
            others += header->sectionSize(section);
    }
    // With a viewport of 800, others at 500 and m_width 200, this gives 300. With a viewport of
    // 600 it gives 200, and the columns overrun the viewport.
    const int wanted = std::max(m_width, m_view->viewport()->width() - others);
    // Skipping an unchanged width avoids another sectionResized call.
    if (wanted == header->sectionSize(m_column))
        return;
    m_filling = true;
    m_view->setColumnWidth(m_column, wanted);
    m_filling = false;
}

} // namespace kestrow
