#pragma once

#include "core/bouquetid.h"
#include "core/entryid.h"
#include "core/servicetable.h"

#include <QList>

#include <vector>

namespace kestrow {

class Context;
class EditHistory;

// Parental locks and the keep flag. Each function changes what it is given
// at once, as one step on the history (none when nothing changes).
class ServiceFlags
{
public:
    // Locks the unlocked services and unlocks the locked ones. An id that is
    // not in the set is an internal error: the services before it are
    // changed, the rest are not. Returns how many services were toggled.
    static int toggleServiceLocks(const Context &context, EditHistory &history, const QList<ServiceId> &services);

    // Toggles the lock of entries of the bouquet on show, in the order
    // given: an entry that stands for a service of the set locks or unlocks
    // that service; any other (markers, streams, entries without a service)
    // adds or removes a kept lock line of its reference.
    static void toggleEntryLocks(const Context &context, EditHistory &history, const std::vector<EntryId> &entries);

    // Locks or unlocks a bouquet as a whole; false when there is no such bouquet.
    static bool toggleBouquetLock(const Context &context, EditHistory &history, BouquetId bouquet);

    struct ClearedLocks
    {
        int services = 0;
        int bouquets = 0;
        int others = 0;
    };
    // Unlocks every service and bouquet and drops every kept lock line;
    // tells how many of each went when showResults is set.
    static ClearedLocks clearAllLocks(const Context &context, EditHistory &history, bool showResults);

    // Sets or clears the keep flag (bit 0 of the flags) of the services;
    // the other bits stay. An unknown id stops it as toggleServiceLocks does.
    // Returns how many services were given the flag's new value.
    static int setKeepFlag(const Context &context, EditHistory &history, const QList<ServiceId> &services, bool on);
};

} // namespace kestrow
