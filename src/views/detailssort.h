#pragma once

#include "views/detailscolumn.h"

namespace kestrow {

// How the details list is sorted: by a column, ascending or descending.
struct DetailsSort
{
    DetailsColumn column = DetailsColumn::Service;
    bool descending = false;

    friend bool operator==(const DetailsSort &, const DetailsSort &) = default;
};

} // namespace kestrow
