#pragma once

#include "core/table.h"

#include <QHash>

namespace kestrow {

// A table that holds one record per key, with a hash index on that key.
// KeyOf is a function object giving the key of a record.
template<typename Record, typename Key, typename KeyOf>
class KeyedTable : public Table<Record>
{
public:
    // Appends unless a record with the same key exists; returns its row.
    int insert(Record record)
    {
        const Key key = KeyOf {}(record);
        const int existing = find(key);
        if (existing >= 0)
            return existing;
        const int row = Table<Record>::append(std::move(record));
        m_index.insert(key, row);
        return row;
    }
    template<typename Pred>
    int removeIf(Pred pred)
    {
        const int removed = Table<Record>::removeIf(pred);
        if (removed > 0)
            rebuildIndex();
        return removed;
    }
    void clear()
    {
        Table<Record>::clear();
        m_index.clear();
    }
    void copyFrom(const KeyedTable &other)
    {
        Table<Record>::copyFrom(other);
        m_index = other.m_index;
    }
    void reserve(int count)
    {
        Table<Record>::reserve(count);
        m_index.reserve(count);
    }
    // Changes a record through change(Record &); a changed key moves it in
    // the index. False, with the record left as it was, when another record
    // holds the new key.
    template<typename Change>
    bool update(int row, Change change)
    {
        Record record = this->at(row);
        change(record);
        const Key oldKey = KeyOf {}(this->at(row));
        const Key newKey = KeyOf {}(record);
        if (!(newKey == oldKey)) {
            if (contains(newKey))
                return false;
            m_index.remove(oldKey);
            m_index.insert(newKey, row);
        }
        this->edit(row) = std::move(record);
        return true;
    }
    // Row of the record with this key, or -1.
    [[nodiscard]] int find(const Key &key) const { return m_index.value(key, -1); }
    [[nodiscard]] bool contains(const Key &key) const { return m_index.contains(key); }

private:
    void rebuildIndex()
    {
        m_index.clear();
        for (int row = 0; row < this->size(); ++row)
            m_index.insert(KeyOf {}(this->at(row)), row);
    }

    QHash<Key, int> m_index;
};

} // namespace kestrow
