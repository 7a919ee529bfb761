#pragma once

#include <QString>

#include <optional>

namespace kestrow {

class FileSet;

// Editing commands on the bouquet tree: rename, insert and sort. The tree
// view calls them; they change the set's tree and announce it.
class BouquetCommands
{
public:
    // Gives a bouquet a new caption, logs it and keeps the Providers section
    // in alphabetical order. The name is taken as entered. False when there
    // is no such bouquet or the caption is unchanged.
    static bool renameBouquet(FileSet &set, char section, qint32 setNr, const QString &caption);

    // Adds a new bouquet at the end of a section (0: nothing selected, which
    // is an error for the user) and shows it. Returns its number, or nothing
    // when no bouquet was added.
    [[nodiscard]] static std::optional<qint32> insertBouquet(FileSet &set, char section);

    // Sorts the bouquets of a section by caption without regard to case.
    static void sortSection(FileSet &set, char section);

    [[nodiscard]] static QString newBouquetCaption(char section);
};

} // namespace kestrow
