#pragma once

#include "core/bouquetentry.h"
#include "core/rowindex.h"
#include "core/table.h"

#include <QHash>

#include <vector>

namespace kestrow {

// Key of a bouquet entry: its bouquet number and the service key.
struct EntryKey
{
    qint32 setNr = 0;
    ServiceKey service;

    friend bool operator==(const EntryKey &, const EntryKey &) = default;
};

inline size_t qHash(const EntryKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.setNr, key.service);
}

// The entries of one bouquet kind (provider, TV or Radio) with an index on
// the entry key, so the duplicate check of a load or a drop is a lookup.
class EntryTable : public Table<BouquetEntry>
{
public:
    int append(BouquetEntry entry);
    template<typename Pred>
    int removeIf(Pred pred)
    {
        const int removed = Table<BouquetEntry>::removeIf(pred);
        if (removed > 0)
            rebuildIndex();
        return removed;
    }
    void clear();
    void reserve(int count)
    {
        Table<BouquetEntry>::reserve(count);
        m_byKey.reserve(static_cast<size_t>(count), keyAt());
    }
    void copyFrom(const EntryTable &other);
    void replace(int row, BouquetEntry entry);
    // Changes an entry in place through change(BouquetEntry &); the index
    // follows a changed bouquet number or service key.
    template<typename Change>
    void update(int row, Change change)
    {
        const EntryKey key = keyAt()(row);
        change(edit(row));
        if (!(keyAt()(row) == key))
            rebuildIndex();
    }

    // Row of the first entry with this key, or -1.
    [[nodiscard]] int find(const EntryKey &key) const { return m_byKey.find(key, keyAt()); }
    [[nodiscard]] bool contains(const EntryKey &key) const { return find(key) >= 0; }

    // Rows of one bouquet's entries in SeqNr order.
    [[nodiscard]] std::vector<int> rowsOfBouquet(qint32 setNr) const;
    // Rows of every bouquet's entries in SeqNr order, grouped by SetNr.
    [[nodiscard]] QHash<qint32, std::vector<int>> rowsByBouquet() const;

private:
    void rebuildIndex();

    struct KeyAt
    {
        const EntryTable *table;
        EntryKey operator()(int row) const { return {table->at(row).SetNr, table->at(row).serviceKey()}; }
    };
    [[nodiscard]] KeyAt keyAt() const { return {this}; }

    RowIndex<EntryKey> m_byKey;
};

} // namespace kestrow
