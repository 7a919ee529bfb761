#pragma once

#include <QString>

namespace kestrow::bench {

// Writes a deterministic version-3 set into a directory: `services`
// services on `transponders` transponders, and `bouquets` TV user bouquets
// holding `entries` entries in all (a tenth of them in the first bouquet),
// each bouquet with a marker.
void writeGeneratedSet(
    const QString &directory, int services = 100000, int transponders = 5000, int bouquets = 500, int entries = 100000);

// Peak resident memory of this process in MB.
[[nodiscard]] double peakMemoryMB();

} // namespace kestrow::bench
