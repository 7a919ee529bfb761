#pragma once

#include "core/compilerhints.h"

#include <QtGlobal>

#include <vector>

namespace kestrow {

// A hash index from a key to the first table row that has it. A slot holds
// the row number (row + 1, 0 for a free slot) and the upper half of the
// key's hash; the key itself is read from the table only when those agree,
// so the index stays small and lookups rarely touch the records. Rows are never removed one by one: a table that loses
// rows builds its index again.
template<typename Key>
class RowIndex
{
public:
    // Row of the first record with this key, or -1. keyAt(row) gives the key of a row.
    template<typename KeyAt>
    [[nodiscard]] int find(const Key &key, KeyAt keyAt) const
    {
        return find(key, hashOf(key), keyAt);
    }
    // The same, for a key whose hashOf is at hand: a caller that looks the
    // key up in several indexes works it out once.
    template<typename KeyAt>
    [[nodiscard]] int find(const Key &key, quint64 hash, KeyAt keyAt) const
    {
        if (m_slots.empty())
            return -1;
        for (size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
            const quint64 entry = m_slots[slot];
            if (entry == 0)
                return -1;
            if (tagOf(entry) == tagOf(hash) && keyAt(rowOf(entry)) == key)
                return rowOf(entry);
        }
    }

    // For fetching ahead what a find reads, by the key's hashOf: the slot
    // its search begins at, and once that is at hand, the row that slot
    // names (-1 for none; its record may hold another key).
    void prefetch(quint64 hash) const
    {
        if (!m_slots.empty())
            KESTROW_PREFETCH(&m_slots[hash & m_mask]);
    }
    [[nodiscard]] int firstRow(quint64 hash) const
    {
        if (m_slots.empty())
            return -1;
        const quint64 entry = m_slots[hash & m_mask];
        return entry != 0 && tagOf(entry) == tagOf(hash) ? rowOf(entry) : -1;
    }

    // Adds a row unless a row with the same key is indexed already.
    template<typename KeyAt>
    void insert(const Key &key, int row, KeyAt keyAt)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow(m_slots.empty() ? 16 : m_slots.size() * 2, keyAt);
        insertHashed(hashOf(key), row, keyAt);
    }

    // Adds a row by its key's hashOf unless a row with the same key is
    // indexed already, and gives that row (-1 when this one was added): one
    // search where a find and an insert would make two.
    template<typename KeyAt>
    int insertOrFind(const Key &key, quint64 hash, int row, KeyAt keyAt)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow(m_slots.empty() ? 16 : m_slots.size() * 2, keyAt);
        return place(key, hash, row, keyAt);
    }

    // Indexes rows 0 .. rows-1 afresh. The slots are fetched ahead of use,
    // which makes this much faster than inserting row by row.
    template<typename KeyAt>
    void build(int rows, KeyAt keyAt)
    {
        clear();
        reserve(static_cast<size_t>(rows), keyAt);
        std::vector<quint64> hashes(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row)
            hashes[static_cast<size_t>(row)] = hashOf(keyAt(row));
        constexpr int Ahead = 16;
        for (int row = 0; row < rows; ++row) {
            if (row + Ahead < rows)
                KESTROW_PREFETCH(&m_slots[hashes[static_cast<size_t>(row + Ahead)] & m_mask]);
            insertHashed(hashes[static_cast<size_t>(row)], row, keyAt);
        }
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

    [[nodiscard]] static quint64 hashOf(const Key &key)
    {
        // Mixed so that both halves vary: the low half picks the slot, the
        // high half is the tag.
        quint64 h = qHash(key);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 33;
        return h;
    }

private:
    template<typename KeyAt>
    void insertHashed(quint64 hash, int row, KeyAt keyAt)
    {
        place(keyAt(row), hash, row, keyAt);
    }

    // Puts a row in the slots (which have room for it) unless its key is
    // there already; gives the row that has it then, else -1.
    template<typename KeyAt>
    int place(const Key &key, quint64 hash, int row, KeyAt keyAt)
    {
        size_t slot = hash & m_mask;
        for (;; slot = (slot + 1) & m_mask) {
            const quint64 entry = m_slots[slot];
            if (entry == 0)
                break;
            if (tagOf(entry) == tagOf(hash) && keyAt(rowOf(entry)) == key)
                return rowOf(entry);
        }
        m_slots[slot] = (hash & TagMask) | static_cast<quint32>(row + 1);
        ++m_count;
        return -1;
    }

    static constexpr quint64 TagMask = 0xFFFFFFFF00000000ULL;

    [[nodiscard]] static quint64 tagOf(quint64 value) { return value & TagMask; }
    [[nodiscard]] static int rowOf(quint64 entry) { return static_cast<int>(static_cast<quint32>(entry)) - 1; }

    template<typename KeyAt>
    void grow(size_t size, KeyAt keyAt)
    {
        if (m_count == 0) {
            // An emptied index (one per bouquet of a load) keeps its memory.
            m_slots.assign(size, 0);
            m_mask = size - 1;
            return;
        }
        std::vector<quint64> old;
        old.swap(m_slots);
        m_slots.assign(size, 0);
        m_mask = size - 1;
        for (const quint64 entry : old) {
            if (entry == 0)
                continue;
            size_t slot = hashOf(keyAt(rowOf(entry))) & m_mask;
            while (m_slots[slot] != 0)
                slot = (slot + 1) & m_mask;
            m_slots[slot] = entry;
        }
    }

    std::vector<quint64> m_slots;
    size_t m_count = 0;
    size_t m_mask = 0;
};

} // namespace kestrow
