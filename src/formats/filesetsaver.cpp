/*
 * Writes a FileSet back into its directory through a SaveTransaction. Each file is generated,
 * staged, given a backup when a copy is already there, and planned for installing with a log line;
 * commit() then puts them all in place, and nothing is logged as saved before it succeeds. Save
 * falls back to SaveAs when the set has no directory yet. SaveAs points the set at the chosen
 * directory, takes along the files the program does not edit, and puts the old directory and links
 * back when the save fails. A finished save leaves the set Loaded, or Changed when files that are
 * links to missing targets were skipped.
 */
#include "formats/filesetsaver.h"

#include "core/busyscope.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/settings.h"
#include "core/ui.h"
#include "formats/bouquetsfile.h"
#include "formats/lamedb5file.h"
#include "formats/parentalcontrolfile.h"
#include "formats/savetransaction.h"
#include "formats/servicesfile.h"
#include "formats/setfiles.h"
#include "formats/userbouquets.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kestrow {

namespace {

// A file of the set that its writer makes with line feeds, with the line
// end it was read with (a file the set did not have keeps the writer's).
QByteArray withLineEnd(const FileSet &set, const QString &fileName, QByteArray content)
{
    // A file name absent from the map keeps the writer's content unchanged.
    const auto found = set.info().lineEnds.constFind(fileName);
    return found == set.info().lineEnds.cend() ? content : setfiles::withLineEnd(std::move(content), *found);
}

void stageUserBouquets(
    const Context &context, FileSet &set, SaveTransaction &save, Section section, int &markerCounter, bool &ok)
{
    // With no such section, no bouquet file is written and ok stays as it came in, so the index
    // file is still staged.
    const BouquetSection *owner = set.tree().section(section);
    const QString directory = QDir::toNativeSeparators(set.info().directory);
    if (owner) {
        // ok takes writeBouquets' result; the callback reports for each bouquet file whether it
        // was staged.
        ok = UserBouquets::writeBouquets(
            set, section, markerCounter, [&](const BouquetNode &node, const QByteArray &content) {
                const QString fileName = node.data.fileName;
                const bool staged = save.stage(fileName, content);
                // Only a file already in the directory gets a backup; a new bouquet file gets
                // none.
                if (QFileInfo::exists(QDir(set.info().directory).filePath(fileName)))
                    save.planBackup(fileName);
                save.planInstall(fileName,
                    {section == Section::Tv ? QStringLiteral("TV User Bouquet % saved in %")
                                            : QStringLiteral("Radio User Bouquet % saved in %"),
                        {node.caption, directory}});
                return staged;
            });
    }
    if (!ok)
        return;
    const QString index = section == Section::Tv ? set.info().tvIndexFileName : set.info().radioIndexFileName;
    // The index is built from the live options, so a change of options changes the index that is
    // written.
    ok = save.stage(index, UserBouquets::writeIndex(set, context.options(), section));
    if (QFileInfo::exists(QDir(set.info().directory).filePath(index)))
        save.planBackup(index);
    save.planInstall(index,
        {section == Section::Tv ? QStringLiteral("TV User Bouquet index file % saved in %")
                                : QStringLiteral("Radio User Bouquet index file % saved in %"),
            {index, directory}});
}

} // namespace

// A set that has no directory yet goes through the directory dialog instead.
bool FileSetSaver::Save(const Context &context, FileSet &set, Settings &settings, FileWriter *writer)
{
    if (set.info().directory.isEmpty())
        return SaveAs(context, set, settings, writer);
    return saveSet(context, set, writer, {}, false);
}

