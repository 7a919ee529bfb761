/*
 * Carries out the tree view's bouquet commands on a FileSet. Each one turns the section letter
 * into a Section through sectionOf and stops when that section or the bouquet is missing; insert
 * also tells the user why. Otherwise it changes the tree through FileSet and marks the set as
 * "changed".
 */
#include "core/bouquetcommands.h"

#include "core/fileset.h"
#include "core/ui.h"

namespace kestrow {

bool BouquetCommands::renameBouquet(FileSet &set, char section, qint32 setNr, const QString &caption)
{
    const std::optional<Section> owner = sectionOf(section);
    const BouquetNode *node = owner ? set.bouquet({*owner, setNr}) : nullptr;
    // No bouquet or the same caption returns false before anything is logged, so the set's state
    // is not marked changed.
    if (!node || node->caption == caption)
        return false;
    // This is logged before the rename because node->caption still holds the old name only until
    // renameBouquet changes the node.
    set.logMsg('i', QStringLiteral("Bouquet % renamed to %"), {node->caption, caption});
    set.renameBouquet(*owner, setNr, caption);
    set.SetFileSetState(QStringLiteral("changed"));
    return true;
}

std::optional<qint32> BouquetCommands::insertBouquet(FileSet &set, char section)
{
    const std::optional<Section> owner = sectionOf(section);
    // A section letter of 0 (nothing selected) or one without a section in the tree reports this
    // error and adds nothing.
    if (!owner || !set.tree().section(section)) {
        set.ui().error(set.msg(QStringLiteral(
            "Please first select an entry in the part of the list where the new entry should be added")));
        return std::nullopt;
    }
    BouquetNodeData data;
    // When NewUserBouquet fails, nothing is added and no number is returned.
    if (!set.NewUserBouquet(section, data))
        return std::nullopt;
    data.Locked = false;
    set.addBouquet(*owner, BouquetNode {newBouquetCaption(section), data});
    set.showBouquet({*owner, data.SetNr});
    set.SetFileSetState(QStringLiteral("changed"));
    return data.SetNr;
}

void BouquetCommands::sortSection(FileSet &set, char section)
{
    const std::optional<Section> owner = sectionOf(section);
    if (!owner || !set.tree().section(section))
        return;
    set.sortBouquets(*owner);
    set.SetFileSetState(QStringLiteral("changed"));
}

QString BouquetCommands::newBouquetCaption(char section)
{
    return section == 'P' ? QStringLiteral("<new bouquet>") : QStringLiteral("<new user bouquet>");
}

} // namespace kestrow
