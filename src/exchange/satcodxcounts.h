#pragma once

namespace kestrow {

// What a read of SatcoDX files found.
struct SatcoDXCounts
{
    int files = 0;
    int records = 0;
    int tv = 0;
    int radio = 0;
    int skipped = 0;
    // Records whose service no earlier record of the read gave.
    int unique = 0;
    // Records whose service the loaded set does not have.
    int added = 0;

    friend bool operator==(const SatcoDXCounts &, const SatcoDXCounts &) = default;
};

} // namespace kestrow
