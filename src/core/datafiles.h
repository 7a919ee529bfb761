#pragma once

#include <QString>
#include <QStringList>

namespace kestrow {

// Files that ship with the program (the SatcoDX translation table, …): the
// installed data directory first, then the user's, so that a user's own copy
// stands in for a missing one. A program run from the build tree finds them
// beside the sources and in the build tree instead; an installed one never
// looks there.
class DataFiles
{
public:
    // The directories searched, in order.
    [[nodiscard]] static QStringList directories();
    // The same for a program in the given directory.
    [[nodiscard]] static QStringList directories(const QString &programDirectory);
    // The directory the user's own copies go to.
    [[nodiscard]] static QString userDirectory();
    // The path of the first file of that name, or empty when there is none.
    [[nodiscard]] static QString locate(const QString &fileName);
    // The same within the given directories, in their order.
    [[nodiscard]] static QString locate(const QString &fileName, const QStringList &directories);
};

} // namespace kestrow
