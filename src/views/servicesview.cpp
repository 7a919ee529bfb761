/*
 * Keeps the rows of the services list: the table positions that pass the current filter, in the
 * order of the sort keys, and tells a listener of each change as an insert, remove, move, row
 * change or reset. A rebuild copies the ids, builds the keys and picks the rows. Only the first
 * screen is sorted at once; the rest is finished in slices from a zero-length timer, and calls
 * that need the whole order finish it on the spot. Inserts, removals and changes in the set are
 * applied in place by binary search in the finished order, with a rebuild when the table's size or
 * ids disagree with the view. m_ids, m_shown and the keys are indexed by table position, and
 * m_rows holds positions in display order.
 */
#include "views/servicesview.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/numbers.h"
#include "core/ui.h"
#include "views/servicecolumns.h"
#include "views/servicesviewlistener.h"

#include <QAbstractEventDispatcher>
#include <QSet>

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_set>

namespace kestrow {

namespace {

// More separate row ranges than this are announced as one change of layout.
constexpr size_t MaxRanges = 16;

// Rows past the first screen are sorted in runs of this many, then merged;
// one slice from the event loop handles about SliceRows rows (a few
// milliseconds), the last merges one whole pair each.
constexpr size_t RunRows = 4096;
// Together with RunRows: a slice sorts runs or merges pairs until this much work is done, and a
// pass that ends mid-slice carries on at once with doubled runs.
constexpr size_t SliceRows = 8192;

// Groups ascending rows into runs of neighbours: (first, last) pairs.
std::vector<std::pair<int, int>> rangesOf(const std::vector<int> &rows)
{
    // Example: rows 3, 4, 5, 9 give (3, 5) and (9, 9); the rows must be ascending, as any row that
    // does not follow the last run's end starts a new run.
    std::vector<std::pair<int, int>> ranges;
    for (const int row : rows) {
        if (!ranges.empty() && ranges.back().second + 1 == row)
            ranges.back().second = row;
        else
            ranges.emplace_back(row, row);
    }
    return ranges;
}

// The ordering a new view starts with; NameOrder replaces it when the set is reset while its table
// is empty.
const QList<ServiceField> KeyOrder {
    ServiceField::SID, ServiceField::Uniq, ServiceField::TSID, ServiceField::NID, ServiceField::Type};
const QList<ServiceField> NameOrder {ServiceField::CleanName, ServiceField::Package};

} // namespace

ServicesView::ServicesView(const Context &context, FileSet &set)
    : m_context(context)
    , m_set(set)
    , m_fields(KeyOrder)
{
    // Each timeout runs one slice and starts the timer again while rows are still out of order, so
    // the event loop can paint and handle input between slices; the timer is the context object,
    // so the connection ends with it.
    m_orderTimer.setSingleShot(true);
    QObject::connect(&m_orderTimer, &QTimer::timeout, &m_orderTimer, [this] {
        orderSlice(SliceRows);
        if (orderPending())
            m_orderTimer.start(0);
    });
    // These connections have no context object and capture this, so they are kept and cut in the
    // destructor; otherwise the set could still call into a destroyed view.
    m_connections.append(QObject::connect(&set, &FileSet::servicesReset, [this] {
        // An opened set is listed by name; one refilled in place keeps its order.
        if (m_set.services().isEmpty())
            m_fields = NameOrder;
        rebuild();
    }));
    m_connections.append(
        QObject::connect(&set, &FileSet::servicesInserted, [this](const QList<ServiceId> &ids) { onInserted(ids); }));
    m_connections.append(
        QObject::connect(&set, &FileSet::servicesRemoved, [this](const QList<ServiceId> &ids) { onRemoved(ids); }));
    m_connections.append(
        QObject::connect(&set, &FileSet::servicesChanged, [this](const QList<ServiceId> &ids) { onChanged(ids); }));
    rebuild();
}

ServicesView::~ServicesView()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

void ServicesView::setFilter(ServiceTypeFilter type, const QString &satellite, const QString &package)
{
    m_typeFilter = type;
    m_satellite = satellite;
    // A package text of blanks only is no filter; any other text is taken as typed.
    m_package = package.trimmed().isEmpty() ? QString() : package;
    reapplyFilter();
}

void ServicesView::reapplyFilter()
{
    // Whether a filter existed before it is remade, used below to skip work when neither the old
    // nor the new one filters.
    const bool wasFiltered = static_cast<bool>(m_filter);
    makeFilter();
    // A table whose size differs from the view's ids means the view has missed a change, so
    // everything is rebuilt.
    if (m_ids.size() != static_cast<size_t>(m_set.services().size())) {
        rebuild();
        return;
    }
    // No filter before and after (an opened set gets its filters reset):
    // every service is listed already, and an order still being finished
    // is not started again.
    if (!wasFiltered && !m_filter)
        return;
    // The rows are picked again under one reset, from the kept order if it is valid, otherwise
    // sorted anew; then the slices start after the reset ends.
    if (m_listener)
        m_listener->beginReset();
    rebuildRows();
    if (m_listener)
        m_listener->endReset();
    startOrderSlices();
}

void ServicesView::makeFilter()
{
    const ServiceTypeFilter type = m_typeFilter;
    bool satelliteFilter = false;
    // The position number services must have; positionKnown stays false when the text matches no
    // name and is no decimal number.
    qint32 position = 0;
    bool positionKnown = false;
    if (!m_satellite.isEmpty()) {
        satelliteFilter = true;
        // The first position in number order with this name; a satellite
        // without a name is listed by its number.
        const std::vector<int> positions = [this] {
            std::vector<int> rows(static_cast<size_t>(m_set.positions().size()));
            for (int i = 0; i < m_set.positions().size(); ++i)
                rows[static_cast<size_t>(i)] = i;
            // A stable sort of row indexes by position number, so among rows that share a name the
            // lowest number wins, and among equal numbers the earlier row.
            std::stable_sort(rows.begin(), rows.end(),
                [this](int a, int b) { return m_set.positions().at(a).position < m_set.positions().at(b).position; });
            return rows;
        }();
        for (const int row : positions) {
            if (m_set.positions().at(row).name == m_satellite) {
                position = m_set.positions().at(row).position;
                positionKnown = true;
                break;
            }
        }
        if (!positionKnown) {
            // Only reached when no position carries this name; a decimal text then filters by that
            // number directly.
            if (const auto number = numbers::parseDecimal(QStringView(m_satellite))) {
                position = *number;
                positionKnown = true;
            }
        }
    }
    const QString package = m_package;
    // No filter is stored when nothing restricts the list, so passes() takes every service without
    // a call.
    if (type == ServiceTypeFilter::All && !satelliteFilter && package.isEmpty()) {
        m_filter = {};
        return;
    }
    const FileSet &set = m_set;
    // The settings are copied into the closure, so later calls to setFilter do not change it until
    // makeFilter runs again; the set is held by reference.
    m_filter = [=, &set](const Service &service) {
        // The type text is looked up only when the type filter needs it.
        const QString typeText = type == ServiceTypeFilter::All ? QString() : set.serviceTypeText(service.type);
        switch (type) {
        case ServiceTypeFilter::Tv:
            if (typeText != QLatin1String("TV"))
                return false;
            break;
        case ServiceTypeFilter::Radio:
            if (typeText != QLatin1String("Radio"))
                return false;
            break;
        case ServiceTypeFilter::TvAndRadio:
            if (typeText != QLatin1String("TV") && typeText != QLatin1String("Radio"))
                return false;
            break;
        // Data is every type text other than TV and Radio, the empty one included.
        case ServiceTypeFilter::Data:
            if (typeText == QLatin1String("TV") || typeText == QLatin1String("Radio"))
                return false;
            break;
        case ServiceTypeFilter::All: break;
        }
        // A satellite name that names no position and is no number matches nothing.
        if (satelliteFilter && (!positionKnown || service.position != position))
            return false;
        // The package is matched as a case-insensitive prefix of the service's package decoded
        // from UTF-8.
        if (!package.isEmpty() && !QString::fromUtf8(service.package()).startsWith(package, Qt::CaseInsensitive))
            return false;
        return true;
    };
}

bool ServicesView::passes(const Service &service) const
{
    return !m_filter || m_filter(service);
}

void ServicesView::sortByColumn(ServiceColumn column, bool useServiceName)
{
    setOrdering(ServiceColumns::ordering(column, useServiceName));
}

// A new ordering rebuilds the keys and rows from scratch, even when the fields are the same as
// before.
void ServicesView::setOrdering(const QList<ServiceField> &fields)
{
    m_fields = fields;
    rebuild();
}

void ServicesView::rebuild()
{
    if (m_listener)
        m_listener->beginReset();
    // The ids are copied in table order, so index i of m_ids, m_shown and the keys names table
    // position i.
    const ServiceTable &table = m_set.services();
    const auto count = static_cast<size_t>(table.size());
    m_ids.resize(count);
    for (size_t at = 0; at < count; ++at)
        m_ids[at] = table.at(static_cast<int>(at)).id;
    // The kept full order belongs to the old keys and is dropped before they are built again.
    m_orderValid = false;
    m_keys.build(m_set, m_fields);
    rebuildRows();
    if (m_listener)
        m_listener->endReset();
    // Slices start only after endReset, so the listener has taken the new rows first.
    startOrderSlices();
}

void ServicesView::rebuildRows()
{
    // Every service is kept in order, so a change of the filter only picks
    // rows from that order (the order of a subset is the subset of the
    // order); it is sorted again only after services came, went or moved.
    const ServiceTable &table = m_set.services();
    // m_shown is 1 for each position that has a row; it is rebuilt with the rows and read later to
    // skip searches for hidden services.
    m_shown.assign(m_ids.size(), 0);
    m_rows.clear();
    m_rows.reserve(m_ids.size());
    m_orderPending = false;
    // Slices of an earlier order are stopped, as m_rows is refilled below.
    m_orderTimer.stop();
    if (m_orderValid) {
        for (const int position : m_order) {
            if (passes(table.at(position))) {
                m_shown[static_cast<size_t>(position)] = 1;
                m_rows.push_back(position);
            }
        }
        return;
    }
    for (size_t position = 0; position < m_ids.size(); ++position) {
        if (passes(table.at(static_cast<int>(position)))) {
            m_shown[position] = 1;
            m_rows.push_back(static_cast<int>(position));
        }
    }
    // The first screen is shown before the rest is in order. Equal keys are
    // told apart by the position, so every way of sorting gives this order.
    const size_t first = std::min(static_cast<size_t>(FirstScreenRows), m_rows.size());
    std::partial_sort(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(first), m_rows.end(),
        [this](int a, int b) { return m_keys.before(a, b); });
    m_orderPending = true;
    m_sortedRows = first;
    m_runLength = 0;
    // The slices start with the rows right after the first screen, which is already final because
    // partial_sort put the smallest keys there.
    m_mergeFrom = first;
    // Without an event loop nothing would finish it later.
    if (m_rows.size() == first || !QAbstractEventDispatcher::instance())
        finishOrder();
}

void ServicesView::startOrderSlices()
{
    // Started after the list heard of its new rows, so the list lays them out
    // and paints them before the first slice runs.
    if (m_orderPending)
        m_orderTimer.start(0);
}

// Does about budget rows of work on the pending order: the rows after m_sortedRows are first
// sorted in runs of RunRows, then neighbouring runs are merged pass by pass, each pass doubling
// the run length, until one run covers them all. Example with 10000 rows after the first screen:
// runs of 4096, 4096 and 1808; merged into 8192 and 1808; then into 10000, when a run of 16384
// covers the rest. m_runLength is zero while runs are still being sorted, and m_mergeFrom is where
// the next run or pair starts.
void ServicesView::orderSlice(size_t budget) const
{
    const auto less = [this](int a, int b) { return m_keys.before(a, b); };
    const size_t count = m_rows.size();
    const auto at = [this](size_t row) { return m_rows.begin() + static_cast<std::ptrdiff_t>(row); };
    size_t done = 0;
    while (m_orderPending && done < budget) {
        if (m_runLength == 0) {
            const size_t end = std::min(m_mergeFrom + RunRows, count);
            // A merge sort: fewer comparisons than a quick sort, and comparing
            // names is most of the time.
            std::stable_sort(at(m_mergeFrom), at(end), less);
            done += end - m_mergeFrom;
            m_mergeFrom = end;
            if (m_mergeFrom >= count) {
                m_runLength = RunRows;
                m_mergeFrom = m_sortedRows;
            }
        } else if (m_runLength >= count - m_sortedRows) {
            // One run holds the rest: the rows are in order.
            m_orderPending = false;
            m_sortedRows = count;
            // The order of all services is kept for picking rows on a change of filter.
            if (!m_filter) {
                // Only without a filter does m_rows hold every position, so only then can it stand
                // for the full order.
                m_order = m_rows;
                m_orderValid = true;
            }
        } else {
            // A last run without a partner has middle equal to end, so the merge leaves it as it
            // is and it joins the next pass.
            const size_t middle = std::min(m_mergeFrom + m_runLength, count);
            const size_t end = std::min(middle + m_runLength, count);
            std::inplace_merge(at(m_mergeFrom), at(middle), at(end), less);
            done += end - m_mergeFrom;
            m_mergeFrom = end;
            if (m_mergeFrom >= count) {
                m_runLength *= 2;
                m_mergeFrom = m_sortedRows;
            }
        }
    }
}

// Runs every step left with no budget, so afterwards m_rows is fully in order; it does nothing
// when no order is pending.
void ServicesView::finishOrder() const
{
    orderSlice(std::numeric_limits<size_t>::max());
}

const std::vector<int> &ServicesView::rows() const
{
    // Callers get the whole list, so any pending slices are done first.
    finishOrder();
    return m_rows;
}

QList<ServiceId> ServicesView::servicesInOrder(bool filtered) const
{
    finishOrder();
    QList<ServiceId> ids;
    // The filtered ids follow the rows; the unfiltered ones need an order of every position, taken
    // from the kept order or, if that is not valid, sorted again on each call.
    if (filtered) {
        ids.reserve(static_cast<qsizetype>(m_rows.size()));
        for (const int position : m_rows)
            ids.append(m_ids[static_cast<size_t>(position)]);
        return ids;
    }
    std::vector<int> order;
    if (m_orderValid) {
        order = m_order;
    } else {
        order.resize(m_ids.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return m_keys.before(a, b); });
    }
    ids.reserve(static_cast<qsizetype>(order.size()));
    for (const int position : order)
        ids.append(m_ids[static_cast<size_t>(position)]);
    return ids;
}

