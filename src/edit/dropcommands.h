#pragma once

#include "core/bouquetentry.h"
#include "core/bouquetid.h"
#include "core/entryid.h"
#include "core/servicetable.h"

#include <QList>

#include <optional>
#include <vector>

namespace kestrow {

class Context;
class EditHistory;

// What dragging services, bouquet entries and bouquets onto the details
// list or the bouquet tree does. Each function asks what it must (the
// duplicate question) before anything changes, writes the log lines and the
// result message, and pushes the whole drop as one command on the history;
// nothing is pushed when nothing changes. Nothing is added to a section
// that takes no entries (FileSet::takesEntries).
class DropCommands
{
public:
    // Services, in the services list's order, into the bouquet on show before
    // the row `position` (the end when out of range). Returns the new entries.
    static std::vector<EntryId> servicesOntoDetails(
        const Context &context, EditHistory &history, const QList<ServiceId> &services, int position);
    // Services onto a bouquet of the tree: the bouquet on show gets them at
    // the top in their order, any other one after its entries. Returns the
    // new entries.
    static std::vector<EntryId> servicesOntoBouquet(
        const Context &context, EditHistory &history, const QList<ServiceId> &services, BouquetId target);
    // Entries of the bouquet on show moved, in the order the list shows
    // them, before the row `position` of the list as it is before the move
    // (the end when out of range). False when the order stays as it is.
    static bool moveEntries(
        const Context &context, EditHistory &history, const std::vector<EntryId> &entries, int position);
    // Entries of the bouquet on show copied, in the order given (the
    // list's), to the end of another bouquet.
    // A provider bouquet takes plain service entries only. Returns how many
    // were added.
    static int copyEntries(
        const Context &context, EditHistory &history, const std::vector<EntryId> &entries, BouquetId target);
    // A bouquet dropped onto another one: within its section it moves before
    // the target (the Providers keep their order of caption), into another
    // section it is copied before the target and shown. Returns the bouquet
    // after the drop: the copy, the moved one, or nothing when nothing changed.
    static std::optional<BouquetId> dropBouquet(
        const Context &context, EditHistory &history, BouquetId bouquet, BouquetId target);

    // Provider bouquets hold plain service entries only: no markers,
    // streams, sub-bouquets, references kept whole or entries named in the
    // bouquet.
    [[nodiscard]] static bool fitsProviderBouquet(const BouquetEntry &entry);
};

} // namespace kestrow
