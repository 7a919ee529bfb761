#include "mainwindow/serviceslistview.h"

#include <QApplication>
#include <QHeaderView>

namespace kestrow {

ServicesListView::ServicesListView(QWidget *parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(true);
    header()->setMinimumSectionSize(5);
}

void ServicesListView::keyboardSearch(const QString &search)
{
    if (search.isEmpty())
        return;
    // Keys typed in quick succession extend the text.
    if (!m_lastKey.isValid() || m_lastKey.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_lastKey.start();
    m_typed += search;
    emit typedSearch(m_typed);
}

} // namespace kestrow
