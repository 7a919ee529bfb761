#pragma once

#include "formats/readresult.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kestrow {

class Context;
class FileSet;
class SetDirectory;

// The provider bouquets file "bouquets" of an Enigma 1 set: the bouquets the
// receiver built from the providers' lists, under the tree's Providers section.
class BouquetsFile
{
public:
    // Reads the file of the directory into the Providers section (which the
    // caller has made) with their entries, takes the provider-bouquet locks out of
    // the kept lock lines, sorts the bouquets by name and adds the "Empty" bouquet when
    // there is none. Gives the number of rejected lines. An Enigma 2 set has no such
    // file: one found there is left unread (its save writes none, and would lose
    // what was read), and the set gets the "Empty" bouquet.
    [[nodiscard]] static ReadResult read(const Context &context, FileSet &set, const SetDirectory &directory);

    // The whole file for the Providers section as it stands, LF line ends.
    [[nodiscard]] static QByteArray write(const FileSet &set, const QDateTime &when);
};

} // namespace kestrow
