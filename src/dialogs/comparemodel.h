#pragma once

#include "exchange/setcomparison.h"

#include <QAbstractTableModel>

#include <vector>

namespace kestrow {

class Context;
class FileSet;

// The rows of a comparison for the difference list: one checkable row per
// difference, its cells from the service it shows, coloured by action.
class CompareModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        ServiceName,
        Package,
        Type,
        Number,
        Satpos,
        Frequency,
        Pol,
        SymbolRate,
        Fec,
        Sid,
        Tsid,
        Nid,
        Namespace,
        Video,
        Audio,
        Pcr,
        Ac3,
        Action,
        OldNameAndPackage,
        ColumnCount
    };

    CompareModel(const Context &context, const FileSet &loaded, const FileSet &other, QObject *parent = nullptr);

    // Shows these differences, sorted on the service name.
    void setDifferences(std::vector<SetComparison::Difference> differences);
    // The differences in the order shown.
    [[nodiscard]] const std::vector<SetComparison::Difference> &differences() const { return m_differences; }

    void setAllChecked(bool checked);
    void toggle(const QModelIndexList &rows);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // Sorts ascending on the column whatever the order asked: names, package,
    // type, namespace, action and old name as text without regard to case,
    // the position by its number, the rest as numbers.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    [[nodiscard]] const Service &serviceOf(const SetComparison::Difference &difference) const;
    [[nodiscard]] QString text(const SetComparison::Difference &difference, int column) const;
    [[nodiscard]] qint64 number(const SetComparison::Difference &difference, int column) const;

    const Context &m_context;
    const FileSet &m_loaded;
    const FileSet &m_other;
    std::vector<SetComparison::Difference> m_differences;
};

} // namespace kestrow
