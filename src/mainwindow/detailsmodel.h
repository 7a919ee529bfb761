#pragma once

#include "core/bouquetid.h"
#include "views/detailsview.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

namespace kestrow {

class Context;
class FileSet;

// The details list over the entries of the bouquet on show: columns Service,
// Type and Satpos, with every sub-item of a row reachable by role, in the
// order of its DetailsView. Edits of the bouquet come as row inserts,
// removals, moves and changes, so the selection and the scroll position
// stay; only showing another bouquet resets it.
class DetailsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // SubItemRole + i gives sub-item i of the row's layout.
    static constexpr int SubItemRole = Qt::UserRole + 100;

    DetailsModel(const Context &context, FileSet &set, QObject *parent = nullptr);

    void setShowDetailsHint(bool show) { m_showDetailsHint = show; }

    [[nodiscard]] const DetailsView &view() const { return m_view; }
    // The entry of a row, or nullptr.
    [[nodiscard]] const BouquetEntry *entryAt(int row) const { return m_view.entryAt(row); }
    // The row of an entry of the bouquet on show, or -1.
    [[nodiscard]] int rowOf(EntryId entry) const;
    // The rows of those of the entries the list shows, top to bottom.
    [[nodiscard]] QList<int> rowsOf(const std::vector<EntryId> &entries) const;
    // The list was sorted so, or (setListing) an undone or redone sort lists
    // the bouquet so again; a bouquet the list orders moves its rows.
    void sorted(DetailsSort sort);
    void setListing(DetailsSort sort);
    // The options were read again.
    void forgetSort() { m_view.forgetSort(); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Rows are dragged onto bouquets; the drag names this list, the rows are its selection.
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    [[nodiscard]] QStringList mimeTypes() const override;
    [[nodiscard]] QMimeData *mimeData(const QModelIndexList &indexes) const override;

private:
    // Another bouquet came on show, or the set was read anew.
    void reset(bool anotherBouquet);
    [[nodiscard]] bool isShown(BouquetId bouquet) const;
    void aboutToInsert(BouquetId bouquet, const QList<int> &rows);
    void inserted(BouquetId bouquet, const QList<int> &rows);
    void aboutToRemove(BouquetId bouquet, const QList<int> &rows);
    void removed(BouquetId bouquet, const QList<int> &rows);
    void aboutToReorder(BouquetId bouquet);
    void reordered(BouquetId bouquet, const std::vector<int> &order);
    void changed(BouquetId bouquet, const QList<int> &rows);
    void renumbered(BouquetId bouquet, qint32 from, qint32 to);
    // Moves the persistent indexes: newRow[old] is the row of old row `old`, -1 when it went.
    void movePersistentRows(const std::vector<int> &newRow);
    // A change of a list that orders its rows itself: its rows are made
    // again, and the persistent indexes follow their entries.
    void beginReordering();
    void endReordering();

    const Context &m_context;
    FileSet &m_set;
    DetailsView m_view;
    // The bouquet the rows belong to; row inserts and removals of others pass by.
    std::optional<BouquetId> m_bouquet;
    int m_rows = 0;
    // An edit of rows that are not one block is shown as a layout change.
    bool m_layoutChanging = false;
    // While a list that orders its rows changes: the persistent indexes and
    // the entries they stood for.
    QModelIndexList m_reordering;
    std::vector<EntryId> m_reorderingEntries;
    bool m_showDetailsHint = true;
};

} // namespace kestrow
