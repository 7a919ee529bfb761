#pragma once

#include <QAbstractTableModel>

namespace kestrow {

class FileSet;

// The details list over the rows of the bouquet on show: columns Service,
// Type and Satpos, with every sub-item of a row reachable by role.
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

private:
    FileSet &m_set;
    int m_rows = 0;
    bool m_showDetailsHint = true;
};

} // namespace kestrow
