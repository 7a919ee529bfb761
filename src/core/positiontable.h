#pragma once

#include "core/keyedtable.h"
#include "core/position.h"

namespace kestrow {

struct PositionKeyOf
{
    qint32 operator()(const Position &p) const { return p.position; }
};

// Satellite positions and their names, one per position code.
using PositionTable = KeyedTable<Position, qint32, PositionKeyOf>;

} // namespace kestrow
