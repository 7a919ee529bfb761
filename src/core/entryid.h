#pragma once

#include <QHashFunctions>

namespace kestrow {

// The identity the document gives a bouquet entry when it takes it in; it
// stays with the entry through moves, removal and restoring.
struct EntryId
{
    quint32 value = 0;

    friend bool operator==(const EntryId &, const EntryId &) = default;
};

inline size_t qHash(const EntryId &id, size_t seed = 0) noexcept
{
    return ::qHash(id.value, seed);
}

} // namespace kestrow
