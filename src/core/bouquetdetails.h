#pragma once

#include "core/bouquetentry.h"

#include <QString>

#include <vector>

namespace kestrow {

class FileSet;

// The details list: the entries of the bouquet on show (FileSet::shownEntries) as
// the list shows them, their sorting, tips and the bouquet name hint. The
// texts follow the list's layout of a caption and twelve sub-items.
class BouquetDetails
{
public:
    enum SubItem {
        TypeText = 0,
        PositionText = 1,
        SID = 2,
        TSID = 3,
        NID = 4,
        ServType = 5,
        Uniq = 6,
        SetNr = 7,
        Description = 8,
        Lock = 9,
        AceNr = 10,
        Kind = 11,
        SubItemCount = 12,
    };

    [[nodiscard]] static QString subItem(const FileSet &set, const BouquetEntry &entry, int index);

    // The order of the rows on show by the current sort column and
    // direction (the caption, ascending, when there is none yet): for every
    // new position, the row's position now.
    static std::vector<int> sortOrder(FileSet &set);
    // Puts the rows on show in that order (no edit: showing a bouquet as the
    // receiver scanned it sorts it so).
    static std::vector<int> sortRows(FileSet &set);
    // The bouquet on show is a provider bouquet as the receiver scanned it.
    [[nodiscard]] static bool isScannedProviderBouquet(const FileSet &set);

    // The tip of a row; empty when hints are off.
    [[nodiscard]] static QString toolTip(const FileSet &set, int row, bool showDetailsHint);
    // The hint of the bouquet name strip.
    [[nodiscard]] static QString nameHint(const FileSet &set);
    // The details pane's caption for the bouquet on show.
    [[nodiscard]] static QString paneCaption(const FileSet &set);
};

} // namespace kestrow
