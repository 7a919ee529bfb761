/*
 * Collects, for each bouquet of the three sections, the changed copies of its service entries that
 * `rekey` accepts, and adds them with the service change as one ChangeServicesCommand under
 * `command`. Bouquets with no changed entry are left out of the list given to it.
 */
#include "edit/entriesfollowservices.h"

#include "core/context.h"
#include "core/fileset.h"
#include "edit/edithistory.h"
#include "edit/renumberbouquetcommand.h"

#include <QUndoCommand>

#include <vector>

namespace kestrow {

void EntriesFollowServices::change(const Context &context, EditHistory &history, QUndoCommand *command,
    QList<ServiceId> services, ChangeServicesCommand::Change change, const Rekey &rekey, ShownBouquet shown)
{
    FileSet &set = history.set();
    std::vector<BouquetEntryChanges> entries;
    for (const Section section : {Section::Provider, Section::Tv, Section::Radio}) {
        const BouquetSection *owner = set.tree().section(section);
        if (!owner)
            continue;
        for (const BouquetNode &node : owner->children) {
            std::vector<BouquetEntry> changed;
            for (const BouquetEntry &entry : node.entries) {
                if (!entry.refersToService())
                    continue;
                // `rekey` works on a copy; the entry in the tree is not touched here.
                BouquetEntry rekeyed = entry;
                if (rekey(rekeyed))
                    changed.push_back(std::move(rekeyed));
            }
            if (changed.empty())
                continue;
            // Only the bouquet on show is marked, and only when it has a changed entry.
            if (shown == ShownBouquet::CountsAsEdited && set.shownBouquet() == node.id)
                RenumberBouquetCommand::markChanged(context, history, node.id, command);
            entries.push_back({node.id, std::move(changed)});
        }
    }
    new ChangeServicesCommand(set, std::move(services), std::move(change), std::move(entries), command);
}

} // namespace kestrow
