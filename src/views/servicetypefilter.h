#pragma once

#include <algorithm>

namespace kestrow {

// The services the type filter of the services list lets through, in the
// order of its drop-down ("- all types -", "tv", "radio", "tv & radio",
// "data"). Data services are those of neither TV nor Radio type.
enum class ServiceTypeFilter { All, Tv, Radio, TvAndRadio, Data };

// The filter of an item of the drop-down; an index beyond them gives the nearest.
[[nodiscard]] constexpr ServiceTypeFilter serviceTypeFilterAt(int index)
{
    return static_cast<ServiceTypeFilter>(std::clamp(index, 0, static_cast<int>(ServiceTypeFilter::Data)));
}

} // namespace kestrow
