#pragma once

#include "core/keyedtable.h"
#include "core/transponder.h"

namespace kestrow {

struct TransponderKeyOf
{
    TransponderKey operator()(const Transponder &t) const { return t.key(); }
};

// Transponders of a set, one per (namespace, TSID, network id).
using TransponderTable = KeyedTable<Transponder, TransponderKey, TransponderKeyOf>;

} // namespace kestrow
