#pragma once

#include "core/serviceid.h"

#include <ostream>

namespace kestrow {

// Shows a service id by its number in a failed expectation.
inline void PrintTo(ServiceId id, std::ostream *os)
{
    *os << "ServiceId(" << id.value() << ")";
}

inline std::ostream &operator<<(std::ostream &os, ServiceId id)
{
    return os << id.value();
}

// 3_id is the service id 3.
consteval ServiceId operator""_id(unsigned long long value)
{
    return ServiceId(static_cast<qint32>(value));
}

} // namespace kestrow
