#pragma once

#include "core/fileset.h"

namespace kestrow::test {

// Tests name a bouquet by its section and file number, as its files do; the
// set knows it by the id it gave it.
struct BouquetNumber
{
    Section section = Section::Tv;
    qint32 number = 0;

    [[nodiscard]] BouquetId in(const FileSet &set) const { return set.bouquetId(section, number); }
};

} // namespace kestrow::test
