#pragma once

#include "core/bouquettree.h"
#include "core/section.h"

namespace kestrow {

// A bouquet taken out of its section with its entries and the position it
// had there.
struct RemovedBouquet
{
    Section section = Section::Tv;
    int position = 0;
    BouquetNode node;
};

} // namespace kestrow