int ServicesView::rowOfPosition(int position) const
{
    finishOrder();
    // A binary search for the position under its current keys; since before() breaks ties by
    // position, each position has exactly one place, and a hidden one finds another row or the
    // end, giving -1.
    const auto it = std::lower_bound(
        m_rows.begin(), m_rows.end(), position, [this](int a, int b) { return m_keys.before(a, b); });
    return it != m_rows.end() && *it == position ? static_cast<int>(it - m_rows.begin()) : -1;
}

// Expects positions sorted by before() and not yet in m_rows; each goes before the first row that
// does not stand before it, and is marked shown.
void ServicesView::insertRows(const std::vector<int> &positions)
{
    if (positions.empty())
        return;
    const auto less = [this](int a, int b) { return m_keys.before(a, b); };
    // Where each new row goes among the present ones.
    std::vector<int> places;
    places.reserve(positions.size());
    for (const int position : positions)
        places.push_back(
            static_cast<int>(std::lower_bound(m_rows.begin(), m_rows.end(), position, less) - m_rows.begin()));
    // New rows that share a place form one group; the count of groups, not of rows, decides
    // between separate inserts and one reorder.
    size_t groups = 0;
    for (size_t i = 0; i < places.size(); ++i)
        groups += i == 0 || places[i] != places[i - 1] ? 1 : 0;
    for (const int position : positions)
        m_shown[static_cast<size_t>(position)] = 1;

    if (groups <= MaxRanges || !m_listener) {
        int inserted = 0;
        for (size_t i = 0; i < places.size();) {
            size_t end = i;
            while (end < places.size() && places[end] == places[i])
                ++end;
            // places were found in the rows before any insert, so each earlier group shifts later
            // places; example: places 2, 2, 5 insert two rows at 2 and then one at 7.
            const int first = places[i] + inserted;
            const int count = static_cast<int>(end - i);
            if (m_listener)
                m_listener->beginInsert(first, first + count - 1);
            m_rows.insert(m_rows.begin() + first, positions.begin() + static_cast<std::ptrdiff_t>(i),
                positions.begin() + static_cast<std::ptrdiff_t>(end));
            if (m_listener)
                m_listener->endInsert();
            inserted += count;
            i = end;
        }
        return;
    }
    // Past MaxRanges groups the rows are merged in one pass, and the listener is told where each
    // old row went.
    m_listener->beginReorder();
    std::vector<int> merged;
    merged.reserve(m_rows.size() + positions.size());
    std::vector<int> newRowOf(m_rows.size());
    size_t next = 0;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        // New rows with place r go before old row r; those placed past the end are appended after
        // the loop.
        while (next < positions.size() && places[next] == static_cast<int>(row))
            merged.push_back(positions[next++]);
        newRowOf[row] = static_cast<int>(merged.size());
        merged.push_back(m_rows[row]);
    }
    while (next < positions.size())
        merged.push_back(positions[next++]);
    m_rows.swap(merged);
    m_listener->endReorder(newRowOf);
}

