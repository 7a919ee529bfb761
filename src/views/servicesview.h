#pragma once

#include "core/servicetable.h"
#include "views/servicecolumn.h"
#include "views/servicesortkeys.h"
#include "views/servicetypefilter.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <string_view>
#include <vector>

namespace kestrow {

class Context;
class FileSet;
class ServicesViewListener;

// The services list as the window shows it: the filter of the three filter
// controls, the column the list is sorted by and the search; the texts of
// its columns are ServiceColumns'. It keeps its own rows (the record
// positions of the services that pass the filter, in list order) and
// follows the set's service events row by row, telling its listener how the
// rows change. The set never hears of it.
class ServicesView
{
public:
    ServicesView(const Context &context, FileSet &set);
    ~ServicesView();
    ServicesView(const ServicesView &) = delete;
    ServicesView &operator=(const ServicesView &) = delete;

    // The listener (an item model) or nullptr; the view does not own it.
    void setListener(ServicesViewListener *listener) { m_listener = listener; }

    // The three filter controls; an empty satellite text or package means no
    // part for it.
    void setFilter(ServiceTypeFilter type, const QString &satellite, const QString &package);
    [[nodiscard]] ServiceTypeFilter typeFilter() const { return m_typeFilter; }
    [[nodiscard]] const QString &satellite() const { return m_satellite; }
    [[nodiscard]] const QString &package() const { return m_package; }
    // Applies the current filter again (after the positions were renamed).
    void reapplyFilter();

    // Orders the list by a column, always ascending; the name is the second
    // key when useServiceName is set.
    void sortByColumn(ServiceColumn column, bool useServiceName);
    // Orders the list by these fields, texts without regard to case; equal
    // services stay in the order of the set.
    void setOrdering(const QList<ServiceField> &fields);
    [[nodiscard]] const QList<ServiceField> &ordering() const { return m_fields; }

    // The record positions of the services in list order.
    [[nodiscard]] const std::vector<int> &rows() const;
    [[nodiscard]] int rowCount() const { return static_cast<int>(m_rows.size()); }
    // The service of a list row, or nullptr when the row is out of range.
    [[nodiscard]] const Service *serviceAt(int row) const;
    // The services in list order: those the filter lets through, or all of
    // them as the list would show them without its filter.
    [[nodiscard]] QList<ServiceId> servicesInOrder(bool filtered) const;
    // The list row that shows the service with this number, or -1.
    [[nodiscard]] int rowOfService(ServiceId serviceId) const;
    // The texts of the satellite drop-down: every satellite of the set,
    // sorted and without duplicates, whatever the filter.
    [[nodiscard]] QStringList satelliteNames() const;
    // The services of the rows, in list order, whose satellite text is
    // `satellite`: what "Delete Satellite" deletes.
    [[nodiscard]] QList<ServiceId> servicesOfSatellite(const QString &satellite) const;

    // First row at or after `from` that contains the text without regard to
    // case; with allColumns every column counts, otherwise the first seven.
    [[nodiscard]] int find(const QString &text, int from, bool allColumns) const;
    // First row whose name begins with the text (typing in the list).
    [[nodiscard]] int findByNameStart(const QString &text) const;

    // The search command. Asks for the argument through the context's Ui when
    // it is new or empty; returns the row to select, -1 when nothing matched
    // (after telling so), or SearchCancelled when the user cancelled the question.
    static constexpr int SearchCancelled = -2;
    [[nodiscard]] int search(bool repeat, int selectedRow, bool allColumns);
    [[nodiscard]] const QString &searchText() const { return m_searchText; }

    // After the services came or the order or filter changed, only the rows of
    // the first screen are in order at once; the rest are put in order in
    // slices from the event loop, or at once when anything needs them.
    static constexpr int FirstScreenRows = 256;
    [[nodiscard]] bool orderPending() const { return m_orderPending; }
    // Puts the rest of the rows in order now.
    void finishOrder() const;

private:
    [[nodiscard]] bool rowContains(const Service &service, const QString &text, bool allColumns) const;
    [[nodiscard]] bool passes(const Service &service) const;
    [[nodiscard]] int rowOfPosition(int position) const;
    void makeFilter();
    // Keys, shown marks and rows made afresh from the set.
    void rebuild();
    void rebuildRows();
    void startOrderSlices();
    // One slice of putting the rows in order, or all that is left.
    void orderSlice(size_t budget) const;
    // Puts the positions (in list order, none of them in the list) into the rows.
    void insertRows(const std::vector<int> &positions);
    // Takes out the rows marked by a position of -1.
    void removeMarkedRows();
    // The rows put in order again after many keys changed.
    void resortRows();
    void onInserted(const QList<ServiceId> &ids);
    void onRemoved(const QList<ServiceId> &ids);
    void onChanged(const QList<ServiceId> &ids);
    // Moves a row whose key changed to its place in the order.
    void moveRow(int row);

    const Context &m_context;
    FileSet &m_set;
    ServicesViewListener *m_listener = nullptr;
    QList<QMetaObject::Connection> m_connections;
    ServiceTypeFilter m_typeFilter = ServiceTypeFilter::All;
    QString m_satellite;
    QString m_package;
    QString m_searchText;
    std::function<bool(const Service &)> m_filter;
    QList<ServiceField> m_fields;
    ServiceSortKeys m_keys;
    // Per record position: the service's id and whether it is in the rows.
    std::vector<ServiceId> m_ids;
    std::vector<char> m_shown;
    // The rows are put in order lazily, so the readers of the order are
    // const: only the order of rows already counted changes behind them.
    mutable std::vector<int> m_rows;
    // Every record position in list order, whatever the filter; kept while
    // no service comes, goes or moves.
    mutable std::vector<int> m_order;
    mutable bool m_orderValid = false;
    // While the order is pending, the rows before m_sortedRows are in their
    // final order; those after it are sorted in runs of m_runLength rows
    // (none yet while it is 0), the next run to sort or pair to merge
    // starting at m_mergeFrom.
    mutable bool m_orderPending = false;
    mutable size_t m_sortedRows = 0;
    mutable size_t m_runLength = 0;
    mutable size_t m_mergeFrom = 0;
    QTimer m_orderTimer;
};

} // namespace kestrow
