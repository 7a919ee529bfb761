#include "mainwindow/detailsmodel.h"

#include "core/bouquetdetails.h"
#include "core/fileset.h"
#include "dialogs/plaintext.h"
#include "mainwindow/listcolours.h"

namespace kestrow {

DetailsModel::DetailsModel(FileSet &set, QObject *parent)
    : QAbstractTableModel(parent)
    , m_set(set)
{
    connect(&set, &FileSet::shownBouquetChanged, this, &DetailsModel::refresh);
    connect(&set, &FileSet::shownRowsChanged, this, &DetailsModel::refresh);
    // Positions and locks of the rows come from the services.
    connect(&set, &FileSet::servicesChanged, this, [this] {
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    });
    connect(&set, &FileSet::servicesReset, this, &DetailsModel::refresh);
}

void DetailsModel::refresh()
{
    beginResetModel();
    m_rows = static_cast<int>(m_set.shownRows.size());
    endResetModel();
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
    if (!index.isValid() || index.row() >= m_rows || index.row() >= static_cast<int>(m_set.shownRows.size()))
        return {};
    const BouquetEntry &entry = m_set.shownRows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return BouquetDetails::caption(entry);
        case 1: return BouquetDetails::subItem(m_set, entry, BouquetDetails::TypeText);
        default: return BouquetDetails::subItem(m_set, entry, BouquetDetails::PositionText);
        }
    case Qt::TextAlignmentRole:
        return static_cast<int>(
            index.column() == 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (BouquetDetails::isLocked(m_set, entry))
            return ListColours::locked(m_set.BlacklistMode);
        return ListColours::stripe(index.row());
    case Qt::ForegroundRole:
        if (entry.T == 'm')
            return ListColours::marker();
        if (entry.T == 'r')
            return ListColours::renamed();
        if (entry.T == 's')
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

} // namespace kestrow
