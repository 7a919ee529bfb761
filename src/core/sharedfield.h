#pragma once

#include <QSharedDataPointer>

#include <utility>

namespace kestrow {

// Sets one member of a block that many records share copy on write. The
// block is copied for this record only when the value changes: comparing
// through the non-const pointer would copy it on every call, and the
// records that hold the same values would no longer share them.
template<typename Block, typename T>
void setSharedField(QSharedDataPointer<Block> &block, T Block::*field, const T &value)
{
    if (!((*std::as_const(block)).*field == value))
        block.data()->*field = value;
}

} // namespace kestrow
