/*
 * Looks up entries of the bouquet on show by id and keeps the order the ids are given in.
 */
#include "edit/selectedentries.h"

#include "core/fileset.h"

#include <QHash>

namespace kestrow {

std::vector<const BouquetEntry *> SelectedEntries::onShow(const FileSet &set, const std::vector<EntryId> &entries)
{
    const std::vector<BouquetEntry> &shown = set.shownEntries();
    QHash<EntryId, const BouquetEntry *> byId;
    byId.reserve(static_cast<qsizetype>(shown.size()));
    // The pointers point into the vector that shownEntries returns. They are valid only while that
    // vector is unchanged.
    for (const BouquetEntry &entry : shown)
        byId.insert(entry.id, &entry);
    std::vector<const BouquetEntry *> found;
    found.reserve(entries.size());
    for (const EntryId id : entries) {
        // Taken out once found, so that an id given twice counts once.
        if (const BouquetEntry *entry = byId.take(id))
            found.push_back(entry);
    }
    return found;
}

} // namespace kestrow
