/*
 * Returns the smallest value; the vector must not be empty.
 */
#include "fastest.h"

#include <algorithm>

namespace kestrow::bench {

double fastest(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace kestrow::bench