// Takes out every row set to -1, keeping the order of the rest.
void ServicesView::removeMarkedRows()
{
    std::vector<int> marked;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row] < 0)
            marked.push_back(static_cast<int>(row));
    }
    if (marked.empty())
        return;
    const std::vector<std::pair<int, int>> ranges = rangesOf(marked);
    if (ranges.size() <= MaxRanges || !m_listener) {
        // From the bottom up, so the rows above keep their numbers.
        for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
            if (m_listener)
                m_listener->beginRemove(range->first, range->second);
            m_rows.erase(m_rows.begin() + range->first, m_rows.begin() + range->second + 1);
            if (m_listener)
                m_listener->endRemove();
        }
        return;
    }
    // Too many ranges: the kept rows are packed down in one pass, and old rows that went map to
    // -1.
    m_listener->beginReorder();
    std::vector<int> newRowOf(m_rows.size(), -1);
    size_t kept = 0;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row] >= 0) {
            newRowOf[row] = static_cast<int>(kept);
            m_rows[kept++] = m_rows[row];
        }
    }
    m_rows.resize(kept);
    m_listener->endReorder(newRowOf);
}

void ServicesView::onInserted(const QList<ServiceId> &ids)
{
    // Inserts are placed by binary search, so the order must be complete before the table's new
    // positions are looked at.
    finishOrder();
    const ServiceTable &table = m_set.services();
    std::vector<int> added;
    added.reserve(static_cast<size_t>(ids.size()));
    for (const ServiceId id : ids) {
        const int position = table.findId(id);
        if (position >= 0)
            added.push_back(position);
    }
    // Ascending table positions, as the walk below and the test for an append need.
    std::sort(added.begin(), added.end());
    m_orderValid = false;
    const size_t oldCount = m_ids.size();
    // If the old count plus the new ids does not give the table's size, the view and table
    // disagree and everything is rebuilt.
    if (oldCount + added.size() != static_cast<size_t>(table.size())) {
        rebuild();
        return;
    }
    // When the first new position is the old count, the new services are all at the end and
    // nothing old moves; otherwise old services are renumbered around the new ones.
    if (added.empty() || added.front() != static_cast<int>(oldCount)) {
        // Put back between others: every later position moves up.
        std::vector<int> newPositionOf(oldCount);
        std::vector<ServiceId> ids2(table.size());
        std::vector<char> shown(ids2.size(), 0);
        size_t next = 0;
        size_t old = 0;
        // Example: three old services and one new at position 1 give newPositionOf 0, 2, 3; the
        // new slot in ids2 and shown is filled below.
        for (size_t at = 0; at < ids2.size(); ++at) {
            if (next < added.size() && static_cast<size_t>(added[next]) == at) {
                ++next;
                continue;
            }
            newPositionOf[old] = static_cast<int>(at);
            ids2[at] = m_ids[old];
            shown[at] = m_shown[old];
            ++old;
        }
        // The keys move with the same map, so they stay indexed by table position like m_ids and
        // m_shown.
        m_keys.move(newPositionOf, ids2.size());
        m_ids.swap(ids2);
        m_shown.swap(shown);
        // The rows keep their order; only the positions they name move.
        for (int &position : m_rows)
            position = newPositionOf[static_cast<size_t>(position)];
    } else {
        m_ids.resize(static_cast<size_t>(table.size()));
        m_shown.resize(m_ids.size(), 0);
        m_keys.resize(m_ids.size());
    }
    std::vector<int> shownNew;
    for (const int position : added) {
        const Service &service = table.at(position);
        m_ids[static_cast<size_t>(position)] = service.id;
        m_keys.set(position, service);
        if (passes(service))
            shownNew.push_back(position);
    }
    // insertRows needs its positions in key order.
    std::sort(shownNew.begin(), shownNew.end(), [this](int a, int b) { return m_keys.before(a, b); });
    insertRows(shownNew);
}

