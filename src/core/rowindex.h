#pragma once

#include <QtGlobal>

#include <vector>

namespace kestrow {

// A hash index from a key to the first table row that has it. The slots hold
// only row numbers (row + 1, 0 for a free slot); the key of a row is read
// from the table itself, so the index stays small and cache-friendly even
// for 100,000 rows. Rows are never removed one by one: a table that loses
// rows builds its index again.
template<typename Key>
class RowIndex
{
public:
    // Row of the first record with this key, or -1. keyAt(row) gives the key of a row.
    template<typename KeyAt>
    [[nodiscard]] int find(const Key &key, KeyAt keyAt) const
    {
        if (m_slots.empty())
            return -1;
        for (size_t slot = qHash(key) & m_mask;; slot = (slot + 1) & m_mask) {
            const qint32 entry = m_slots[slot];
            if (entry == 0)
                return -1;
            if (keyAt(entry - 1) == key)
                return entry - 1;
        }
    }

    // Adds a row unless a row with the same key is indexed already.
    template<typename KeyAt>
    void insert(const Key &key, int row, KeyAt keyAt)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow(m_slots.empty() ? 16 : m_slots.size() * 2, keyAt);
        size_t slot = qHash(key) & m_mask;
        for (;; slot = (slot + 1) & m_mask) {
            const qint32 entry = m_slots[slot];
            if (entry == 0)
                break;
            if (keyAt(entry - 1) == key)
                return;
        }
        m_slots[slot] = row + 1;
        ++m_count;
    }

    // Room for this many rows without growing.
    template<typename KeyAt>
    void reserve(size_t rows, KeyAt keyAt)
    {
        size_t size = 16;
        while (size < rows * 2)
            size *= 2;
        if (size > m_slots.size())
            grow(size, keyAt);
    }

    void clear()
    {
        m_slots.clear();
        m_count = 0;
        m_mask = 0;
    }

private:
    template<typename KeyAt>
    void grow(size_t size, KeyAt keyAt)
    {
        std::vector<qint32> old;
        old.swap(m_slots);
        m_slots.assign(size, 0);
        m_mask = size - 1;
        for (const qint32 entry : old) {
            if (entry == 0)
                continue;
            size_t slot = qHash(keyAt(entry - 1)) & m_mask;
            while (m_slots[slot] != 0)
                slot = (slot + 1) & m_mask;
            m_slots[slot] = entry;
        }
    }

    std::vector<qint32> m_slots;
    size_t m_count = 0;
    size_t m_mask = 0;
};

} // namespace kestrow
