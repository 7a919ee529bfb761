#pragma once

#include "core/fileset.h"
#include "core/lockentry.h"
#include "core/table.h"

#include <QMultiHash>

#include <optional>
#include <vector>

namespace kestrow {

// Parental-control lines the set keeps by the key a bouquet finds its lock
// with (a provider bouquet's number, a user bouquet's file name), so each
// bouquet is matched without a pass over all lock lines; the lines taken
// leave the table in one sweep at the end.
template<typename Key>
class LockFinder
{
public:
    // keyOf(lock) gives the key of a lock line, or nothing for lines of another kind.
    template<typename KeyOf>
    LockFinder(const Table<LockEntry> &locks, KeyOf keyOf)
        : m_taken(static_cast<size_t>(locks.size()), false)
    {
        // QMultiHash gives the last inserted first; filling backwards makes
        // the first line of the file the one that is taken.
        for (int row = locks.size() - 1; row >= 0; --row) {
            if (const auto key = keyOf(locks.at(row)))
                m_rows.insert(*key, row);
        }
    }

    // Takes the lock line of a bouquet; false when there is none.
    bool take(const Key &key)
    {
        const auto it = m_rows.constFind(key);
        if (it == m_rows.cend())
            return false;
        m_taken[static_cast<size_t>(*it)] = true;
        m_rows.erase(it);
        ++m_takenCount;
        return true;
    }

    void removeTaken(FileSet &set) const
    {
        if (m_takenCount != 0)
            set.removeKeptLocks(m_taken);
    }

private:
    QMultiHash<Key, int> m_rows;
    std::vector<bool> m_taken;
    int m_takenCount = 0;
};

} // namespace kestrow
