#pragma once

#include "core/section.h"
#include "formats/readresult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace kestrow {

class Context;
class FileSet;
class SetDirectory;
struct BouquetNode;
struct ProgramOptions;

// The user bouquets of a set: the TV or Radio index file and the
// "userbouquet.*" files it names, with the alternatives links of Enigma 2
// and the sub-bouquet files their entries point to.
class UserBouquets
{
public:
    // Reads the index of the section (Section::Tv or Section::Radio) and every bouquet file it
    // names, with their entries, into the section (which the caller has made) and
    // the alternatives; attaches the bouquet locks the set keeps; adds "Favorites" when
    // the section stays empty. Gives the number of rejected entries.
    [[nodiscard]] static ReadResult read(
        const Context &context, FileSet &set, const SetDirectory &directory, Section section);
    // After both sections: reads the sub-bouquet and alternatives files the
    // entries point to (and those they point to in turn) that are no bouquet
    // of the tree, into FileSet::linkedBouquetFiles.
    static void readLinkedFiles(const Context &context, FileSet &set, const SetDirectory &directory);
    // A sub-bouquet file the set keeps (FileSet::linkedBouquetFiles) as a
    // bouquet to show: its name and entries, each of the kind reading a user
    // bouquet gives it, without the checks and messages of an open. Without
    // the file, a bouquet of that name without entries.
    [[nodiscard]] static BouquetNode subBouquet(const FileSet &set, const QString &fileName);

    // One bouquet file, with the line ends it was read with (one new to the
    // set: those of the set's first bouquet file, else CR LF). markerCounter
    // numbers the markers of one whole save (TV bouquets first, then Radio):
    // start it at 0.
    [[nodiscard]] static QByteArray writeBouquet(const FileSet &set, const BouquetNode &node, int &markerCounter);
    // Every bouquet file of the section in tree order.
    [[nodiscard]] static QList<QByteArray> writeBouquets(const FileSet &set, Section section, int &markerCounter);
    // The same, each file handed to take() as soon as it is built, so that a
    // save holds one bouquet file at a time rather than a whole section;
    // stops, giving false, when take() gives false.
    static bool writeBouquets(const FileSet &set, Section section, int &markerCounter,
        const std::function<bool(const BouquetNode &, const QByteArray &)> &take);

    // The index file of the section, with the line ends it was read with
    // (CR LF when it is new to the set).
    [[nodiscard]] static QByteArray writeIndex(const FileSet &set, const ProgramOptions &options, Section section);
};

} // namespace kestrow