void ServicesView::onRemoved(const QList<ServiceId> &ids)
{
    finishOrder();
    const ServiceTable &table = m_set.services();
    // A set, so an id listed twice is counted once in the size check below.
    const QSet<ServiceId> gone(ids.begin(), ids.end());
    m_orderValid = false;
    if (m_ids.size() != static_cast<size_t>(table.size() + gone.size())) {
        rebuild();
        return;
    }
    // Old positions are packed down; gone ones map to -1, and that -1 is what marks their rows for
    // removeMarkedRows.
    std::vector<int> newPositionOf(m_ids.size(), -1);
    size_t kept = 0;
    for (size_t at = 0; at < m_ids.size(); ++at) {
        if (gone.contains(m_ids[at]))
            continue;
        newPositionOf[at] = static_cast<int>(kept);
        m_ids[kept] = m_ids[at];
        m_shown[kept] = m_shown[at];
        ++kept;
    }
    m_ids.resize(kept);
    m_shown.resize(kept);
    m_keys.remove(newPositionOf, kept);
    // Rows of services that went are marked -1 and then taken out.
    for (int &position : m_rows)
        position = newPositionOf[static_cast<size_t>(position)];
    removeMarkedRows();
}

void ServicesView::onChanged(const QList<ServiceId> &ids)
{
    // A change whose filter result and keys stay the same only repaints its row; any other is a
    // moved service, placed again after all repaints are announced.
    finishOrder();
    const ServiceTable &table = m_set.services();
    std::vector<int> changedRows;
    std::vector<int> moved;
    // Rows of many changed services are read off one map of the rows rather
    // than searched for one by one.
    std::vector<int> rowAt;
    // Above 64 ids a map of position to row is built once, in one walk of the rows, instead of one
    // binary search per id.
    if (ids.size() > 64) {
        rowAt.assign(m_ids.size(), -1);
        for (size_t row = 0; row < m_rows.size(); ++row)
            rowAt[static_cast<size_t>(m_rows[row])] = static_cast<int>(row);
    }
    for (const ServiceId id : ids) {
        const int position = table.findId(id);
        // A changed id must still sit at the same table position as in the view; any other case
        // rebuilds.
        if (position < 0 || static_cast<size_t>(position) >= m_ids.size()
            || m_ids[static_cast<size_t>(position)] != id) {
            rebuild();
            return;
        }
        const Service &service = table.at(position);
        const bool shown = m_shown[static_cast<size_t>(position)] != 0;
        if (passes(service) == shown && m_keys.equal(position, service)) {
            // Its place stays: no search beyond finding its row.
            if (shown)
                changedRows.push_back(rowAt.empty() ? rowOfPosition(position) : rowAt[static_cast<size_t>(position)]);
        } else {
            moved.push_back(position);
        }
    }
    // Sorted so rangesOf can group neighbours; past MaxRanges ranges a single change covers the
    // first to the last.
    std::sort(changedRows.begin(), changedRows.end());
    if (!moved.empty())
        m_orderValid = false;
    if (m_listener && !changedRows.empty()) {
        const std::vector<std::pair<int, int>> ranges = rangesOf(changedRows);
        if (ranges.size() <= MaxRanges) {
            for (const auto &[first, last] : ranges)
                m_listener->rowsChanged(first, last);
        } else {
            m_listener->rowsChanged(changedRows.front(), changedRows.back());
        }
    }
    // Many moved services: their keys are remade at once and they are marked 2 to show or 0 to
    // hide, then resortRows merges them with the unchanged rows.
    if (moved.size() > MaxRanges) {
        for (const int position : moved) {
            const Service &service = table.at(position);
            m_keys.set(position, service);
            m_shown[static_cast<size_t>(position)] = passes(service) ? 2 : 0;
        }
        resortRows();
        return;
    }
    for (const int position : moved) {
        const Service &service = table.at(position);
        const bool shown = m_shown[static_cast<size_t>(position)] != 0;
        const bool passing = passes(service);
        // The row is found under the old key, before the key is remade.
        const int row = shown ? rowOfPosition(position) : -1;
        m_keys.set(position, service);
        // Shown and still passing: moved within the list; shown and no longer passing: marked and
        // removed; hidden and now passing: inserted in key order.
        if (shown && passing) {
            moveRow(row);
        } else if (shown) {
            m_shown[static_cast<size_t>(position)] = 0;
            m_rows[static_cast<size_t>(row)] = -1;
            removeMarkedRows();
        } else if (passing) {
            insertRows({position});
        }
    }
}

