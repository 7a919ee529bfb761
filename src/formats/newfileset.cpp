/*
 * Starts a new, empty version-3 set in a directory the user picks. prepare asks whether to go on,
 * lets the user choose a directory, warns when that directory already holds a set, remembers the
 * choice and then calls make. make builds the set separately and hands it over whole, already
 * loaded.
 */
#include "formats/newfileset.h"

#include "core/bouquettree.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/settings.h"
#include "core/ui.h"

#include <QDir>
#include <QFileInfo>

namespace kestrow {

bool NewFileSet::prepare(const Context &context, FileSet &set, Settings &settings, const QString &question)
{
    if (context.ui().confirm(question) != Ui::Answer::Yes)
        return false;
    // The picker starts at the last directory used; one that is no longer a directory gives an
    // empty start.
    QString directory = settings.stringValue(SettingKey::LastUsedDirectory);
    if (!QFileInfo(directory).isDir())
        directory.clear();
    if (!context.ui().selectDirectory(directory, true))
        return false;
    const QDir chosen(directory);
    // Either file marks an existing set that a later save would overwrite, so only a Yes goes on.
    if ((chosen.exists(QStringLiteral("services")) || chosen.exists(QStringLiteral("lamedb")))
        && context.ui().confirm(context.msg(
               QStringLiteral("You have selected a directory that already contains a file-set.~When you later save "
                              "the set you are now building, you will completely overwrite the existing set.~~Are you "
                              "sure want to continue with this directory?")))
            != Ui::Answer::Yes)
        return false;
    settings.setValue(SettingKey::LastUsedDirectory, directory);
    context.logMsg(LogSeverity::Info, QStringLiteral("Directory % selected"), {QDir::toNativeSeparators(directory)});
    make(set, directory);
    return true;
}

void NewFileSet::make(FileSet &set, const QString &directory)
{
    FileSet fresh;
    fresh.setVersion(3);
    fresh.changeInfo([&](SetInfo &info) { info.directory = QDir::cleanPath(directory); });
    // Sections are added in this order, TV, Radio, Providers, and each Favorites bouquet is the
    // first of its section; the TV one is shown at the end.
    fresh.addSection(Section::Tv);
    fresh.addSection(Section::Radio);
    fresh.addSection(Section::Provider);
    fresh.appendLoadedBouquet(
        Section::Tv, BouquetNode {QStringLiteral("Favorites"), {QStringLiteral("userbouquet.ace00.tv"), 0, false}});
    fresh.appendLoadedBouquet(Section::Radio,
        BouquetNode {QStringLiteral("Favorites"), {QStringLiteral("userbouquet.ace00.radio"), 0, false}});
    fresh.tablesRefilled();
    set.adopt(fresh);
    set.setState(FileSet::State::Loaded);
    set.showBouquet({Section::Tv, 0});
}

} // namespace kestrow
