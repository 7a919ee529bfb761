#pragma once

#include "core/section.h"

#include <QHashFunctions>

namespace kestrow {

// A bouquet is known by its section and its number, which no other bouquet
// of the section has.
struct BouquetId
{
    Section section = Section::Tv;
    qint32 number = 0;

    friend bool operator==(const BouquetId &, const BouquetId &) = default;
};

inline size_t qHash(const BouquetId &id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(id.section), id.number);
}

} // namespace kestrow
