#include "core/entrylock.h"

#include "core/fileset.h"

namespace kestrow {

bool isEntryLocked(const FileSet &set, const BouquetEntry &entry)
{
    if (const int row = set.services().findAceNr(entry.AceNr); row >= 0 && set.services().at(row).servLock == 1)
        return true;
    for (const LockEntry &lock : set.keptLocks()) {
        if (lock.lockSID == entry.SID && lock.lockUniq == entry.Uniq && lock.lockTSID == entry.TSID
            && lock.lockNID == entry.NID && lock.lockServType == entry.ServType)
            return true;
    }
    return false;
}

} // namespace kestrow
