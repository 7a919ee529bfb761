#pragma once

#include <QAbstractTableModel>

namespace kestrow {

class FileSet;
class ServicesView;

// The services list over the set: one row per service the view shows, in
// its order, produced when the list asks for it. Holds no copy of the data;
// it only remembers the row count between refreshes so the list and the
// table can never disagree while a command fills the table.
class ServicesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The service number of a row, whatever columns are shown.
    static constexpr int AceNrRole = Qt::UserRole + 1;

    ServicesModel(FileSet &set, ServicesView &view, QObject *parent = nullptr);

    // Takes the rows of the view again (filter, order or records changed).
    void refresh();
    void setShowDetailsHint(bool show) { m_showDetailsHint = show; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    FileSet &m_set;
    ServicesView &m_view;
    int m_rows = 0;
    bool m_showDetailsHint = true;
};

} // namespace kestrow
