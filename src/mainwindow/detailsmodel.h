#pragma once

#include "core/bouquetid.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

namespace kestrow {

class FileSet;

// The details list over the entries of the bouquet on show: columns Service,
// Type and Satpos, with every sub-item of a row reachable by role. Edits of
// the bouquet come as row inserts, removals, moves and changes, so the
// selection and the scroll position stay; only showing another bouquet
// resets it.
class DetailsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // SubItemRole + i gives sub-item i of the row's layout.
    static constexpr int SubItemRole = Qt::UserRole + 100;

    explicit DetailsModel(FileSet &set, QObject *parent = nullptr);

    void refresh();
    void setShowDetailsHint(bool show) { m_showDetailsHint = show; }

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
    [[nodiscard]] bool isShown(BouquetId bouquet) const;
    void aboutToInsert(BouquetId bouquet, const QList<int> &rows);
    void inserted(BouquetId bouquet, const QList<int> &rows);
    void aboutToRemove(BouquetId bouquet, const QList<int> &rows);
    void removed(BouquetId bouquet, const QList<int> &rows);
    void aboutToReorder(BouquetId bouquet);
    void reordered(BouquetId bouquet, const std::vector<int> &order);
    void changed(BouquetId bouquet, const QList<int> &rows);
    void renumbered(Section section, qint32 from, qint32 to);
    // Moves the persistent indexes: newRow[old] is the row of old row `old`, -1 when it went.
    void movePersistentRows(const std::vector<int> &newRow);

    FileSet &m_set;
    // The bouquet the rows belong to; row inserts and removals of others pass by.
    std::optional<BouquetId> m_bouquet;
    int m_rows = 0;
    // An edit of rows that are not one block is shown as a layout change.
    bool m_layoutChanging = false;
    bool m_showDetailsHint = true;
};

} // namespace kestrow
