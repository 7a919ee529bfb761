#pragma once

#include <vector>

namespace kestrow::bench {

// On a shared machine the fastest of several runs is the steadiest figure:
// the statistic the benchmarks report as "min".
[[nodiscard]] double fastest(const std::vector<double> &values);

} // namespace kestrow::bench
