#pragma once

#include "core/entryid.h"
#include "core/servicetable.h"
#include "edit/clipitem.h"

#include <QList>

#include <optional>
#include <vector>

namespace kestrow {

class Context;
class EditHistory;
class FileSet;

// Cut, copy and paste of services and bouquet entries. A copy puts items on
// the system clipboard; a cut is the copy and then the deletion, pushed as
// one command named for the cut; a paste asks what it must before anything
// changes, logs, and pushes one command (none when nothing changes).
class ClipboardCommands
{
public:
    // The items of services, in the order given; nothing when one is not in
    // the set (the error is logged and shown).
    [[nodiscard]] static std::optional<std::vector<ClipItem>> servicesItems(
        const Context &context, const FileSet &set, const QList<ServiceId> &services);
    // The items of entries of the bouquet on show, in the order given (the list's);
    // nothing when an entry's service is not in the set.
    [[nodiscard]] static std::optional<std::vector<ClipItem>> entriesItems(
        const Context &context, const FileSet &set, const std::vector<EntryId> &entries);

    // Copies to the clipboard; false when nothing went there.
    static bool copyServices(const Context &context, const FileSet &set, const QList<ServiceId> &services);
    static bool copyEntries(const Context &context, const FileSet &set, const std::vector<EntryId> &entries);
    // Copies and then deletes as "Delete Service(s)" does (asking
    // `confirm`), without a result message. A failed copy deletes nothing.
    // Returns how many services went.
    static int cutServices(
        const Context &context, EditHistory &history, const QList<ServiceId> &services, bool confirm);
    // Copies and then deletes as "Delete entry" does (it always asks),
    // without a result message. Returns how many entries went.
    static int cutEntries(const Context &context, EditHistory &history, const std::vector<EntryId> &entries);

    // Adds the services of plain service items that the set does not have,
    // with new numbers; an existing one is an error told until the user
    // chooses "Yes to all". Returns the ids of the services added.
    static QList<ServiceId> pasteServices(
        const Context &context, EditHistory &history, const std::vector<ClipItem> &items);
    // Inserts the items into the bouquet on show before the row `position`
    // (the end when out of range), adding the services the set does not
    // have. A provider bouquet takes plain service entries only, and none
    // in a set whose save writes no provider bouquets. Returns the new entries.
    static std::vector<EntryId> pasteEntries(
        const Context &context, EditHistory &history, const std::vector<ClipItem> &items, int position);
};

} // namespace kestrow
