#pragma once

#include "core/servicetable.h"
#include "edit/changeservicescommand.h"

#include <QList>

#include <functional>

class QUndoCommand;

namespace kestrow {

class Context;
class EditHistory;
struct BouquetEntry;

// A bouquet entry names its service by the service's key (and shows its
// name): a command that changes the key, the type or the name of services
// changes the entries standing for them too, in the same step of the
// document, so that the bouquets still name them when they are written.
class EntriesFollowServices
{
public:
    enum class ShownBouquet {
        // The bouquet on show changes like any other.
        AsAnyOther,
        // The bouquet on show counts as edited: a provider bouquet as the
        // receiver scanned it takes a number of the program's.
        CountsAsEdited,
    };
    // Changes an entry that stands for a changed service to name it as it
    // will be; false for an entry it leaves alone.
    using Rekey = std::function<bool(BouquetEntry &)>;

    // Adds to `command` the change of `services` and, with it, of the
    // entries `rekey` changes, over the three sections. The services may be
    // none: the entries then follow services that are replaced.
    static void change(const Context &context, EditHistory &history, QUndoCommand *command, QList<ServiceId> services,
        ChangeServicesCommand::Change change, const Rekey &rekey, ShownBouquet shown = ShownBouquet::AsAnyOther);
};

} // namespace kestrow
