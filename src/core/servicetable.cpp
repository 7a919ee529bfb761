/*
 * Keeps the services' records together with two lookups: a hash index from service key to row, and
 * a vector from id to row + 1. Each append indexes its new row at once while indexing is on. take
 * and insertAt rebuild the record vector wholesale and then rebuild both indexes, because every
 * row after the first moved one changes its number. With indexing off, appended rows stay
 * unindexed until setIndexing(true) indexes them all in one pass.
 */
#include "core/servicetable.h"

#include <algorithm>

namespace kestrow {

int ServiceTable::append(const Service &service)
{
    // Copies the record and hands it to the move overload, so both overloads share the one
    // indexing step.
    return append(Service(service));
}

int ServiceTable::append(Service &&service)
{
    m_records.push_back(std::move(service));
    invalidate();
    // The new record is always the last row.
    const int row = size() - 1;
    if (m_indexing)
        index(row);
    return row;
}

void ServiceTable::clear()
{
    Table<Service>::clear();
    m_byKey.clear();
    m_byId.clear();
}

void ServiceTable::setIndexing(bool on)
{
    // Setting the same state again does nothing, so switching on twice does not rebuild twice.
    if (on == m_indexing)
        return;
    m_indexing = on;
    if (on)
        rebuildIndexes();
}

void ServiceTable::index(int row)
{
    const Service &service = at(row);
    m_byKey.insert(service.key(), row, keyAt());
    indexId(row);
}

void ServiceTable::indexId(int row)
{
    const Service &service = at(row);
    // Numbers beyond any set's size are left out of the index rather than
    // growing it without bound.
    constexpr qint32 MaxIndexedId = 50'000'000;
    // Negative ids and ids from MaxIndexedId upwards get no slot, so findId returns -1 for them.
    if (service.id.value() >= 0 && service.id.value() < MaxIndexedId) {
        const auto at = static_cast<size_t>(service.id.value());
        if (at >= m_byId.size())
            m_byId.resize(std::max(at + 1, m_byId.size() * 2), 0);
        // Stored as row + 1, so row 0 is kept as 1 and 0 can mean no row.
        m_byId[at] = row + 1;
    }
}

void ServiceTable::rebuildIndexes()
{
    // The id vector is always emptied first, so ids of rows that moved or left leave no stale
    // slots behind.
    m_byId.clear();
    if (!m_indexing) {
        m_byKey.clear();
        return;
    }
    m_byKey.build(size(), keyAt());
    for (int row = 0; row < size(); ++row)
        indexId(row);
}

std::vector<Service> ServiceTable::take(const std::vector<int> &rows)
{
    std::vector<Service> taken;
    taken.reserve(rows.size());
    std::vector<Service> kept;
    kept.reserve(m_records.size() - rows.size());
    size_t next = 0;
    for (size_t row = 0; row < m_records.size(); ++row) {
        // One cursor walks `rows` alongside the table, so `rows` must be ascending and free of
        // repeats; a row out of order is not found and stays in the table.
        if (next < rows.size() && static_cast<size_t>(rows[next]) == row) {
            taken.push_back(std::move(m_records[row]));
            ++next;
        } else {
            kept.push_back(std::move(m_records[row]));
        }
    }
    m_records.swap(kept);
    invalidate();
    // Every row after the first taken one has moved down, so both indexes are rebuilt rather than
    // patched.
    rebuildIndexes();
    return taken;
}

void ServiceTable::insertAt(const std::vector<int> &rows, std::vector<Service> records)
{
    std::vector<Service> merged;
    const size_t total = m_records.size() + records.size();
    merged.reserve(total);
    size_t next = 0;
    size_t old = 0;
    for (size_t row = 0; row < total; ++row) {
        // A new record goes in when its target row is reached, or once the old records run out.
        // For example, table [A, B] with rows {1, 3} and records [X, Y] gives A, X, B, Y.
        if (next < rows.size() && (static_cast<size_t>(rows[next]) == row || old == m_records.size()))
            merged.push_back(std::move(records[next++]));
        else
            merged.push_back(std::move(m_records[old++]));
    }
    m_records.swap(merged);
    invalidate();
    rebuildIndexes();
}

} // namespace kestrow
