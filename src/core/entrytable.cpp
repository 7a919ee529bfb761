/*
 * Keeps the key index in step with the rows. An append adds one index slot, while replacing an
 * entry with a different key rebuilds the whole index. Bouquet listings filter or group rows by
 * SetNr and order them by SeqNr.
 */
#include "core/entrytable.h"

#include <algorithm>

namespace kestrow {

namespace {

EntryKey keyOf(const BouquetEntry &entry)
{
    return {entry.SetNr, entry.serviceKey()};
}

void sortBySeqNr(const EntryTable &table, std::vector<int> &rows)
{
    // stable_sort keeps entries with equal SeqNr in table order, so duplicate numbers always list
    // the same way.
    std::stable_sort(
        rows.begin(), rows.end(), [&table](int a, int b) { return table.at(a).SeqNr < table.at(b).SeqNr; });
}

} // namespace

int EntryTable::append(BouquetEntry entry)
{
    // The key is read before the entry is moved into the table.
    const EntryKey key = keyOf(entry);
    const int row = Table<BouquetEntry>::append(std::move(entry));
    m_byKey.insert(key, row, keyAt());
    return row;
}

void EntryTable::clear()
{
    Table<BouquetEntry>::clear();
    m_byKey.clear();
}

void EntryTable::copyFrom(const EntryTable &other)
{
    Table<BouquetEntry>::copyFrom(other);
    // The index is copied along with the rows, so its row numbers still point at the same entries.
    m_byKey = other.m_byKey;
}

void EntryTable::replace(int row, BouquetEntry entry)
{
    // Only a changed SetNr or service key needs a rebuild; an edit that keeps both leaves the
    // index as it is.
    const bool keyChanged = !(keyOf(at(row)) == keyOf(entry));
    edit(row) = std::move(entry);
    if (keyChanged)
        rebuildIndex();
}

std::vector<int> EntryTable::rowsOfBouquet(qint32 setNr) const
{
    std::vector<int> rows;
    for (int row = 0; row < size(); ++row) {
        if (at(row).SetNr == setNr)
            rows.push_back(row);
    }
    sortBySeqNr(*this, rows);
    return rows;
}

QHash<qint32, std::vector<int>> EntryTable::rowsByBouquet() const
{
    QHash<qint32, std::vector<int>> groups;
    // operator[] creates an empty row list the first time a SetNr is seen.
    for (int row = 0; row < size(); ++row)
        groups[at(row).SetNr].push_back(row);
    for (auto &rows : groups)
        sortBySeqNr(*this, rows);
    return groups;
}

void EntryTable::rebuildIndex()
{
    m_byKey.clear();
    m_byKey.reserve(static_cast<size_t>(size()), keyAt());
    for (int row = 0; row < size(); ++row)
        m_byKey.insert(keyOf(at(row)), row, keyAt());
}

} // namespace kestrow
