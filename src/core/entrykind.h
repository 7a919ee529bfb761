#pragma once

namespace kestrow {

// What a bouquet entry stands for.
enum class EntryKind {
    // A service of the set.
    Service,
    // A service shown under the name the bouquet gives it (its description).
    RenamedService,
    // A service reference with no service of the set behind it, kept as read.
    MissingService,
    Marker,
    // An entry kept as read: a stream (reference type other than 1) or a
    // reference with flags the editor has no meaning for.
    Stream,
    // A reference to a further bouquet file.
    SubBouquet,
};

// The letter the details list shows for a kind (its Kind sub-item).
[[nodiscard]] constexpr char kindLetter(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Service: return 'n';
    case EntryKind::RenamedService: return 'r';
    case EntryKind::MissingService: return 's';
    case EntryKind::Marker: return 'm';
    case EntryKind::Stream: return 'x';
    case EntryKind::SubBouquet: return 'b';
    }
    return 'n';
}

} // namespace kestrow
