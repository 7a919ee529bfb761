#include "core/bouquetcommands.h"

#include "core/fileset.h"
#include "core/ui.h"

#include <algorithm>

namespace kestrow {

namespace {

void sortChildren(BouquetSection &section)
{
    std::stable_sort(section.children.begin(), section.children.end(), [](const BouquetNode &a, const BouquetNode &b) {
        return QString::compare(a.caption, b.caption, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

bool BouquetCommands::renameBouquet(FileSet &set, char section, qint32 setNr, const QString &caption)
{
    BouquetNode *node = set.tree.node(section, setNr);
    if (!node || node->caption == caption)
        return false;
    set.logMsg('i', QStringLiteral("Bouquet % renamed to %"), {node->caption, caption});
    node->caption = caption;
    // The strip above the details list names the bouquet on show.
    if (set.ShownSection == section && set.ShownSetNr == setNr)
        set.ShownBouquetName = caption;
    if (section == 'P') {
        if (BouquetSection *providers = set.tree.section('P'))
            sortChildren(*providers);
    }
    set.SetFileSetState(QStringLiteral("changed"));
    emit set.treeChanged();
    return true;
}

std::optional<qint32> BouquetCommands::insertBouquet(FileSet &set, char section)
{
    BouquetSection *owner = section != 0 ? set.tree.section(section) : nullptr;
    if (!owner) {
        set.ui().error(set.msg(QStringLiteral(
            "Please first select an entry in the part of the list where the new entry should be added")));
        return std::nullopt;
    }
    BouquetNodeData data;
    if (!set.NewUserBouquet(section, data))
        return std::nullopt;
    data.Locked = false;
    owner->children.append(BouquetNode {newBouquetCaption(section), data});
    if (section == 'P')
        sortChildren(*owner);
    set.showBouquet(section, data.SetNr);
    set.SetFileSetState(QStringLiteral("changed"));
    emit set.treeChanged();
    return data.SetNr;
}

void BouquetCommands::sortSection(FileSet &set, char section)
{
    BouquetSection *owner = set.tree.section(section);
    if (!owner)
        return;
    sortChildren(*owner);
    set.SetFileSetState(QStringLiteral("changed"));
    emit set.treeChanged();
}

QString BouquetCommands::newBouquetCaption(char section)
{
    return section == 'P' ? QStringLiteral("<new bouquet>") : QStringLiteral("<new user bouquet>");
}

int BouquetCommands::removeEntriesWithoutService(FileSet &set)
{
    const int count = set.keptEntryCounts().withoutService;
    if (count == 0) {
        set.ui().information(set.msg(QStringLiteral("No bouquet entry is without its service.")));
        return 0;
    }
    if (set.ui().confirm(set.msg(QStringLiteral("Remove the % bouquet entries whose service is not in the services "
                                                "file?"),
            {QString::number(count)}))
        != Ui::Answer::Yes)
        return 0;
    // The rows on show go back into their table first, so they are cleaned too.
    const char shownSection = set.ShownSection;
    set.StoreShownBouquet();
    for (EntryTable *table : {&set.cdsFTV, &set.cdsFRD})
        table->removeIf([](const BouquetEntry &entry) { return entry.T == 's'; });
    if (shownSection != 0)
        set.FillBouquetDetails();
    set.logMsg('i', QStringLiteral("Bouquet entries without a service removed: %"), {QString::number(count)});
    set.setState(FileSet::State::Changed);
    emit set.treeChanged();
    return count;
}

} // namespace kestrow
