#pragma once

#include "core/section.h"

#include <QHashFunctions>

namespace kestrow {

// A bouquet is known by an id the document gives it when it enters the tree.
// It is no file number: it stays the same while the bouquet is in the set,
// whatever number it takes, and a bouquet taken out and put back (an undone
// delete) has it again, so commands, their undo and the views find it by it.
struct BouquetId
{
    Section section = Section::Tv;
    // Given out from 1 upwards; 0 is no bouquet.
    quint32 serial = 0;

    [[nodiscard]] bool isValid() const { return serial != 0; }

    friend bool operator==(const BouquetId &, const BouquetId &) = default;
};

inline size_t qHash(const BouquetId &id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(id.section), id.serial);
}

} // namespace kestrow
