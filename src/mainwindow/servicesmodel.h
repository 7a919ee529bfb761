#pragma once

#include "core/serviceid.h"
#include "views/servicesviewlistener.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace kestrow {

class Context;
class FileSet;
class ServicesView;

// The services list over the set: one row per service the view shows, in
// its order, produced when the list asks for it. Holds no copy of the data;
// it announces the view's row changes as they happen, so the list keeps its
// selection, current row and scroll position through every edit.
class ServicesModel : public QAbstractTableModel, private ServicesViewListener
{
    Q_OBJECT

public:
    // The service number of a row, whatever columns are shown.
    static constexpr int ServiceIdRole = Qt::UserRole + 1;
    // The service a row shows (none for an invalid index).
    [[nodiscard]] static ServiceId serviceIdAt(const QModelIndex &index)
    {
        return ServiceId(index.data(ServiceIdRole).toInt());
    }

    ServicesModel(const Context &context, FileSet &set, ServicesView &view, QObject *parent = nullptr);
    ~ServicesModel() override;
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
    void beginInsert(int first, int last) override;
    void endInsert() override;
    void beginRemove(int first, int last) override;
    void endRemove() override;
    void beginMove(int row, int destination) override;
    void endMove() override;
    void beginReorder() override;
    void endReorder(const std::vector<int> &newRowOf) override;
    void rowsChanged(int first, int last) override;
    void beginReset() override;
    void endReset() override;

    const Context &m_context;
    FileSet &m_set;
    ServicesView &m_view;
    bool m_showDetailsHint = true;
};

} // namespace kestrow
