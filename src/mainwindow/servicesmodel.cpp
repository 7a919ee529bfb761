/*
 * Serves the services list as a flat table whose rows are read from the ServicesView on each
 * request, so the model stores only references to the context, the set and the view. The
 * constructor makes the model the view's listener, and the view's insert, remove, move, reorder,
 * change and reset callbacks become the matching Qt begin/end notifications. Cell text, alignment
 * and tooltips come from ServiceColumns; colours come from ListColours. Dragging yields a payload
 * that names the services list as its source.
 */
#include "mainwindow/servicesmodel.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/plaintext.h"
#include "mainwindow/dragpayload.h"
#include "mainwindow/listcolours.h"
#include "views/servicecolumns.h"
#include "views/servicesview.h"

namespace kestrow {

ServicesModel::ServicesModel(const Context &context, FileSet &set, ServicesView &view, QObject *parent)
    : QAbstractTableModel(parent)
    , m_context(context)
    , m_set(set)
    , m_view(view)
{
    // From here on the view calls the begin/end methods below around each edit it makes, so rows
    // must not be read from the view between a begin and its end.
    m_view.setListener(this);
}

ServicesModel::~ServicesModel()
{
    // Clears the listener so the view never calls into a model that is being destroyed.
    m_view.setListener(nullptr);
}

int ServicesModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows, and any valid parent has none.
    return parent.isValid() ? 0 : m_view.rowCount();
}

int ServicesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ServiceColumns::Count;
}

QVariant ServicesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Service *service = m_view.serviceAt(index.row());
    // A row the view can no longer map to a service gives an empty value for every role.
    if (!service)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const auto column = static_cast<ServiceColumn>(index.column());
        const QString text = ServiceColumns::text(m_set, *service, column);
        // The words the program puts in a cell are shown in the user's language.
        const bool word
            = column == ServiceColumn::TypeText || (column == ServiceColumn::Satellite && service->delivery != 's');
        return word ? m_context.msg(text) : text;
    }
    case Qt::TextAlignmentRole:
        return static_cast<int>(ServiceColumns::alignment(static_cast<ServiceColumn>(index.column())));
    case Qt::BackgroundRole:
        // The first matching case wins: a lock of 1 beats the new flag, and the new flag beats the
        // alternating stripe.
        if (service->lock == 1)
            return ListColours::locked(m_set.info().blacklistMode);
        if (service->isNew)
            return ListColours::newService();
        return ListColours::stripe(index.row());
    case Qt::ForegroundRole: return ListColours::text();
    case Qt::ToolTipRole:
        // Tooltips are given only while setShowDetailsHint has left the hint on.
        return m_showDetailsHint ? PlainText::toolTip(ServiceColumns::toolTip(m_context, *service)) : QVariant();
    case ServiceIdRole: return service->id.value();
    default: return {};
    }
}

QVariant ServicesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ServiceColumns::Count)
        return {};
    const auto column = static_cast<ServiceColumn>(section);
    if (role == Qt::DisplayRole)
        return m_context.msg(ServiceColumns::caption(column));
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(ServiceColumns::alignment(column));
    return {};
}

void ServicesModel::beginInsert(int first, int last)
{
    beginInsertRows({}, first, last);
}

void ServicesModel::endInsert()
{
    endInsertRows();
}

void ServicesModel::beginRemove(int first, int last)
{
    beginRemoveRows({}, first, last);
}

void ServicesModel::endRemove()
{
    endRemoveRows();
}

void ServicesModel::beginMove(int row, int destination)
{
    // Moves exactly one row; as in Qt, destination is the row it will stand before, counted before
    // the move.
    beginMoveRows({}, row, row, {}, destination);
}

void ServicesModel::endMove()
{
    endMoveRows();
}

void ServicesModel::beginReorder()
{
    emit QAbstractTableModel::layoutAboutToBeChanged();
}

// newRowOf maps each old row to its new row. A persistent index past the end of the vector, or
// mapped to a negative row, becomes invalid. Example: with newRowOf {2, 0, 1}, a persistent index
// at row 0, column 3 moves to row 2, column 3.
void ServicesModel::endReorder(const std::vector<int> &newRowOf)
{
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &index : from) {
        const int row
            = index.row() < static_cast<int>(newRowOf.size()) ? newRowOf[static_cast<size_t>(index.row())] : -1;
        to.append(row >= 0 ? createIndex(row, index.column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit QAbstractTableModel::layoutChanged();
}

void ServicesModel::rowsChanged(int first, int last)
{
    // Marks every column of the rows first to last as changed.
    emit dataChanged(index(first, 0), index(last, ServiceColumns::Count - 1));
}

void ServicesModel::beginReset()
{
    beginResetModel();
}

void ServicesModel::endReset()
{
    endResetModel();
}

Qt::ItemFlags ServicesModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only real cells can be dragged; the root keeps the base flags.
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
}

QStringList ServicesModel::mimeTypes() const
{
    return {DragPayload::mimeType()};
}

QMimeData *ServicesModel::mimeData(const QModelIndexList &) const
{
    // The indexes are not read: the payload names only the source list.
    return DragPayload::make(DragSource::Services);
}

} // namespace kestrow
