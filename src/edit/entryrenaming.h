#pragma once

#include "core/entryid.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kestrow {

class Context;
class EditHistory;

// Own names of services in the user bouquet on show: a service entry that
// carries a name of its own is shown under it and written with it as its
// description. Only entries that stand for a service of the set take a name;
// markers and kept entries are passed over, and provider bouquets are left
// alone. Each function pushes one command (none when nothing changes).
class EntryRenaming
{
public:
    // Asks for a name for each entry, top to bottom. A new name makes the
    // entry a renamed one; an empty name gives it back the service's name.
    // Cancel ends the questions; the names given before it are kept.
    // Returns how many entries changed.
    static int renameEntries(const Context &context, EditHistory &history, const std::vector<EntryId> &entries);
    // Gives each entry its name formatted by formatServiceName; a formatted
    // name equal to the service's own makes it a plain entry again.
    // Returns how many entries changed.
    static int formatNames(
        const Context &context, EditHistory &history, const std::vector<EntryId> &entries, const QStringList &words);

    // A name in lower case with capitals at the start of each word (after
    // a blank, "(" or "_"), then every word of the list written as listed.
    [[nodiscard]] static QString formatServiceName(const QString &name, const QStringList &words);
};

} // namespace kestrow
