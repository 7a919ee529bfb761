#pragma once

#include "core/bouquetid.h"

#include <QString>

#include <optional>

namespace kestrow {

class EditHistory;
class FileSet;

// Editing commands on the bouquet tree and on the order of the bouquet on
// show: rename, insert and sort. Each asks what it must ask, then does its
// work as one edit on the history.
class BouquetCommands
{
public:
    // Gives a bouquet a new caption, logs it and keeps the Providers section
    // in alphabetical order. The name is taken as entered. False when there
    // is no such bouquet or the caption is unchanged.
    static bool renameBouquet(EditHistory &history, BouquetId bouquet, const QString &caption);

    // Adds a new bouquet at the end of a section (0: nothing selected, which
    // is an error for the user) and shows it. Returns its number, or nothing
    // when no bouquet was added.
    [[nodiscard]] static std::optional<qint32> insertBouquet(EditHistory &history, char section);

    // Sorts the bouquets of a section by caption without regard to case.
    static void sortSection(EditHistory &history, char section);

    // A click on a heading of the details list: asks when confirmBeforeSort
    // is on, turns the direction round on a second click of the same column
    // and sorts the bouquet on show. False when the list is empty or the
    // user declined.
    static bool sortShownBouquetByColumn(EditHistory &history, int column, bool confirmBeforeSort);
    // "Sort alphabetically": sorts the bouquet on show by the column and
    // direction of the last sort. A provider bouquet as the receiver scanned
    // it is only put back in its order on show, which is no change.
    static bool sortShownBouquet(EditHistory &history);

    [[nodiscard]] static QString newBouquetCaption(char section);

private:
    static void pushSortOfShownBouquet(EditHistory &history);
};

} // namespace kestrow