void ServicesView::moveRow(int row)
{
    // Moves a row whose keys were just remade to its place among the others, which are still in
    // order.
    const int position = m_rows[static_cast<size_t>(row)];
    const auto less = [this](int a, int b) { return m_keys.before(a, b); };
    int destination = row;
    // Only one side is searched: the row goes up if it now stands before its upper neighbour, down
    // if its lower neighbour now stands before it, else it stays.
    if (row > 0 && m_keys.before(position, m_rows[static_cast<size_t>(row) - 1])) {
        destination
            = static_cast<int>(std::lower_bound(m_rows.begin(), m_rows.begin() + row, position, less) - m_rows.begin());
    } else if (row + 1 < rowCount() && m_keys.before(m_rows[static_cast<size_t>(row) + 1], position)) {
        destination = static_cast<int>(
            std::lower_bound(m_rows.begin() + row + 1, m_rows.end(), position, less) - m_rows.begin());
    }
    if (destination == row) {
        if (m_listener)
            m_listener->rowsChanged(row, row);
        return;
    }
    if (m_listener)
        m_listener->beginMove(row, destination);
    // destination counts rows before the move; going down, the row ends one above it.
    int newRow = destination;
    if (destination < row) {
        std::rotate(m_rows.begin() + destination, m_rows.begin() + row, m_rows.begin() + row + 1);
    } else {
        // Example: row 2 with destination 5 rotates rows 2 to 4, so the moved row lands at 4.
        std::rotate(m_rows.begin() + row, m_rows.begin() + row + 1, m_rows.begin() + destination);
        newRow = destination - 1;
    }
    if (m_listener) {
        m_listener->endMove();
        m_listener->rowsChanged(newRow, newRow);
    }
}

