#pragma once

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

namespace kestrow {

// An in-memory record set: records stay in insertion order; one ordering and
// one filter can be set and switched without touching the records. The rows
// in the active ordering are computed on demand and cached until a change.
template<typename Record>
class Table
{
public:
    using Ordering = std::function<bool(const Record &, const Record &)>;
    using Filter = std::function<bool(const Record &)>;

    [[nodiscard]] int size() const { return static_cast<int>(m_records.size()); }
    [[nodiscard]] bool isEmpty() const { return m_records.empty(); }
    [[nodiscard]] const Record &at(int row) const { return m_records[static_cast<size_t>(row)]; }
    [[nodiscard]] const std::vector<Record> &records() const { return m_records; }
    [[nodiscard]] auto begin() const { return m_records.cbegin(); }
    [[nodiscard]] auto end() const { return m_records.cend(); }

    int append(Record record)
    {
        m_records.push_back(std::move(record));
        invalidate();
        return size() - 1;
    }

    void reserve(int count) { m_records.reserve(static_cast<size_t>(count)); }

    // Removes every record the predicate holds for; returns how many went.
    template<typename Pred>
    int removeIf(Pred pred)
    {
        const auto first = std::remove_if(m_records.begin(), m_records.end(), pred);
        const int removed = static_cast<int>(m_records.end() - first);
        m_records.erase(first, m_records.end());
        if (removed > 0)
            invalidate();
        return removed;
    }

    void clear()
    {
        m_records.clear();
        invalidate();
    }

    // Replaces the records with those of another table; ordering and filter stay.
    void copyFrom(const Table &other)
    {
        m_records = other.m_records;
        invalidate();
    }

    void setOrdering(Ordering ordering)
    {
        m_ordering = std::move(ordering);
        m_sorter = {};
        invalidate();
    }
    // Puts record rows in the ordering set with setOrdering, faster (by keys
    // made once per record); it must give the same order, equal records
    // keeping their insertion order. Set it after the ordering.
    using Sorter = std::function<void(const std::vector<Record> &, std::vector<int> &)>;
    void setSorter(Sorter sorter)
    {
        m_sorter = std::move(sorter);
        invalidate();
    }
    [[nodiscard]] const Ordering &ordering() const { return m_ordering; }

    void setFilter(Filter filter)
    {
        m_filter = std::move(filter);
        m_rowsValid = false;
    }
    void setFilterActive(bool active)
    {
        if (active != m_filterActive) {
            m_filterActive = active;
            m_rowsValid = false;
        }
    }
    [[nodiscard]] bool filterActive() const { return m_filterActive && m_filter; }
    [[nodiscard]] const Filter &filter() const { return m_filter; }

    // Number of records, honouring the filter when it is on.
    [[nodiscard]] int count() const { return filterActive() ? static_cast<int>(rows().size()) : size(); }

    // Record rows in the active ordering (insertion order when none), filtered
    // when the filter is on. Equal records keep their insertion order.
    [[nodiscard]] const std::vector<int> &rows() const
    {
        if (!m_rowsValid) {
            // All records are kept in order; a change of the filter then only
            // picks rows from that order (a stable order of a subset is the
            // subset of the stable order), it does not sort again.
            if (!m_orderValid) {
                m_order.resize(m_records.size());
                std::iota(m_order.begin(), m_order.end(), 0);
                if (m_sorter) {
                    m_sorter(m_records, m_order);
                } else if (m_ordering) {
                    std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) {
                        return m_ordering(m_records[static_cast<size_t>(a)], m_records[static_cast<size_t>(b)]);
                    });
                }
                m_orderValid = true;
            }
            if (filterActive()) {
                m_rows.clear();
                m_rows.reserve(m_order.size());
                for (const int row : m_order) {
                    if (m_filter(m_records[static_cast<size_t>(row)]))
                        m_rows.push_back(row);
                }
            } else {
                m_rows = m_order;
            }
            m_rowsValid = true;
        }
        return m_rows;
    }

    // First record in insertion order that matches, or -1.
    template<typename Pred>
    [[nodiscard]] int locate(Pred pred) const
    {
        for (int row = 0; row < size(); ++row) {
            if (pred(m_records[static_cast<size_t>(row)]))
                return row;
        }
        return -1;
    }

protected:
    // A record to change in place; the cached ordering is dropped. Only the
    // tables themselves change records: they know which fields are indexed.
    [[nodiscard]] Record &edit(int row)
    {
        invalidate();
        return m_records[static_cast<size_t>(row)];
    }

    void invalidate()
    {
        m_rowsValid = false;
        m_orderValid = false;
    }

    std::vector<Record> m_records;

private:
    Ordering m_ordering;
    Sorter m_sorter;
    Filter m_filter;
    bool m_filterActive = false;
    mutable std::vector<int> m_rows;
    mutable bool m_rowsValid = false;
    // Every record row in the ordering, unfiltered.
    mutable std::vector<int> m_order;
    mutable bool m_orderValid = false;
};

} // namespace kestrow
