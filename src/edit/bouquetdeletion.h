#pragma once

#include "core/bouquetid.h"
#include "core/entryid.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestrow {

class Context;
class EditHistory;

// Removing entries and whole bouquets from the bouquet tree. Each function
// asks what it has to ask, logs and reports, and pushes one command on the
// history (none when nothing goes).
class BouquetDeletion
{
public:
    // Deletes entries of the bouquet on show after asking, whatever
    // "ConfirmBeforeDelete" says. `commandText` names the command in the
    // history when the deletion is part of another one (a cut). Returns how
    // many went.
    static int deleteEntries(const Context &context, EditHistory &history, const std::vector<EntryId> &entries,
        bool showResults, const QString &commandText = {});

    // Deletes the bouquets (in the order they were selected). The last
    // bouquet of the TV or Radio section is refused; with `confirm` each
    // bouquet is asked for, until the user answers "Yes to all". Returns
    // the bouquet to select afterwards, or nothing when none went.
    static std::optional<BouquetId> deleteBouquets(
        const Context &context, EditHistory &history, const std::vector<BouquetId> &bouquets, bool confirm);

    // Removes the bouquets of a section (nothing: no node selected) that
    // hold no entries; the TV and Radio sections keep one bouquet. Returns
    // the bouquet to show and select when the one on show went.
    static std::optional<BouquetId> removeEmptyBouquets(
        const Context &context, EditHistory &history, std::optional<Section> section, bool showResults);
    // The same for a number of entries the user is asked for.
    static std::optional<BouquetId> removeBouquetsWithCount(
        const Context &context, EditHistory &history, std::optional<Section> section, bool showResults);

    // Removes every marker of the bouquet on show that another marker
    // follows directly. Returns how many went.
    static int removeEmptyMarkers(const Context &context, EditHistory &history);

    // Removes, after asking, every entry of the user bouquets whose service
    // is not in the services file. Returns how many went.
    static int removeEntriesWithoutService(const Context &context, EditHistory &history);

private:
    static std::optional<BouquetId> removeBouquetsByCount(
        const Context &context, EditHistory &history, Section section, int count, bool showResults);
};

} // namespace kestrow
