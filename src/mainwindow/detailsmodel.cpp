/*
 * Table model of the details list: the entries of the bouquet on show, in three columns. The
 * helper m_view maps entry positions in the set to rows, and may order the rows itself
 * (ordersRows). The model follows the FileSet's about-to/done signal pairs. For an ordering view,
 * each change becomes a layout change that keeps persistent indexes on the same entry ids.
 * Otherwise, a contiguous insert or removal uses the row insert/remove signals, and a scattered
 * one becomes a layout change that remaps persistent rows by position. m_rows is the count
 * attached views see, and it changes only between these pairs.
 */
#include "mainwindow/detailsmodel.h"

#include "core/context.h"
#include "core/entrylock.h"
#include "core/fileset.h"
#include "core/plaintext.h"
#include "mainwindow/dragpayload.h"
#include "mainwindow/listcolours.h"
#include "views/bouquetdetails.h"

#include <QHash>

#include <algorithm>

namespace kestrow {

DetailsModel::DetailsModel(const Context &context, FileSet &set, QObject *parent)
    : QAbstractTableModel(parent)
    , m_context(context)
    , m_set(set)
    , m_view(context, set)
{
    // A newly shown bouquet resets with bouquetShown; a reset of the services only updates the
    // view.
    connect(&set, &FileSet::shownBouquetChanged, this, [this] { reset(true); });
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
        // With no rows, index(m_rows - 1, …) would be invalid, so nothing is emitted.
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    };
    connect(&set, &FileSet::servicesChanged, this, allRowsChanged);
    connect(&set, &FileSet::keptLocksChanged, this, allRowsChanged);
    connect(&set, &FileSet::servicesReset, this, [this] { reset(false); });
}

namespace {

// Given ascending rows without duplicates, they form one block exactly when the span equals the
// count. Example: {4,5,6} gives 6−4+1 = 3, so one block; {4,6} gives 3 ≠ 2, so not.
bool isOneBlock(const QList<int> &rows)
{
    return !rows.isEmpty() && rows.last() - rows.first() + 1 == rows.size();
}

} // namespace

void DetailsModel::reset(bool anotherBouquet)
{
    beginResetModel();
    // The row count is read between begin and end, so views ask for everything again.
    m_bouquet = m_set.shownBouquet();
    if (anotherBouquet)
        m_view.bouquetShown();
    else
        m_view.update();
    m_rows = static_cast<int>(m_set.shownEntries().size());
    endResetModel();
}

int DetailsModel::rowOf(EntryId entry) const
{
    // Returns −1 when no bouquet is on show; otherwise the entry's position goes through m_view to
    // a row.
    return m_bouquet ? m_view.rowOf(m_set.entryPosition(*m_bouquet, entry)) : -1;
}

