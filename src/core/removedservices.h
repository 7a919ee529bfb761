#pragma once

#include "core/service.h"

#include <vector>

namespace kestrow {

// Services taken out of a set, with the record positions they had, so that
// putting them back restores the set exactly.
struct RemovedServices
{
    // In the order of their positions.
    std::vector<Service> services;
    // Ascending record positions in the set before the removal.
    std::vector<int> positions;
};

} // namespace kestrow
