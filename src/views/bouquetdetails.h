#pragma once

#include "core/bouquetentry.h"
#include "views/detailscolumn.h"
#include "views/detailssort.h"

#include <QString>

#include <vector>

namespace kestrow {

class Context;
class FileSet;

// The texts of the details list: the columns and sub-items of an entry's
// row (a caption and twelve sub-items), its tip, the bouquet name hint and
// the pane's caption, and the order a sort gives the rows.
class BouquetDetails
{
public:
    enum class SubItem {
        TypeText,
        PositionText,
        SID,
        TSID,
        NID,
        ServType,
        Uniq,
        BouquetNumber,
        Description,
        Lock,
        ServiceId,
        Kind
    };
    static constexpr int SubItemCount = 12;

    [[nodiscard]] static QString subItem(
        const Context &context, const FileSet &set, const BouquetEntry &entry, SubItem item);
    // The caption, the type text or the position text.
    [[nodiscard]] static QString columnText(
        const Context &context, const FileSet &set, const BouquetEntry &entry, DetailsColumn column);

    // The rows (positions in `entries`) in the order of the sort; rows that
    // sort alike keep the order they are given in.
    [[nodiscard]] static std::vector<int> sorted(const Context &context, const FileSet &set,
        const std::vector<BouquetEntry> &entries, std::vector<int> rows, DetailsSort sort);

    // The tip of an entry's row; empty when hints are off.
    [[nodiscard]] static QString toolTip(
        const Context &context, const FileSet &set, const BouquetEntry &entry, bool showDetailsHint);
    // The hint of the bouquet name strip.
    [[nodiscard]] static QString nameHint(const Context &context, const FileSet &set);
    // The details pane's caption for the bouquet on show.
    [[nodiscard]] static QString paneCaption(const Context &context, const FileSet &set);
};

} // namespace kestrow