bool FileSetSaver::saveSet(
    const Context &context, FileSet &set, FileWriter *writer, const QStringList &takenAlong, bool linkedFiles)
{
    const QString directory = QDir::toNativeSeparators(set.info().directory);
    context.logMsg(LogSeverity::Info, QStringLiteral("Saving file-set in %"), {directory});

    BusyScope busy(context.ui());
    // Example: 1000 services, 300 TV, 50 radio and 200 provider entries give 1550. Progress then
    // reaches 1000 after the services and lock files, 1300 after TV, and 1550 at the end.
    const int total = set.services().size() + set.entryCount(Section::Tv) + set.entryCount(Section::Radio)
        + set.entryCount(Section::Provider);
    context.ui().showProgress(0, total);

    SaveTransaction save(set.info().directory, writer);
    // The links recorded when the set was read tell the transaction which names are links.
    save.followLinks(set.info().links);
    const QString lockFile = ParentalControlFile::fileName(set);
    // These three backups are planned up front, whatever the version and before anything is
    // staged.
    save.planBackup(set.info().servicesFileName);
    save.planBackup(lockFile);
    save.planBackup(QStringLiteral("bouquets"));

    const QDateTime now = QDateTime::currentDateTime();
    int droppedTransponders = 0;
    bool ok = false;
    {
        // The services file is the biggest of the set: it goes once staged,
        // before the bouquets are written.
        // Every file goes back with the line ends it was read with.
        const bool withLamedb5 = set.info().hasLamedb5 && set.info().version != 2;
        QByteArray lamedb5;
        const QByteArray services
            = ServicesFile::write(set, now, &droppedTransponders, withLamedb5 ? &lamedb5 : nullptr);
        ok = save.stage(set.info().servicesFileName, withLineEnd(set, set.info().servicesFileName, services));
        save.planInstall(set.info().servicesFileName, {QStringLiteral("services saved in %"), {directory}});
        if (withLamedb5) {
            const QString name = QString::fromLatin1(Lamedb5File::FileName);
            // `ok &&` keeps a failed services stage from being overwritten by a later success.
            ok = ok && save.stage(name, withLineEnd(set, name, std::move(lamedb5)));
            save.planBackup(name);
            save.planInstall(name, {QStringLiteral("% saved in %"), {name, directory}});
        }
    }
    ok = ok && save.stage(lockFile, withLineEnd(set, lockFile, ParentalControlFile::write(set, context.options())));
    save.planInstall(lockFile, {QStringLiteral("services.lock saved in %"), {directory}});
    context.ui().setProgress(set.services().size());
    // Only a version-2 set has a provider bouquets file.
    if (ok && set.info().version == 2) {
        ok = save.stage(
            QStringLiteral("bouquets"), withLineEnd(set, QStringLiteral("bouquets"), BouquetsFile::write(set, now)));
        save.planInstall(QStringLiteral("bouquets"), {QStringLiteral("bouquets saved in %"), {directory}});
    }
    // One counter runs through TV and then radio, so the radio files continue where the TV files
    // left off.
    int markerCounter = 0;
    if (ok)
        stageUserBouquets(context, set, save, Section::Tv, markerCounter, ok);
    context.ui().setProgress(set.services().size() + set.entryCount(Section::Tv));
    if (ok)
        stageUserBouquets(context, set, save, Section::Radio, markerCounter, ok);
    // Sub-bouquet and alternatives files go along whole into another
    // directory, so that the set there keeps what the bouquets point to.
    // The program never edits them: in their own directory they stay as
    // they are, without backups.
    for (qsizetype i = 0; ok && linkedFiles && set.info().version != 2 && i < set.linkedBouquetFiles().size(); ++i) {
        const LinkedBouquetFile &file = set.linkedBouquetFiles().at(i);
        ok = save.stage(file.fileName, file.content);
        if (QFileInfo::exists(QDir(set.info().directory).filePath(file.fileName)))
            save.planBackup(file.fileName);
        save.planInstall(file.fileName, {QStringLiteral("% saved in %"), {file.fileName, directory}});
    }
    QString error;
    for (qsizetype i = 0; ok && i < takenAlong.size(); ++i) {
        const QString &from = takenAlong.at(i);
        const QString name = QFileInfo(from).fileName();
        const std::optional<QByteArray> content = setfiles::read(from);
        // The read error is kept, so the message names the source file rather than the
        // transaction's last error.
        if (!content)
            error = QStringLiteral("%1: cannot be read").arg(QDir::toNativeSeparators(from));
        ok = content && save.stage(name, *content);
        if (QFileInfo::exists(QDir(set.info().directory).filePath(name)))
            save.planBackup(name);
        save.planInstall(name,
            {QStringLiteral("File % copied from % to %"),
                {name, QDir::toNativeSeparators(QFileInfo(from).absolutePath()), directory}});
    }
    context.ui().setProgress(total);

    // A failure while staging skips commit altogether, and the transaction's error is used only
    // when no read error was recorded.
    if (!ok || !save.commit()) {
        if (error.isEmpty())
            error = save.errorString();
        context.logMsg(LogSeverity::Error, QStringLiteral("File-set not saved in %: %"), {directory, error});
        // A save that could not be undone either is finished or undone at the next open.
        context.ui().error(context.msg(SaveTransaction::hasJournal(set.info().directory)
                ? QStringLiteral("The file-set could not be saved in %.~~%~~Open the set again to finish the save or "
                                 "to go back to the files as they were.")
                : QStringLiteral("The file-set could not be saved in %.~~%~~No file of the set was changed."),
            {directory, error}));
        return false;
    }
    // The install log lines come only after a commit that worked.
    for (const SaveTransaction::LogLine &line : save.logLines())
        context.logMsg(LogSeverity::Info, line.text, line.values);
    if (droppedTransponders != 0)
        context.logMsg(LogSeverity::Info, QStringLiteral("Transponders no service uses, not saved: %"),
            {QString::number(droppedTransponders)});
    // Files that are links to missing targets were not written; the rest of the set was.
    if (!save.skippedLinks().isEmpty()) {
        // A link to nothing is the user's to mend; the rest of the set is
        // saved, and the set stays unsaved until that file is written too.
        QStringList names;
        for (const auto &[name, target] : save.skippedLinks()) {
            context.logMsg(LogSeverity::Warning, QStringLiteral("% not saved: it is a link to %, which does not exist"),
                {name, QDir::toNativeSeparators(target)});
            names.append(name + QStringLiteral(" -> ") + QDir::toNativeSeparators(target));
        }
        context.ui().warning(
            context.msg(QStringLiteral("The file-set was saved in %, except these files: each is a link to a "
                                       "file that does not exist.~~%"),
                {directory, names.join(QLatin1Char('~'))}));
        set.setState(FileSet::State::Changed);
        return true;
    }
    // Everything was written, so the set matches its files again.
    set.setState(FileSet::State::Loaded);
    return true;
}

