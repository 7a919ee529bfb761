#pragma once

#include "core/bouquetentry.h"
#include "core/service.h"

#include <optional>

namespace kestrow {

// One item of a copy: a bouquet entry, with the service it stands for when
// it stands for one. A copy from the services list gives plain service
// entries. The ids in it are those of the set it was copied from.
struct ClipItem
{
    BouquetEntry entry;
    std::optional<Service> service;
};

} // namespace kestrow