void ServicesView::resortRows()
{
    // Services whose key or filter result changed are marked 2 (to show) or
    // 0 in m_shown; the other rows are still in order among themselves.
    if (m_listener)
        m_listener->beginReorder();
    // stay holds the shown rows that did not move, in their old order; coming holds the positions
    // marked 2, which are set back to 1.
    std::vector<int> stay;
    stay.reserve(m_rows.size());
    std::vector<int> oldRowOf(m_ids.size(), -1);
    for (size_t row = 0; row < m_rows.size(); ++row)
        oldRowOf[static_cast<size_t>(m_rows[row])] = static_cast<int>(row);
    std::vector<int> coming;
    for (size_t at = 0; at < m_shown.size(); ++at) {
        if (m_shown[at] == 2) {
            coming.push_back(static_cast<int>(at));
            m_shown[at] = 1;
        }
    }
    const std::unordered_set<int> comingSet(coming.begin(), coming.end());
    for (const int position : m_rows) {
        if (m_shown[static_cast<size_t>(position)] && !comingSet.count(position))
            stay.push_back(position);
    }
    const auto less = [this](int a, int b) { return m_keys.before(a, b); };
    std::sort(coming.begin(), coming.end(), less);
    std::vector<int> merged(stay.size() + coming.size());
    std::merge(stay.begin(), stay.end(), coming.begin(), coming.end(), merged.begin(), less);
    // newRowOf maps each old row to its new one, or -1 for a row that went; coming rows that were
    // not shown before have no old row to map.
    std::vector<int> newRowOf(m_rows.size(), -1);
    for (size_t row = 0; row < merged.size(); ++row) {
        const int old = oldRowOf[static_cast<size_t>(merged[row])];
        if (old >= 0)
            newRowOf[static_cast<size_t>(old)] = static_cast<int>(row);
    }
    m_rows.swap(merged);
    if (m_listener)
        m_listener->endReorder(newRowOf);
}