bool FileSetSaver::SaveAs(const Context &context, FileSet &set, Settings &settings, FileWriter *writer)
{
    // The dialog starts at the set's directory only when that still exists.
    QString directory = QFileInfo(set.info().directory).isDir() ? set.info().directory : QString();
    if (!context.ui().selectDirectory(directory, true)) {
        context.ui().warning(context.msg(QStringLiteral("No directory for file-set selected. Files are not saved.")));
        return false;
    }
    directory = QDir::cleanPath(directory);
    const QString previous = set.info().directory;
    // The files of the set that the program does not edit come along from
    // the directory the set came from: the satellites and the receiver's
    // list of streams it relays.
    QStringList takenAlong;
    // canonicalFilePath() is empty for a path that does not exist, so a missing old directory
    // never counts as the same.
    const QString previousPath = previous.isEmpty() ? QString() : QFileInfo(previous).canonicalFilePath();
    const bool sameDirectory = !previousPath.isEmpty() && previousPath == QFileInfo(directory).canonicalFilePath();
    for (const QString &name : {QStringLiteral("satellites.xml"), QStringLiteral("whitelist_streamrelay")}) {
        const QString from = QDir(previous).filePath(name);
        // A file is skipped when its source and destination resolve to the same file, so it is
        // never copied onto itself.
        if (!previous.isEmpty() && QFileInfo::exists(from)
            && QFileInfo(from).canonicalFilePath() != QFileInfo(QDir(directory).filePath(name)).canonicalFilePath())
            takenAlong.append(from);
    }
    // The links of the set as read are those of the directory it came from.
    const QHash<QString, QString> previousLinks = set.info().links;
    // saveSet writes to info().directory, so it must point at the new directory first. Links read
    // from another directory do not hold there.
    set.changeInfo([&](SetInfo &info) {
        info.directory = directory;
        if (!sameDirectory)
            info.links.clear();
    });
    // Linked bouquet files go along only into a different directory.
    if (!saveSet(context, set, writer, takenAlong, !sameDirectory)) {
        // A failed save leaves the set pointing where it came from, with its old links, so the
        // next Save writes there.
        set.changeInfo([&](SetInfo &info) {
            info.directory = previous;
            info.links = previousLinks;
        });
        return false;
    }
    // Remembered only after a save that worked.
    settings.setValue(SettingKey::LastUsedDirectory, directory);
    return true;
}

void FileSetSaver::SwitchVersion(const Context &context, FileSet &set)
{
    // Version 2 becomes 3 and any other version becomes 2; nothing is written until the next save.
    set.setVersion(set.info().version == 2 ? 3 : 2);
    set.setState(FileSet::State::Changed);
    set.replaced();
    context.ui().information(context.msg(
        QStringLiteral(
            "The version of the settings set is now changed to %.~~This means that the next time you save "
            "this settings set it will be saved in that format.~Be ware: a version 3 set will NOT work for a "
            "Dreambox that expects a version 2 set.~And a version 2 set not on a receiver that expects "
            "version 3 (7025 and up).~~You can always see which version is selected at the bottom statusbar "
            "on the main screen of Kestrow!"),
        {QString::number(set.info().version)}));
}

} // namespace kestrow
