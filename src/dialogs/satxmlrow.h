#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kestrow {

// One transponder of the satellites file as the editor's grid holds it: the
// cells as the user typed them (a blank cell is a missing value), and its
// place in the file, which new rows lack until Save numbers them.
struct SatXmlRow
{
    enum Field { Pos, Name, Freq, Pol, Symb, Fec, Flags, FieldCount };

    std::array<QString, FieldCount> cells;
    std::optional<qint32> seqNr;

    friend bool operator==(const SatXmlRow &, const SatXmlRow &) = default;
};

} // namespace kestrow
