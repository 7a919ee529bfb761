#pragma once

#include "core/bouquetentry.h"
#include "core/bouquetid.h"

#include <vector>

namespace kestrow {

// Changed copies of entries of one bouquet, to take the place of the
// entries with the same ids.
struct BouquetEntryChanges
{
    BouquetId bouquet;
    std::vector<BouquetEntry> entries;
};

} // namespace kestrow