const Service *ServicesView::serviceAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    // Rows before m_sortedRows are already final, so the first screen is read without finishing
    // the order.
    if (m_orderPending && static_cast<size_t>(row) >= m_sortedRows)
        finishOrder();
    const int position = m_rows[static_cast<size_t>(row)];
    const ServiceTable &table = m_set.services();
    return position >= 0 && position < table.size() ? &table.at(position) : nullptr;
}

int ServicesView::rowOfService(ServiceId serviceId) const
{
    const int position = m_set.services().findId(serviceId);
    // m_shown answers for hidden services without a search.
    if (position < 0 || static_cast<size_t>(position) >= m_shown.size() || !m_shown[static_cast<size_t>(position)])
        return -1;
    return rowOfPosition(position);
}

QList<ServiceId> ServicesView::servicesOfSatellite(const QString &satellite) const
{
    QList<ServiceId> ids;
    // serviceAt finishes the order on the first row past the sorted ones.
    for (int row = 0; row < rowCount(); ++row) {
        const Service *service = serviceAt(row);
        if (service && ServiceColumns::satelliteText(m_set, *service) == satellite)
            ids.append(service->id);
    }
    return ids;
}

QStringList ServicesView::satelliteNames() const
{
    // One name per distinct position number: from the positions table, else the number itself;
    // blank names are left out.
    QSet<qint32> seen;
    QStringList names;
    for (const Service &service : m_set.services()) {
        if (seen.contains(service.position))
            continue;
        seen.insert(service.position);
        const int row = m_set.positions().find(service.position);
        const QString name = row >= 0 ? m_set.positions().at(row).name : QString::number(service.position);
        if (!name.trimmed().isEmpty())
            names.append(name);
    }
    // removeDuplicates drops only exact copies, so names that differ only in case both remain.
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    return names;
}

