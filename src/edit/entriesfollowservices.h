#pragma once

#include <functional>

class QUndoCommand;

namespace kestrow {

class Context;
class EditHistory;
struct BouquetEntry;

// A bouquet entry names its service by the service's key: a command that
// changes the key (or the type) of services changes the entries standing
// for them too, in the same command, so that the bouquets still name them
// when they are written.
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

    // Adds to `command` one change per bouquet, over the three sections, of
    // the entries `rekey` changes.
    static void add(const Context &context, EditHistory &history, QUndoCommand *command, const Rekey &rekey,
        ShownBouquet shown = ShownBouquet::AsAnyOther);
};

} // namespace kestrow
