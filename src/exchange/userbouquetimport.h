#pragma once

#include <QString>
#include <QStringList>

namespace kestrow {

class Context;
class EditHistory;
class FileSet;

// Single user bouquet files of another set taken into the loaded one: each
// becomes a new bouquet at the end of its section.
class UserBouquetImport
{
public:
    struct Counts
    {
        int tvEntries = 0;
        int tvErrors = 0;
        int radioEntries = 0;
        int radioErrors = 0;
        // Services of the other set the bouquets named and the loaded set lacked.
        int servicesAdded = 0;

        [[nodiscard]] bool hasErrors() const { return tvErrors != 0 || radioErrors != 0; }
    };

    // Imports the named files of the directory, in that order, as one edit
    // of the history. A name that leads out of the directory or to a link is
    // refused with a warning; a file that has gone is passed over. Lines that
    // cannot be taken are logged and counted. With `servicesFrom` (the
    // services of the set the files come from) a service an entry names and
    // the loaded set lacks is added from it, with its transponder, in the
    // same edit; otherwise such an entry stays without its service.
    static Counts apply(const Context &context, EditHistory &history, const QString &directory,
        const QStringList &fileNames, const FileSet *servicesFrom = nullptr);
    // The text of the result box for these counts.
    [[nodiscard]] static QString summary(const Context &context, const Counts &counts);

private:
    [[nodiscard]] static QString entriesSummary(const Context &context, const Counts &counts);
};

} // namespace kestrow
