#include "mainwindow/detailsmodel.h"

#include "core/bouquetdetails.h"
#include "core/entrylock.h"
#include "core/fileset.h"
#include "dialogs/plaintext.h"
#include "mainwindow/dragpayload.h"
#include "mainwindow/listcolours.h"

namespace kestrow {

DetailsModel::DetailsModel(FileSet &set, QObject *parent)
    : QAbstractTableModel(parent)
    , m_set(set)
{
    connect(&set, &FileSet::shownBouquetChanged, this, &DetailsModel::refresh);
    connect(&set, &FileSet::entriesAboutToBeInserted, this, &DetailsModel::aboutToInsert);
    connect(&set, &FileSet::entriesInserted, this, &DetailsModel::inserted);
    connect(&set, &FileSet::entriesAboutToBeRemoved, this, &DetailsModel::aboutToRemove);
    connect(&set, &FileSet::entriesRemoved, this, &DetailsModel::removed);
    connect(&set, &FileSet::entriesAboutToBeReordered, this, &DetailsModel::aboutToReorder);
    connect(&set, &FileSet::entriesReordered, this, &DetailsModel::reordered);
    connect(&set, &FileSet::entriesChanged, this, &DetailsModel::changed);
    connect(&set, &FileSet::bouquetRenumbered, this, &DetailsModel::renumbered);
    // Positions and locks of the rows come from the services and the kept lock lines.
    const auto allRowsChanged = [this] {
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    };
    connect(&set, &FileSet::servicesChanged, this, allRowsChanged);
    connect(&set, &FileSet::keptLocksChanged, this, allRowsChanged);
    connect(&set, &FileSet::servicesReset, this, &DetailsModel::refresh);
}

namespace {

bool isOneBlock(const QList<int> &rows)
{
    return !rows.isEmpty() && rows.last() - rows.first() + 1 == rows.size();
}

} // namespace

void DetailsModel::refresh()
{
    beginResetModel();
    m_bouquet = m_set.shownBouquet();
    m_rows = static_cast<int>(m_set.shownEntries().size());
    endResetModel();
}

bool DetailsModel::isShown(BouquetId bouquet) const
{
    return m_bouquet == bouquet;
}

void DetailsModel::aboutToInsert(BouquetId bouquet, const QList<int> &rows)
{
    if (!isShown(bouquet) || rows.isEmpty())
        return;
    m_layoutChanging = !isOneBlock(rows);
    if (m_layoutChanging)
        emit layoutAboutToBeChanged();
    else
        beginInsertRows({}, rows.first(), rows.last());
}

void DetailsModel::inserted(BouquetId bouquet, const QList<int> &rows)
{
    if (!isShown(bouquet) || rows.isEmpty())
        return;
    m_rows += static_cast<int>(rows.size());
    if (!m_layoutChanging) {
        endInsertRows();
        return;
    }
    // Each old row moves down by the inserted rows before its new place.
    const int oldRows = m_rows - static_cast<int>(rows.size());
    std::vector<int> newRow(static_cast<size_t>(oldRows));
    int row = 0;
    qsizetype next = 0;
    for (int old = 0; old < oldRows; ++old) {
        while (next < rows.size() && rows.at(next) == row) {
            ++row;
            ++next;
        }
        newRow[static_cast<size_t>(old)] = row++;
    }
    movePersistentRows(newRow);
    m_layoutChanging = false;
    emit layoutChanged();
}

void DetailsModel::aboutToRemove(BouquetId bouquet, const QList<int> &rows)
{
    if (!isShown(bouquet) || rows.isEmpty())
        return;
    m_layoutChanging = !isOneBlock(rows);
    if (m_layoutChanging)
        emit layoutAboutToBeChanged();
    else
        beginRemoveRows({}, rows.first(), rows.last());
}

void DetailsModel::removed(BouquetId bouquet, const QList<int> &rows)
{
    if (!isShown(bouquet) || rows.isEmpty())
        return;
    const int oldRows = m_rows;
    m_rows -= static_cast<int>(rows.size());
    if (!m_layoutChanging) {
        endRemoveRows();
        return;
    }
    std::vector<int> newRow(static_cast<size_t>(oldRows));
    int row = 0;
    qsizetype next = 0;
    for (int old = 0; old < oldRows; ++old) {
        if (next < rows.size() && rows.at(next) == old) {
            newRow[static_cast<size_t>(old)] = -1;
            ++next;
        } else {
            newRow[static_cast<size_t>(old)] = row++;
        }
    }
    movePersistentRows(newRow);
    m_layoutChanging = false;
    emit layoutChanged();
}

void DetailsModel::aboutToReorder(BouquetId bouquet)
{
    if (isShown(bouquet))
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DetailsModel::reordered(BouquetId bouquet, const std::vector<int> &order)
{
    if (!isShown(bouquet))
        return;
    std::vector<int> newRow(order.size(), -1);
    for (size_t i = 0; i < order.size(); ++i)
        newRow[static_cast<size_t>(order[i])] = static_cast<int>(i);
    movePersistentRows(newRow);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DetailsModel::changed(BouquetId bouquet, const QList<int> &rows)
{
    if (!isShown(bouquet))
        return;
    for (const int row : rows)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DetailsModel::renumbered(Section section, qint32 from, qint32 to)
{
    if (!isShown({section, from}))
        return;
    m_bouquet->number = to;
    // The number is a sub-item of every row.
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

void DetailsModel::movePersistentRows(const std::vector<int> &newRow)
{
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before) {
        const size_t row = static_cast<size_t>(old.row());
        const int moved = row < newRow.size() ? newRow[row] : -1;
        after.append(moved >= 0 ? index(moved, old.column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
}

int DetailsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DetailsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant DetailsModel::data(const QModelIndex &index, int role) const
{
    const std::vector<BouquetEntry> &entries = m_set.shownEntries();
    if (!index.isValid() || index.row() >= m_rows || index.row() >= static_cast<int>(entries.size()))
        return {};
    const BouquetEntry &entry = entries[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return entry.caption();
        case 1: return BouquetDetails::subItem(m_set, entry, BouquetDetails::TypeText);
        default: return BouquetDetails::subItem(m_set, entry, BouquetDetails::PositionText);
        }
    case Qt::TextAlignmentRole:
        return static_cast<int>(
            index.column() == 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (isEntryLocked(m_set, entry))
            return ListColours::locked(m_set.BlacklistMode);
        return ListColours::stripe(index.row());
    case Qt::ForegroundRole:
        if (entry.kind == EntryKind::Marker)
            return ListColours::marker();
        if (entry.kind == EntryKind::RenamedService)
            return ListColours::renamed();
        if (entry.kind == EntryKind::MissingService)
            return ListColours::withoutService();
        if (!BouquetDetails::subItem(m_set, entry, BouquetDetails::Description).isEmpty())
            return ListColours::described();
        return ListColours::text();
    case Qt::ToolTipRole: return PlainText::toolTip(BouquetDetails::toolTip(m_set, index.row(), m_showDetailsHint));
    default:
        if (role >= SubItemRole && role < SubItemRole + BouquetDetails::SubItemCount)
            return BouquetDetails::subItem(m_set, entry, role - SubItemRole);
        return {};
    }
}

QVariant DetailsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const char *const captions[] = {"Service", "Type", "Satpos"};
        return section >= 0 && section < 3 ? m_set.msg(QString::fromLatin1(captions[section])) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && section == 2)
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags DetailsModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
}

QStringList DetailsModel::mimeTypes() const
{
    return {DragPayload::mimeType()};
}

QMimeData *DetailsModel::mimeData(const QModelIndexList &) const
{
    return DragPayload::make(DragSource::Details);
}

} // namespace kestrow
