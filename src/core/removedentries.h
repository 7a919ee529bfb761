#pragma once

#include "core/bouquetentry.h"
#include "core/bouquetid.h"

#include <utility>
#include <vector>

namespace kestrow {

// Entries taken out of a bouquet, each with the position it had, in
// ascending order of position: putting them back in that order gives the
// bouquet as it was.
struct RemovedEntries
{
    BouquetId bouquet;
    std::vector<std::pair<int, BouquetEntry>> entries;
};

} // namespace kestrow
