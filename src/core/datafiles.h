#pragma once

#include <QString>
#include <QStringList>

namespace kestrow {

// Files that ship with the program (the SatcoDX translation table, …): the
// installed data directory first, then the user's, so that a user's own copy
// stands in for a missing one; a run from the build tree finds them beside
// the sources.
class DataFiles
{
public:
    // The directories searched, in order.
    [[nodiscard]] static QStringList directories();
    // The directory the user's own copies go to.
    [[nodiscard]] static QString userDirectory();
    // The path of the first file of that name, or empty when there is none.
    [[nodiscard]] static QString locate(const QString &fileName);
    // The same within the given directories, in their order.
    [[nodiscard]] static QString locate(const QString &fileName, const QStringList &directories);
};

} // namespace kestrow
