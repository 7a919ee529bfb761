#pragma once

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

namespace kestrow {

// An in-memory record set: records stay in insertion order; an ordering can
// be set and switched without touching the records. The rows in the ordering
// are computed on demand and cached until a change.
template<typename Record>
class Table
{
public:
    using Ordering = std::function<bool(const Record &, const Record &)>;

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

    // Replaces the records with those of another table; the ordering stays.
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

    // Record rows in the ordering (insertion order when none). Equal records
    // keep their insertion order.
    [[nodiscard]] const std::vector<int> &rows() const
    {
        if (!m_rowsValid) {
            m_rows.resize(m_records.size());
            std::iota(m_rows.begin(), m_rows.end(), 0);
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
    // A record to change in place; the cached ordering is dropped. Only the
    // tables themselves change records: they know which fields are indexed.
    [[nodiscard]] Record &edit(int row)
    {
        invalidate();
        return m_records[static_cast<size_t>(row)];
    }

    void invalidate() { m_rowsValid = false; }

    std::vector<Record> m_records;

private:
    Ordering m_ordering;
    mutable std::vector<int> m_rows;
    mutable bool m_rowsValid = false;
};

} // namespace kestrow
