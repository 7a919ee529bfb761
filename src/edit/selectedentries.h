#pragma once

#include "core/bouquetentry.h"

#include <vector>

namespace kestrow {

class FileSet;

// The entries a command works through, as the details list's selection names them.
class SelectedEntries
{
public:
    // The entries of the bouquet on show with these ids, each once, in the
    // order given: the list's, which may not be the bouquet's own. Ids the
    // bouquet does not hold are passed over.
    [[nodiscard]] static std::vector<const BouquetEntry *> onShow(
        const FileSet &set, const std::vector<EntryId> &entries);
};

} // namespace kestrow
