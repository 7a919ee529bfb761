#pragma once

#include "core/bouquetid.h"
#include "core/entryid.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestrow {

class Context;
class EditHistory;
class FileSet;

// Editing commands on the bouquet tree and on the order of the bouquet on
// show: rename, insert and sort. Each asks what it must ask, then does its
// work as one edit on the history. The order a sort gives the entries is
// the details list's to say.
class BouquetCommands
{
public:
    // Gives a bouquet a new caption, logs it and keeps the Providers section
    // in alphabetical order. The name is taken as entered. False when there
    // is no such bouquet or the caption is unchanged.
    static bool renameBouquet(const Context &context, EditHistory &history, BouquetId bouquet, const QString &caption);

    // Adds a new bouquet at the end of a section (0: nothing selected, which
    // is an error for the user) and shows it. Returns its id, or nothing
    // when no bouquet was added.
    [[nodiscard]] static std::optional<BouquetId> insertBouquet(
        const Context &context, EditHistory &history, std::optional<Section> section);

    // Sorts the bouquets of a section by caption without regard to case.
    static void sortSection(EditHistory &history, Section section);

    // A click on a heading of the details list: asks when confirmBeforeSort
    // is on, then sorts the bouquet on show (sortShownBouquet). False when
    // the list is empty or the user declined.
    static bool confirmAndSortShownBouquet(
        const Context &context, EditHistory &history, std::vector<EntryId> order, bool confirmBeforeSort);
    // Puts the entries of the bouquet on show in `order` (their ids as the
    // sort orders them) as one edit, also when the order stays: the user
    // sorted. False without a bouquet on show.
    static bool sortShownBouquet(EditHistory &history, std::vector<EntryId> order);

    [[nodiscard]] static QString newBouquetCaption(Section section);
};

} // namespace kestrow
