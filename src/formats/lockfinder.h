#pragma once

#include "core/fileset.h"
#include "core/lockentry.h"
#include "core/table.h"

#include <QMultiHash>

#include <iterator>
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
        : m_locks(locks)
        , m_taken(static_cast<size_t>(locks.size()), false)
    {
        // QMultiHash gives the last inserted first; filling backwards makes
        // the first line of the file the one that is taken.
        for (int row = locks.size() - 1; row >= 0; --row) {
            if (const auto key = keyOf(locks.at(row)))
                m_rows.insert(*key, row);
        }
    }

    // Takes the lock line of a bouquet; false when there is none. Of several
    // lines with its key the bouquet takes the one that reads the same as
    // the line a save writes for it (ownLine() gives that, asked only then),
    // else the first of the file. The others stay kept lines, which a save
    // writes ahead of the bouquets' own: had the bouquet taken another line
    // than its own, the next open would take one of those instead, and the
    // save after it would lose that line and write the bouquet's twice.
    template<typename OwnLine>
    bool take(const Key &key, OwnLine ownLine)
    {
        auto [it, end] = m_rows.equal_range(key);
        if (it == end)
            return false;
        if (std::next(it) != end) {
            const LockEntry own = ownLine();
            for (auto candidate = it; candidate != end; ++candidate) {
                if (m_locks.at(*candidate) == own) {
                    it = candidate;
                    break;
                }
            }
        }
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
    const Table<LockEntry> &m_locks;
    QMultiHash<Key, int> m_rows;
    std::vector<bool> m_taken;
    int m_takenCount = 0;
};

} // namespace kestrow
