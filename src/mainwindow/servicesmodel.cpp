#include "mainwindow/servicesmodel.h"

#include "core/fileset.h"
#include "core/servicesview.h"
#include "dialogs/plaintext.h"
#include "mainwindow/listcolours.h"

namespace kestrow {

ServicesModel::ServicesModel(FileSet &set, ServicesView &view, QObject *parent)
    : QAbstractTableModel(parent)
    , m_set(set)
    , m_view(view)
{
    connect(&set, &FileSet::servicesReset, this, &ServicesModel::refresh);
    connect(&set, &FileSet::servicesChanged, this, &ServicesModel::refresh);
}

void ServicesModel::refresh()
{
    beginResetModel();
    m_rows = m_view.rowCount();
    endResetModel();
}

int ServicesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ServicesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ServicesView::ColumnCount;
}

QVariant ServicesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const Service *service = m_view.serviceAt(index.row());
    if (!service)
        return {};
    switch (role) {
    case Qt::DisplayRole: return ServicesView::columnText(m_set, *service, index.column());
    case Qt::TextAlignmentRole: return static_cast<int>(ServicesView::columnAlignment(index.column()));
    case Qt::BackgroundRole:
        if (service->servLock == 1)
            return ListColours::locked(m_set.BlacklistMode);
        if (service->servNew)
            return ListColours::newService();
        return ListColours::stripe(index.row());
    case Qt::ForegroundRole: return ListColours::text();
    case Qt::ToolTipRole:
        return m_showDetailsHint ? PlainText::toolTip(ServicesView::toolTip(m_set, *service)) : QVariant();
    case AceNrRole: return service->servAceNr;
    default: return {};
    }
}

QVariant ServicesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return m_set.msg(ServicesView::columnCaption(section));
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(ServicesView::columnAlignment(section));
    return {};
}

} // namespace kestrow
