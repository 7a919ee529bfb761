/*
 * Finds an entry's parental lock first from the lock flag of its service, looked up by service id,
 * then by matching its whole reference against the kept lock lines.
 */
#include "core/entrylock.h"

#include "core/fileset.h"

namespace kestrow {

bool isEntryLocked(const FileSet &set, const BouquetEntry &entry)
{
    // A row of -1 means the id has no service in the set, and only a lock value of 1 counts.
    if (const int row = set.services().findId(entry.serviceId); row >= 0 && set.services().at(row).lock == 1)
        return true;
    for (const LockEntry &lock : set.keptLocks()) {
        if (lock.sid == entry.sid && lock.dvbNamespace == entry.dvbNamespace && lock.tsid == entry.tsid
            && lock.onid == entry.onid && lock.serviceType == entry.serviceType)
            return true;
    }
    return false;
}

} // namespace kestrow