QList<int> DetailsModel::rowsOf(const std::vector<EntryId> &entries) const
{
    const std::vector<BouquetEntry> &shown = m_set.shownEntries();
    // Builds the position map once instead of searching the entries for each id; ids not on show
    // are skipped, and the rows come back ascending.
    QHash<EntryId, int> positionOf;
    positionOf.reserve(static_cast<qsizetype>(shown.size()));
    for (size_t position = 0; position < shown.size(); ++position)
        positionOf.insert(shown[position].id, static_cast<int>(position));
    QList<int> rows;
    rows.reserve(static_cast<qsizetype>(entries.size()));
    for (const EntryId id : entries) {
        if (const auto found = positionOf.constFind(id); found != positionOf.cend())
            rows.append(m_view.rowOf(*found));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DetailsModel::sorted(DetailsSort sort)
{
    // Only a view that orders its rows is wrapped in a reordering; otherwise the call goes
    // straight to m_view.
    if (!m_view.ordersRows()) {
        m_view.sorted(sort);
        return;
    }
    beginReordering();
    m_view.sorted(sort);
    endReordering();
}

void DetailsModel::setListing(DetailsSort sort)
{
    if (!m_view.ordersRows()) {
        m_view.setListing(sort);
        return;
    }
    beginReordering();
    m_view.setListing(sort);
    endReordering();
}

void DetailsModel::beginReordering()
{
    // Records each persistent index's entry id, or an empty id where no entry is shown, before the
    // view changes. It must be followed by endReordering.
    emit layoutAboutToBeChanged();
    m_reordering = persistentIndexList();
    m_reorderingEntries.clear();
    m_reorderingEntries.reserve(static_cast<size_t>(m_reordering.size()));
    for (const QModelIndex &index : std::as_const(m_reordering)) {
        const BouquetEntry *entry = m_view.entryAt(index.row());
        m_reorderingEntries.push_back(entry ? entry->id : EntryId {});
    }
}

void DetailsModel::endReordering()
{
    const std::vector<BouquetEntry> &entries = m_set.shownEntries();
    // The row count is taken from the set again, so this also ends an insertion or removal in an
    // ordering view.
    m_rows = static_cast<int>(entries.size());
    QHash<EntryId, int> rowOfEntry;
    rowOfEntry.reserve(m_rows);
    for (size_t position = 0; position < entries.size(); ++position)
        rowOfEntry.insert(entries[position].id, m_view.rowOf(static_cast<int>(position)));
    QModelIndexList after;
    after.reserve(m_reordering.size());
    for (qsizetype i = 0; i < m_reordering.size(); ++i) {
        const int row = rowOfEntry.value(m_reorderingEntries[static_cast<size_t>(i)], -1);
        // An index whose entry is no longer shown becomes invalid.
        after.append(row >= 0 ? index(row, m_reordering.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(m_reordering, after);
    m_reordering.clear();
    m_reorderingEntries.clear();
    emit layoutChanged();
}

bool DetailsModel::isShown(BouquetId bouquet) const
{
    return m_bouquet == bouquet;
}

void DetailsModel::aboutToInsert(BouquetId bouquet, const QList<int> &rows)
{
    if (!isShown(bouquet) || rows.isEmpty())
        return;
    // Where new rows go in a list that orders its rows is known only once they are there.
    if (m_view.ordersRows()) {
        beginReordering();
        return;
    }
    // The choice is kept in m_layoutChanging so that inserted ends what was begun here.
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
    if (m_view.ordersRows()) {
        m_view.update();
        endReordering();
        return;
    }
    // The row count grows before endInsertRows, so views see the new rows.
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
    if (m_view.ordersRows()) {
        beginReordering();
        return;
    }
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
    if (m_view.ordersRows()) {
        m_view.update();
        endReordering();
        return;
    }
    // Here rows are positions before the removal.
    const int oldRows = m_rows;
    m_rows -= static_cast<int>(rows.size());
    if (!m_layoutChanging) {
        endRemoveRows();
        return;
    }
    // Removed rows map to −1, which makes their indexes invalid. Example: 5 old rows with removed
    // {1,3} map to 0, −1, 1, −1, 2.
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
    if (!isShown(bouquet))
        return;
    if (m_view.ordersRows())
        beginReordering();
    else
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DetailsModel::reordered(BouquetId bouquet, const std::vector<int> &order)
{
    if (!isShown(bouquet))
        return;
    if (m_view.ordersRows()) {
        m_view.update();
        endReordering();
        return;
    }
    // order[i] is the old position of new row i, so it is inverted. Example: {2,0,1} gives newRow
    // = {1,2,0}. Old rows not named keep −1.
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
    // The rows stay where they are, also in a list that orders its rows.
    for (const int position : rows) {
        // Positions go through m_view, because in an ordering view a row differs from its
        // position.
        const int row = m_view.rowOf(position);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

void DetailsModel::renumbered(BouquetId bouquet, qint32 from, qint32 to)
{
    if (!isShown(bouquet))
        return;
    // A scanned provider bouquet that takes a number of the program's is
    // shown in its own order from now on (and the other way round on undo).
    const auto scanned = [&bouquet](qint32 number) { return bouquet.section == Section::Provider && number >= 0; };
    if (scanned(from) != scanned(to)) {
        beginReordering();
        m_view.update();
        endReordering();
    }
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
        // Rows outside newRow, or mapped to −1, become invalid indexes.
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
    // Rows at or beyond m_rows give no data, even if the view already holds more entries.
    const BouquetEntry *shown = index.isValid() && index.row() < m_rows ? m_view.entryAt(index.row()) : nullptr;
    if (!shown)
        return {};
    const BouquetEntry &entry = *shown;
    switch (role) {
    case Qt::DisplayRole:
        return BouquetDetails::columnText(m_context, m_set, entry, static_cast<DetailsColumn>(index.column()));
    case Qt::TextAlignmentRole:
        // The Satpos column is right-aligned, as its header is.
        return static_cast<int>(
            index.column() == 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // A locked entry's colour takes precedence over the row stripe.
        if (isEntryLocked(m_set, entry))
            return ListColours::locked(m_set.info().blacklistMode);
        return ListColours::stripe(index.row());
    case Qt::ForegroundRole:
        // The kind of entry decides first; only an ordinary service with a description gets the
        // described colour.
        if (entry.kind == EntryKind::Marker)
            return ListColours::marker();
        if (entry.kind == EntryKind::RenamedService)
            return ListColours::renamed();
        if (entry.kind == EntryKind::MissingService)
            return ListColours::withoutService();
        if (!BouquetDetails::subItem(m_context, m_set, entry, BouquetDetails::SubItem::Description).isEmpty())
            return ListColours::described();
        return ListColours::text();
    case Qt::ToolTipRole:
        return PlainText::toolTip(BouquetDetails::toolTip(m_context, m_set, entry, m_showDetailsHint));
    default:
        // Roles from SubItemRole onward, one per sub-item, return that sub-item of the entry.
        if (role >= SubItemRole && role < SubItemRole + BouquetDetails::SubItemCount)
            return BouquetDetails::subItem(
                m_context, m_set, entry, static_cast<BouquetDetails::SubItem>(role - SubItemRole));
        return {};
    }
}

QVariant DetailsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const char *const captions[] = {"Service", "Type", "Satpos"};
        // Captions pass through msg; other sections give no caption.
        return section >= 0 && section < 3 ? m_context.msg(QString::fromLatin1(captions[section])) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && section == 2)
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags DetailsModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The rows of a sub-bouquet on show are read-only: they are not dragged.
    return index.isValid() && m_bouquet ? flags | Qt::ItemIsDragEnabled : flags;
}

QStringList DetailsModel::mimeTypes() const
{
    return {DragPayload::mimeType()};
}

QMimeData *DetailsModel::mimeData(const QModelIndexList &) const
{
    // The indexes are not used: the payload is made from the source alone.
    return DragPayload::make(DragSource::Details);
}

} // namespace kestrow
