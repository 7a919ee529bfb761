#pragma once

#include "exchange/satcodxentry.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace kestrow {

// The SatcoDX entries on show in the import dialog, one row each with a
// check mark of its own. The entries keep the marks the user gave them on
// purpose (`checked`), so that a row hidden and shown again gets its mark back.
class SatcoDXListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        SatelliteName,
        Position,
        ServiceName,
        Type,
        Frequency,
        Polarisation,
        SymbolRate,
        Sid,
        Tsid,
        Nid,
        Fec,
        NameInSet,
        VideoPid,
        AudioPid,
        PcrPid,
        Language,
        Namespace,
        Sequence,
        Package,
        ColumnCount
    };
    enum class Show { All, New, Known };

    // The column captions as the program writes them, before translation.
    static const QStringList Captions;

    explicit SatcoDXListModel(std::vector<SatcoDXEntry> &entries, QObject *parent = nullptr);

    void setCaptions(const QStringList &captions);
    // Lists the entries the choice shows, in the order of the sort column.
    // A row is checked as its entry was marked, or else when the set does
    // not have the service.
    void fill(Show show);
    // Orders the rows ascending on a column; rows listed later follow the same order.
    void sortBy(int column);
    [[nodiscard]] int sortColumn() const { return m_sortColumn; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    // A click in a check box marks only the row.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    [[nodiscard]] const SatcoDXEntry &entryAt(int row) const;
    [[nodiscard]] bool isChecked(int row) const { return m_rows[static_cast<size_t>(row)].checked; }
    // Marks the row only; its entry keeps what the user gave it.
    void setChecked(int row, bool checked);
    // Turns the marks of these rows over, then gives every row's mark to the
    // first entry of the row's service.
    void toggle(const QList<int> &rows);
    // Every entry, shown or not, and every row.
    void checkAll(bool checked);
    // The package names of the entries have changed.
    void packagesChanged();
    // The entries of the checked rows, in the order shown.
    [[nodiscard]] std::vector<SatcoDXEntry> checkedEntries() const;

private:
    struct Row
    {
        int entry;
        bool checked;
    };
    [[nodiscard]] QString text(const SatcoDXEntry &entry, int column) const;
    void sortRows();

    std::vector<SatcoDXEntry> &m_entries;
    std::vector<Row> m_rows;
    // For each entry, the first entry of its service.
    std::vector<int> m_firstOfService;
    QStringList m_captions = Captions;
    int m_sortColumn = SatelliteName;
};

} // namespace kestrow
