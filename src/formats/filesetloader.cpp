/*
 * Opens the set of a directory into the FileSet. The entry points first ask whether unsaved
 * changes may be dropped or saved (mayReplace). openDirectory then settles an interrupted save,
 * lists the directory once, picks version 3 when lamedb or lamedb5 is there and version 2
 * otherwise, and refuses a directory that lacks the files that version needs. read runs a
 * SetReadJob through the UI and adopts its document only when the job finished and its services
 * file was usable, then reports the counts of rejected lines. load skips the questions and checks
 * for callers that already checked the directory.
 */
#include "formats/filesetloader.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/settings.h"
#include "core/ui.h"
#include "formats/filesetsaver.h"
#include "formats/interruptedsave.h"
#include "formats/lamedb5file.h"
#include "formats/setdirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <initializer_list>

namespace kestrow {

namespace {

// The log and the dialog both use this one text, so the count reads the same in each.
QString keptWithoutServiceText(const Context &context, int count)
{
    return context.msg(
        QStringLiteral("Bouquet entries without a service, kept as they are: %"), {QString::number(count)});
}

void reportErrors(const Context &context, int services, int bouquets, int tv, int radio, int withoutService)
{
    // Ordered as the four % of the summary dialog below. Three services errors and one TV error
    // give "3", "0", "1", "0".
    const QStringList counts {
        QString::number(services), QString::number(bouquets), QString::number(tv), QString::number(radio)};
    context.logMsg(LogSeverity::Warning, QStringLiteral("Files loaded with errors"));
    context.logMsg(LogSeverity::Warning, QStringLiteral("-  errors in services file: %"), {counts.at(0)});
    context.logMsg(LogSeverity::Warning, QStringLiteral("-  errors in bouquets file: %"), {counts.at(1)});
    context.logMsg(
        LogSeverity::Warning, QStringLiteral("-  errors in userbouquet.xxxxx.tv file(s) (TV): %"), {counts.at(2)});
    context.logMsg(LogSeverity::Warning, QStringLiteral("-  errors in userbouquet.xxxxx.radio file(s) (Radio): %"),
        {counts.at(3)});
    // The text has already been filled in by msg, so it goes to the log as it stands instead of
    // through logMsg.
    if (withoutService != 0)
        context.writeLog(LogSeverity::Warning, QStringLiteral("-  ") + keptWithoutServiceText(context, withoutService));
    context.logMsg(LogSeverity::Warning, QStringLiteral("See earlier logged messages for more details"));
    // The explanation of skipped references is logged only when a TV or radio user bouquet file
    // had errors.
    if (tv != 0 || radio != 0) {
        context.logMsg(
            LogSeverity::Warning, QStringLiteral("Explanation of errors found within TV and/or Radio User Bouquet:"));
        context.logMsg(LogSeverity::Warning,
            QStringLiteral(".. All files are loaded but unsupported  references were found in the TV and/or "
                           "Radio User Bouquet list!"));
        context.logMsg(LogSeverity::Warning,
            QStringLiteral(".. Those references were skipped as they were references to the complete "
                           "services list, the complete bouquets list"));
        context.logMsg(LogSeverity::Warning,
            QStringLiteral(".. or a circular reference to User Bouquet itself, probably created by accident"));
        context.logMsg(LogSeverity::Warning,
            QStringLiteral(".. Although you will loose these unsupported references, you can still go on "
                           "editing and saving."));
    }
    // The four counts fill the % marks in the order services, bouquets, TV, radio.
    QString text = context.msg(
        QStringLiteral(
            "All files are loaded, but with errors:~ errors in services file: %~ errors in bouquets file: %~ "
            "errors in userbouquet.xxxxx.tv file(s) (TV): %~ errors in userbouquet.xxxxx.radio file(s) "
            "(Radio): %~~Check the log file for more information!~~All errors are related to invalid "
            "definitions and references within the selected settings files.~This means the files are now "
            "cleaned up and contain only valid items. You can now go on editing the settings."),
        counts);
    // The kept-entry count is appended after the formatted text, so it needs no placeholder, and
    // it is shown only when nonzero.
    if (withoutService != 0)
        text += QStringLiteral("\r\r") + keptWithoutServiceText(context, withoutService);
    context.ui().warning(text);
}

// The services file a directory without one lacks: lamedb when its other
// files are those of an Enigma 2 set, services when they are those of an
// Enigma 1 set, and empty when they tell neither.
QString missingServicesFile(const SetDirectory &files)
{
    // True when at least one of the names is in the listing.
    const auto any = [&files](std::initializer_list<const char *> names) {
        return std::any_of(
            names.begin(), names.end(), [&files](const char *name) { return files.exists(QString::fromLatin1(name)); });
    };
    // The version-3 names are tried first, so a directory holding files of both kinds is told it
    // lacks "lamedb". Example: bouquets.tv together with bouquets gives "lamedb".
    if (any({"bouquets.tv", "bouquets.radio", "lamedb5", "blacklist", "whitelist"}))
        return QStringLiteral("lamedb");
    if (any({"userbouquets.tv.epl", "userbouquets.radio.epl", "bouquets", "services.locked"}))
        return QStringLiteral("services");
    // Neither list matched; the caller then names both possible services files.
    return {};
}

// Whether the services file carries the version-4 mark in its header line.
bool isVersion4(const QString &path)
{
    // A file that cannot be opened counts as not version 4, so no offer is made for it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the start of the first line is looked at, never the body of the file.
    const QByteArray header = file.readLine(256);
    // A header holding "/4/" passes only when it holds neither "/2/" nor "/3/".
    return header.contains("/4/") && !header.contains("/2/") && !header.contains("/3/");
}

// Every Enigma 2 receiver in use writes version 4; a person who switched the
// option off is offered to switch it on again before the file is refused.
void offerVersion4(const Context &context, Settings &settings, const QString &path)
{
    // Nothing is asked when the option is already on or the file is not marked version 4.
    if (context.options().acceptServicesVersion4 || !isVersion4(path))
        return;
    const Ui::Answer answer = context.ui().confirm(context.msg(
        QStringLiteral("The services file \"%\" has version 4, as every current Enigma 2 receiver writes it. "
                       "Kestrow opens it only with the option \"Accept version 4 services files\" (Options, "
                       "Advanced) switched on.~~Switch the option on and open the set?"),
        {QDir::toNativeSeparators(path)}));
    // Any answer but Yes leaves the option off, and the open goes on under the options as they
    // were.
    if (answer != Ui::Answer::Yes)
        return;
    // Both the stored setting and the live options change, so the read that follows and later
    // sessions both see the option on.
    settings.setValue(SettingKey::AcceptServicesVersion4, true);
    context.changeOptions([](ProgramOptions &options) { options.acceptServicesVersion4 = true; });
    context.logMsg(LogSeverity::Info, QStringLiteral("Option \"Accept version 4 services files\" switched on"));
}

} // namespace

bool FileSetLoader::openChosen(const Context &context, FileSet &set, Settings &settings, Errors *errors)
{
    // Checked before the dialog, so a Cancel here never shows the directory chooser.
    if (!mayReplace(context, set, settings))
        return false;
    // A remembered directory that is gone does not start the dialog.
    QString directory = settings.stringValue(SettingKey::LastUsedDirectory);
    // The dialog then opens with no starting directory.
    if (!QFileInfo(directory).isDir())
        directory.clear();
    // The choice comes back in `directory`; false means no directory was chosen and nothing is
    // opened.
    if (!context.ui().selectDirectory(directory, false))
        return false;
    return openDirectory(context, set, settings, directory, errors);
}

bool FileSetLoader::open(
    const Context &context, FileSet &set, Settings &settings, const QString &directory, Errors *errors)
{
    // Short-circuit: openDirectory runs only after mayReplace allowed the replacement.
    return mayReplace(context, set, settings) && openDirectory(context, set, settings, directory, errors);
}

bool FileSetLoader::mayReplace(const Context &context, FileSet &set, Settings &settings)
{
    // With nothing unsaved, no question is asked.
    if (!set.hasUnsavedChanges())
        return true;
    const Ui::Answer answer = context.ui().confirmWithCancel(context.msg(
        QStringLiteral("You made changes that are not yet saved!~~Do you want to save them before opening a new "
                       "set?~(Choosing \"No\" means any changes you made, will be lost)")));
    if (answer == Ui::Answer::Cancel)
        return false;
    // Only a save that worked may lead on to replacing the set in memory.
    return answer == Ui::Answer::No || FileSetSaver::Save(context, set, settings);
}

bool FileSetLoader::openDirectory(
    const Context &context, FileSet &set, Settings &settings, const QString &chosen, Errors *errors)
{
    // Nothing of the loaded set changes until the chosen one is read whole:
    // a refused, failed or cancelled open leaves it as it was, and the next
    // save still goes where it came from. A directory given to open stays as
    // given, so that the message names it (an empty name would open the
    // working directory instead).
    const QString directory = QDir::cleanPath(chosen);
    context.logMsg(LogSeverity::Info, QStringLiteral("Directory % selected"), {QDir::toNativeSeparators(directory)});
    // A save left half done in this directory is finished or undone first. When that cannot be
    // settled, the open stops before anything is read.
    if (!InterruptedSave::resolve(context, directory))
        return false;

    // Listed once, after an interrupted save is resolved: the rest of the open finds its files here.
    SetDirectory files(directory);
    // lamedb5 alone is enough to make the set version 3, even with no "lamedb" beside it.
    const bool lamedb5 = files.exists(QString::fromLatin1(Lamedb5File::FileName));
    const int version = files.exists(QStringLiteral("lamedb")) || lamedb5 ? 3 : 2;
    // Example: a directory with only lamedb5 gives version 3 and "lamedb" as servicesFile, and the
    // check below lets it through.
    const QString servicesFile = version == 2 ? QStringLiteral("services") : QStringLiteral("lamedb");
    if (!files.exists(servicesFile) && !lamedb5) {
        // The other files of the directory decide which services file the message names as
        // missing.
        const QString missing = missingServicesFile(files);
        if (missing.isEmpty()) {
            context.ui().error(context.msg(
                QStringLiteral("Directory \"%\" contains no services file (\"lamedb\" of an Enigma 2 set or "
                               "\"services\" of an Enigma 1 set).~~You must first use the FTP option to copy all "
                               "necessary files from the dreambox to your PC."),
                {QDir::toNativeSeparators(directory)}));
            context.logMsg(LogSeverity::Error, QStringLiteral("No services file (lamedb or services) found in \"%\""),
                {QDir::toNativeSeparators(directory)});
            return false;
        }
        context.ui().error(
            context.msg(QStringLiteral("Directory \"%\" contains no file called \"%\".~~You must first use the "
                                       "FTP option to copy all necessary files from the dreambox to your PC."),
                {QDir::toNativeSeparators(directory), missing}));
        context.logMsg(LogSeverity::Error, QStringLiteral("File % not found in \"%\""),
            {missing, QDir::toNativeSeparators(directory)});
        return false;
    }
    // A version-2 set also needs its provider bouquets file before anything is read.
    if (version == 2 && !files.exists(QStringLiteral("bouquets"))) {
        context.ui().error(
            context.msg(QStringLiteral("Directory \"%\" contains no file called \"bouquets\"~~You must first use "
                                       "the FTP option to copy all necessary files from the dreambox to your PC."),
                {QDir::toNativeSeparators(directory)}));
        context.logMsg(LogSeverity::Error, QStringLiteral("File % not found in \"%\""),
            {QStringLiteral("bouquets"), QDir::toNativeSeparators(directory)});
        return false;
    }
    // The path may name a file that is absent when the set has only lamedb5; isVersion4 then gives
    // false and nothing is asked.
    offerVersion4(context, settings, files.path(servicesFile));
    // Stored before the read, so a read that is cancelled or rejected still starts the next dialog
    // in this directory.
    settings.setValue(SettingKey::LastUsedDirectory, directory);
    return read(context, set, std::move(files), version, errors);
}

bool FileSetLoader::load(const Context &context, FileSet &set, const QString &directory, Errors *errors)
{
    // No interrupted-save check, no missing-file check and no version-4 offer here: the version
    // comes straight from which services files exist.
    SetDirectory files(directory);
    const bool version3
        = files.exists(QStringLiteral("lamedb")) || files.exists(QString::fromLatin1(Lamedb5File::FileName));
    return read(context, set, std::move(files), version3 ? 3 : 2, errors);
}

bool FileSetLoader::read(const Context &context, FileSet &set, SetDirectory files, int version, Errors *errors)
{
    // The job reads into a document of its own; the set is untouched until adopt() below.
    SetReadJob job(context, set, std::move(files), version);
    // run() gives false when the user cancelled the job.
    const bool finished = context.ui().run(job);
    // The job's log is kept even when the open was cancelled or the services file was unusable.
    context.log().append(job.log());
    const QString directory = QDir::toNativeSeparators(job.files().directory());
    if (!finished) {
        context.logMsg(LogSeverity::Info, QStringLiteral("Opening the set in \"%\" was cancelled"), {directory});
        return false;
    }
    // unusable() carries the message to show when the services file could not be used; the set
    // stays as it was.
    if (job.unusable()) {
        context.ui().error(*job.unusable());
        return false;
    }

    // The set is marked Loaded only after the job's document has been adopted.
    set.adopt(job.document());
    set.setState(FileSet::State::Loaded);
    // The first TV bouquet is shown when there is one; with no TV section or an empty one, nothing
    // is selected.
    if (const BouquetSection *tv = set.tree().section(Section::Tv); tv && !tv->children.isEmpty())
        set.showBouquet(tv->children.first().id);

    const Errors &found = job.errors();
    if (errors)
        *errors = found;
    const int withoutService = set.keptEntryCounts().withoutService;
    if (found.any()) {
        reportErrors(context, found.services, found.bouquets, found.tv, found.radio, withoutService);
        // Rejected lines were dropped while reading, so the set in memory no longer matches its
        // files and is marked unsaved.
        set.setState(FileSet::State::Changed);
    } else {
        context.logMsg(LogSeverity::Info, QStringLiteral("Files loaded"));
        if (withoutService != 0)
            context.writeLog(LogSeverity::Warning, keptWithoutServiceText(context, withoutService));
    }

    // A satellite set without satellites.xml only draws a warning; the open still succeeds.
    if (set.delivery() == FileSet::Delivery::Satellite && !job.hasSatellitesFile()) {
        context.ui().warning(context.msg(
            QStringLiteral("Directory \"%\" contains no file called \"satellites.xml\"~You can continue editing the "
                           "file-set but now there is no translation from satellite position to satellite name "
                           "available.~~You might consider to first copy all necessary files from the dreambox to your "
                           "PC with the FTP function."),
            {directory}));
        context.logMsg(LogSeverity::Warning, QStringLiteral("File % not found in \"%\""),
            {QStringLiteral("satellites.xml"), directory});
    }
    return true;
}

} // namespace kestrow
