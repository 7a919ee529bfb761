#pragma once

namespace kestrow {

class FileSet;
struct BouquetEntry;

// Whether an entry is under parental lock: its service is locked, or a kept
// parental-control line names its reference (an entry without a service of
// the set is locked only so).
[[nodiscard]] bool isEntryLocked(const FileSet &set, const BouquetEntry &entry);

} // namespace kestrow