bool ServicesView::rowContains(const Service &service, const QString &text, bool allColumns) const
{
    // Each column is searched on its own: the joined text of the columns
    // can only match across two of them with a line break in the argument.
    // Every column counts the hidden one that names the service too.
    const int last = allColumns ? static_cast<int>(ServiceColumn::Id) : ServiceColumns::BasicCount - 1;
    for (int column = 0; column <= last; ++column) {
        if (ServiceColumns::text(m_set, service, static_cast<ServiceColumn>(column))
                .contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int ServicesView::find(const QString &text, int from, bool allColumns) const
{
    if (text.isEmpty())
        return -1;
    const std::vector<int> &list = rows();
    // The search starts at from, taken as 0 when negative, and covers the rest of the list in
    // order.
    for (int row = std::max(from, 0); row < static_cast<int>(list.size()); ++row) {
        if (rowContains(m_set.services().at(list[static_cast<size_t>(row)]), text, allColumns))
            return row;
    }
    return -1;
}

int ServicesView::findByNameStart(const QString &text) const
{
    if (text.isEmpty())
        return -1;
    const std::vector<int> &list = rows();
    for (int row = 0; row < static_cast<int>(list.size()); ++row) {
        // Matches a case-insensitive prefix of the service name, from the first row.
        if (m_set.services().at(list[static_cast<size_t>(row)]).name().startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

int ServicesView::search(bool repeat, int selectedRow, bool allColumns)
{
    // A new argument is asked for when there is none yet or when this is not a repeat; the search
    // then starts from row 0.
    if (m_searchText.isEmpty() || !repeat) {
        QString text = m_searchText;
        // Cancelling the dialog returns SearchCancelled and keeps the old argument.
        if (!m_context.ui().inputText(m_context.msg(QStringLiteral("Search")),
                m_context.msg(QStringLiteral("Enter the search argument")), text))
            return SearchCancelled;
        m_searchText = text;
        selectedRow = -1;
    }
    m_context.ui().setBusy(true);
    // A repeat starts on the row after the selected one.
    const int found = find(m_searchText, selectedRow + 1, allColumns);
    m_context.ui().setBusy(false);
    // Nothing found shows a message and returns the negative row.
    if (found < 0)
        m_context.ui().information(
            m_context.msg(QStringLiteral("No (more) occurrences of \"%\" found in services."), {m_searchText}));
    return found;
}

} // namespace kestrow
