#include "edit/entriesfollowservices.h"

#include "core/context.h"
#include "core/fileset.h"
#include "edit/edithistory.h"
#include "edit/changeentriescommand.h"
#include "edit/renumberbouquetcommand.h"

#include <QUndoCommand>

#include <vector>

namespace kestrow {

void EntriesFollowServices::add(
    const Context &context, EditHistory &history, QUndoCommand *command, const Rekey &rekey, ShownBouquet shown)
{
    FileSet &set = history.set();
    for (const Section section : {Section::Provider, Section::Tv, Section::Radio}) {
        const BouquetSection *owner = set.tree().section(section);
        if (!owner)
            continue;
        for (const BouquetNode &node : owner->children) {
            std::vector<BouquetEntry> changed;
            for (const BouquetEntry &entry : node.entries) {
                if (!entry.refersToService())
                    continue;
                BouquetEntry rekeyed = entry;
                if (rekey(rekeyed))
                    changed.push_back(std::move(rekeyed));
            }
            if (changed.empty())
                continue;
            if (shown == ShownBouquet::CountsAsEdited && set.shownBouquet() == node.id)
                RenumberBouquetCommand::markChanged(context, history, node.id, command);
            new ChangeEntriesCommand(set, node.id, std::move(changed), command);
        }
    }
}

} // namespace kestrow
