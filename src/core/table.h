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

    // A record to change in place; the cached ordering is dropped.
    [[nodiscard]] Record &edit(int row)
    {
        invalidate();
        return m_records[static_cast<size_t>(row)];
    }

    int append(Record record)
    {
        m_records.push_back(std::move(record));
        invalidate();
        return size() - 1;
    }

    void reserve(int count) { m_records.reserve(static_cast<size_t>(count)); }

    void removeAt(int row)
    {
        m_records.erase(m_records.begin() + row);
        invalidate();
    }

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
        invalidate();
    }
    [[nodiscard]] const Ordering &ordering() const { return m_ordering; }

    void setFilter(Filter filter)
    {
        m_filter = std::move(filter);
        invalidate();
    }
    void setFilterActive(bool active)
    {
        if (active != m_filterActive) {
            m_filterActive = active;
            invalidate();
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
            m_rows.clear();
            m_rows.reserve(m_records.size());
            for (int row = 0; row < size(); ++row) {
                if (!filterActive() || m_filter(m_records[static_cast<size_t>(row)]))
                    m_rows.push_back(row);
            }
            if (m_ordering) {
                std::stable_sort(m_rows.begin(), m_rows.end(), [this](int a, int b) {
                    return m_ordering(m_records[static_cast<size_t>(a)], m_records[static_cast<size_t>(b)]);
                });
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
    void invalidate() { m_rowsValid = false; }

    std::vector<Record> m_records;

private:
    Ordering m_ordering;
    Filter m_filter;
    bool m_filterActive = false;
    mutable std::vector<int> m_rows;
    mutable bool m_rowsValid = false;
};

} // namespace kestrow
