// kestrow-cli: the headless parts of Kestrow for scripts and checks.

#include "core/connectionvalues.h"
#include "core/consoleui.h"
#include "core/context.h"
#include "core/datafiles.h"
#include "core/fileset.h"
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "core/programlog.h"
#include "core/qsettingsbackend.h"
#include "core/settings.h"
#include "edit/edithistory.h"
#include "exchange/listexport.h"
#include "exchange/listimport.h"
#include "exchange/satcodxexport.h"
#include "exchange/satcodximport.h"
#include "exchange/satcodxreader.h"
#include "exchange/satcodxscan.h"
#include "exchange/satcodxtranslationtable.h"
#include "exchange/setcomparison.h"
#include "exchange/userbouquetimport.h"
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"
#include "formats/newfileset.h"
#include "formats/satellitesupdate.h"
#include "formats/servicesfile.h"
#include "formats/setdirectory.h"
#include "formats/setrestore.h"
#include "receiver/keychainsecretstore.h"
#include "receiver/receivejob.h"
#include "receiver/receivercommands.h"
#include "receiver/sendjob.h"
#include "receiver/zapreference.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <functional>
#include <memory>
#include <optional>

using namespace kestrow;

namespace {

// Runs one Kestrow command from the command line and ends the process with that command's exit
// code. main strips the global flags (--help, --refuse-v4, --version), picks a command by its
// first word and hands the remaining arguments to one function per command. The set commands build
// a Program, which loads or begins a set with settings kept in memory, change it, save it with
// FileSetSaver and print the program log. The receiver commands turn their options into a
// ConnectionProfile and run a transfer job or a receiver command to its end, printing each log
// line as it arrives. Objects are left allocated on purpose, and main ends with std::_Exit after
// flushing every stream.
constexpr int ExitOk = 0;
// Bad arguments, and also a send refused because the receiver holds a set of the other kind.
constexpr int ExitUsage = 1;
// A set that failed to open or save, a failed write or transfer, or a transfer cancelled before
// anything changed.
constexpr int ExitFailed = 2;

// One shared stream on stdout for every printed line, so output keeps its order. Because main ends
// with std::_Exit, the stream's destructor never runs, so main flushes it explicitly first.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Printed on stdout for --help, and on stderr through usage() for any bad call. The text states
// the exit codes that the functions below return, so a change to a return code must be matched
// here.
QString usageText()
{
    return QStringLiteral(
        "Usage:\n"
        "  kestrow-cli info DIR [--refuse-v4]\n"
        "      Opens the set in DIR and prints its version, error counts, bouquets, table sizes and log.\n"
        "  kestrow-cli convert DIR OUTDIR [--version 2|3] [--refuse-v4]\n"
        "      Opens the set in DIR and saves it into OUTDIR, in the other version when asked.\n"
        "  kestrow-cli export DIR --services FILE | --bouquets FILE | --satcodx FILE [--refuse-v4]\n"
        "      Writes the services, or the entries of every bouquet, of the set in DIR as a list with\n"
        "      \";\" between the cells, as a spreadsheet opens it; or its services in SatcoDX format\n"
        "      (services whose numbers do not fit the format are left out and logged).\n"
        "  kestrow-cli import-list DIR OUTDIR FILE [--refuse-v4]\n"
        "      Reads an exported services or bouquets list (told apart by its heading) into the set in\n"
        "      DIR, or into a new set when DIR is empty or missing, and saves the result into OUTDIR.\n"
        "  kestrow-cli import-bouquets DIR OUTDIR FILE... [--add-services] [--refuse-v4]\n"
        "      Adds each user bouquet file (\"*.tv\" or \"*.radio\") as a new TV or Radio bouquet to the\n"
        "      set in DIR, or to a new set when DIR is empty or missing, and saves it into OUTDIR. A file\n"
        "      that is a link is refused.\n"
        "  kestrow-cli compare DIR OTHER [--apply add,update,delete --out OUTDIR] [--refuse-v4]\n"
        "      Compares the services of the set in DIR with those of OTHER (a set directory or a services\n"
        "      file), taken as the newer set, and prints one line per difference: action, service name and\n"
        "      key (SID:namespace:TSID:NID:type in hex). --apply takes over the differences of the named\n"
        "      actions (deletes only when named; added services go into the bouquet \"@Kestrow Compare\")\n"
        "      and saves the set into OUTDIR.\n"
        "  kestrow-cli import-satcodx DIR OUTDIR FILE_OR_DIR... [--all] [--replace] [--bouquets] [--pids]\n"
        "      Adds the services of SatcoDX files (every file of a directory) to the set in DIR, or to a\n"
        "      new set when DIR is empty or missing, and saves it into OUTDIR. Only services the set does\n"
        "      not have are added, or with --all every one: --replace replaces those the set has,\n"
        "      otherwise they are left out. --bouquets puts each service into the bouquet of its\n"
        "      satellite; --pids takes the video, audio and PCR PIDs too.\n"
        "  kestrow-cli update-satellites DIR [--clean]\n"
        "      Adds to DIR's satellites.xml every transponder the set's satellite services use and the\n"
        "      file lacks (--clean first drops every satellite no service uses) and prints the counts.\n"
        "  kestrow-cli restore DIR --backup|--original [FILE...]\n"
        "      Puts the named files of the set in DIR (all its files when none are named) back to their\n"
        "      last backup (FILE_bak) or their original (FILE_org); the version replaced is kept as a\n"
        "      save keeps it.\n"
        "  kestrow-cli receive DIR CONNECTION\n"
        "      Fetches the receiver's set into DIR; DIR changes only when every file arrived.\n"
        "  kestrow-cli send DIR [--remove-unused] [--force] [--then reload|reboot|command|nothing] CONNECTION\n"
        "      Stores the set in DIR on the receiver, keeping the files it replaces in a backup folder.\n"
        "      --remove-unused removes user bouquets on the receiver that no index names; --then runs\n"
        "      a command below once every file is in place. A receiver that holds a set of the other\n"
        "      kind (Enigma 1 \"services\", Enigma 2 \"lamedb\") in its services folder, or none, is\n"
        "      refused (exit 1) unless --force.\n"
        "  kestrow-cli reload DIR CONNECTION\n"
        "      Makes the receiver read its set again; the set in DIR tells Enigma 1 or 2 and whether\n"
        "      a parental-control list goes with it.\n"
        "  kestrow-cli reboot CONNECTION\n"
        "      Restarts the receiver through Telnet.\n"
        "  kestrow-cli command TEXT CONNECTION\n"
        "      Sends one command line to the receiver's shell through Telnet.\n"
        "  kestrow-cli zap REFERENCE [--version 2|3] CONNECTION\n"
        "      Tunes the receiver (Enigma 2 unless --version 2) to the service REFERENCE, written\n"
        "      SID:NAMESPACE:TSID:NID:TYPE or as a bouquet file writes it (1:0:TYPE:SID:TSID:NID:NAMESPACE:0:0:0:),\n"
        "      all in hex.\n"
        "  --refuse-v4  refuse services files of version 4, as Enigma 2 sets of old receivers were\n"
        "               (every current receiver writes version 4, which is taken by default)\n"
        "CONNECTION is either --profile NAME [--settings-dir DIR], a stored profile of the program's\n"
        "settings (only read), or --host H [--ftp-port N] [--http-port N] [--telnet-port N] [--user U]\n"
        "[--active] [--services-path P] [--bouquets-path P] [--satellites-path P]; both take\n"
        "[--prompt P] (an extra shell prompt), [--command TEXT] (the command of --then command) and\n"
        "[--through-telnet] (reload Enigma 2 by restarting its program through Telnet).\n"
        "The password comes from the environment variable KESTROW_PASSWORD, else from the profile's\n"
        "keychain entry; never from the command line.\n"
        "Exit codes: 0 done (a set opened with errors counts as done), 1 bad usage or a send refused\n"
        "            for the kind of the receiver's set,\n"
        "            2 the set could not be opened or saved, or the transfer failed.\n");
}

int usage()
{
    // The temporary stream writes its text out when it is destroyed at the end of this statement.
    // That happens before the caller returns ExitUsage.
    QTextStream(stderr) << usageText();
    return ExitUsage;
}

// The program's documents, with settings kept in memory so that a command
// never touches the user's stored settings.
struct Program
{
    // The log that printLog writes out at the end of each set command. It holds loader, saver and
    // import messages alike.
    ProgramLog log;
    Messages messages;
    ConsoleUi ui;
    // The context ties the log, the messages and the console UI together. It is the handle every
    // loader, saver and import step below receives.
    Context context {log, messages, ui};
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    FileSet set;
    // Per-file error counts filled in by open. info prints them; the other commands ignore them.
    FileSetLoader::Errors errors;

    // Returns only whether the loader could open the set. A set that opened with errors still
    // returns true and counts as done. The directory is made absolute, so a relative DIR is
    // resolved against the current directory.
    bool open(const QString &directory, bool acceptV4)
    {
        // Runs first, so the load begins with these options and type lists already set.
        readSettings(acceptV4);
        return FileSetLoader::open(context, set, settings, QFileInfo(directory).absoluteFilePath(), &errors);
    }

    void readSettings(bool acceptV4)
    {
        // Reads from the in-memory backend, never from the user's stored settings.
        settings.readAll();
        context.changeOptions([&](ProgramOptions &options) {
            options.acceptServicesVersion4 = acceptV4;
            options.servicesPath = settings.stringValue(SettingKey::PathServices);
            options.userBouquetsPath = settings.stringValue(SettingKey::PathUserBouquets);
        });
        // The TV and Radio type lists decide how serviceTypeText classes each service. typeSplit
        // and the imports therefore see the split these settings give.
        set.setTypeLists(settings.stringListValue(SettingKey::TVTypes), settings.stringListValue(SettingKey::RDTypes));
    }

    // Saves the set into a directory (made when missing), as Save As there would.
    bool saveInto(const QString &outDirectory)
    {
        // mkpath also succeeds when the directory already exists, so saving into an existing
        // OUTDIR goes ahead.
        if (!QDir().mkpath(outDirectory)) {
            ui.error(QStringLiteral("Unable to create directory %1").arg(outDirectory));
            return false;
        }
        // The console UI is given the absolute target path before SaveAs runs, so the save is
        // aimed at OUTDIR.
        ui.setDirectoryAnswer(QFileInfo(outDirectory).absoluteFilePath());
        return FileSetSaver::SaveAs(context, set, settings);
    }

    void printLog() const
    {
        for (const LogEntry &entry : log.entries())
            out() << ProgramLog::formatLine(entry) << '\n';
    }
};

// The commands end the process with their document in place: the system
// takes a process's memory back at once, where freeing a set of 100,000
// services record by record would only delay the end (see main).
Program &newProgram()
{
    // The object is never deleted. Every command returns through main, which ends with std::_Exit,
    // so no destructor of it runs. The same holds for each EditHistory and FileSet made with new
    // below.
    return *new Program;
}

// How many services the set's type lists count as TV, as Radio and as neither.
QString typeSplit(const FileSet &set)
{
    // Any type whose text is neither "TV" nor "Radio" falls into the third count. For example, 120
    // TV, 30 Radio and 5 other services print as "120/30/5".
    int tv = 0;
    int radio = 0;
    int data = 0;
    const ServiceTable &services = set.services();
    for (int row = 0; row < services.size(); ++row) {
        const QString kind = set.serviceTypeText(services.at(row).type);
        ++(kind == QLatin1String("TV") ? tv : kind == QLatin1String("Radio") ? radio : data);
    }
    return QStringLiteral("%1/%2/%3").arg(tv).arg(radio).arg(data);
}

// Opens the set and prints its counts. Errors found while opening still end with ExitOk; only a
// set the loader cannot open ends with ExitFailed, after the log is printed.
int info(const QString &directory, bool acceptV4)
{
    Program &program = newProgram();
    if (!program.open(directory, acceptV4)) {
        program.printLog();
        return ExitFailed;
    }
    const FileSet &set = program.set;
    out() << "version: " << set.info().version << (set.info().servicesVersion4 ? " (services file version 4)" : "")
          << (set.info().hasLamedb5 ? " (with lamedb5)" : "") << '\n'
          << "errors in services file: " << program.errors.services << '\n'
          << "errors in bouquets file: " << program.errors.bouquets << '\n'
          << "errors in TV user bouquets: " << program.errors.tv << '\n'
          << "errors in Radio user bouquets: " << program.errors.radio << '\n';
    // One line per bouquet section of the tree, giving the number of its direct children.
    for (const BouquetSection &section : set.tree().sections())
        out() << "bouquets " << section.caption << ": " << section.children.size() << '\n';
    out() << "transponders: " << set.transponders().size() << '\n'
          << "services: " << set.services().size() << '\n'
          << "services TV/Radio/Data: " << typeSplit(set) << '\n'
          << "positions: " << set.positions().size() << '\n'
          << "provider bouquet entries: " << set.entryCount(Section::Provider) << '\n'
          << "TV bouquet entries: " << set.entryCount(Section::Tv) << '\n'
          << "Radio bouquet entries: " << set.entryCount(Section::Radio) << '\n'
          << "parental-control lines kept: " << set.keptLocks().size() << '\n'
          << "alternatives: " << set.alternatives().size() << '\n';
    // The kept counts cover entries the set holds but does not show as services: streams,
    // sub-bouquets and entries whose service is missing.
    const FileSet::KeptEntryCounts kept = set.keptEntryCounts();
    out() << "stream entries kept: " << kept.streams << '\n'
          << "sub-bouquet entries kept: " << kept.subBouquets << '\n'
          << "sub-bouquet files kept: " << set.linkedBouquetFiles().size() << '\n'
          << "entries without a service: " << kept.withoutService << '\n';
    program.printLog();
    return ExitOk;
}

// A version of 0 means no --version was given. In that case, and when the asked version equals the
// set's own, the set is saved unchanged. For example, --version 3 on a version 3 set only copies
// it into OUTDIR.
int convert(const QString &directory, const QString &outDirectory, int version, bool acceptV4)
{
    Program &program = newProgram();
    if (!program.open(directory, acceptV4)) {
        program.printLog();
        return ExitFailed;
    }
    // main passes only 0, 2 or 3 here.
    if (version != 0 && version != program.set.info().version)
        FileSetSaver::SwitchVersion(program.context, program.set);
    const bool saved = program.saveInto(outDirectory);
    program.printLog();
    return saved ? ExitOk : ExitFailed;
}

// Expects exactly one directory once --clean is removed. The update writes into that same
// directory's satellites.xml; there is no OUTDIR.
int updateSatellites(QStringList args, bool acceptV4)
{
    const bool cleanUp = args.removeAll(QStringLiteral("--clean")) > 0;
    if (args.size() != 1)
        return usage();
    Program &program = newProgram();
    if (!program.open(args.at(0), acceptV4)) {
        program.printLog();
        return ExitFailed;
    }
    // The stored NewSatXmlBottom setting is passed through to the update. An empty result means
    // the update failed and ends with ExitFailed; otherwise the three counts are printed.
    const auto counts = SatellitesUpdate::run(
        program.context, program.set, cleanUp, program.settings.boolValue(SettingKey::NewSatXmlBottom), false);
    if (counts) {
        out() << "existing transponders: " << counts->existing << '\n'
              << "new transponders added: " << counts->added << '\n'
              << "invalid transponders skipped: " << counts->skipped << '\n';
    }
    program.printLog();
    return counts ? ExitOk : ExitFailed;
}

// Exactly one of --backup and --original must be given, since backup == original rejects both and
// neither. The first remaining argument must be DIR, not another option.
int restore(QStringList args, bool acceptV4)
{
    const bool backup = args.removeAll(QStringLiteral("--backup")) > 0;
    const bool original = args.removeAll(QStringLiteral("--original")) > 0;
    if (backup == original || args.isEmpty() || args.first().startsWith(QLatin1Char('-')))
        return usage();
    const QString directory = QFileInfo(args.takeFirst()).absoluteFilePath();
    Program &program = newProgram();
    // The set is opened only to learn its file names when none are named. Named files are restored
    // without loading the set.
    QStringList names = args;
    if (names.isEmpty()) {
        if (!program.open(directory, acceptV4)) {
            program.printLog();
            return ExitFailed;
        }
        names = SetRestore::fileNames(program.set);
    }
    QStringList restored;
    // Links are written through only as this command found them when it
    // began: by the open, or, with files named, by a look at the directory.
    const QHash<QString, QString> links = args.isEmpty() ? program.set.info().links : SetDirectory(directory).links();
    // Only the names actually restored are collected in restored and printed. done alone decides
    // the exit code.
    const bool done = SetRestore::restore(program.context, directory, names,
        backup ? SetRestore::Source::Backup : SetRestore::Source::Original, links, &restored);
    for (const QString &name : std::as_const(restored))
        out() << "restored: " << name << '\n';
    program.printLog();
    return done ? ExitOk : ExitFailed;
}

// Takes "name value" out of the arguments; false when the value is missing.
bool takeOption(QStringList &args, const QString &name, std::optional<QString> &value)
{
    // Only the first occurrence is taken. A repeated option stays in args, and the caller's
    // argument-count check then rejects it. For example, ["DIR","--services","a.csv"] sets value
    // to "a.csv" and leaves ["DIR"]; an absent option returns true and leaves value unset.
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    // The option is the last argument, so it has no value.
    if (at + 1 >= args.size())
        return false;
    value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

// Exactly one of --services, --bouquets and --satcodx is allowed, together with exactly one
// directory. Any other mix prints usage.
int exportList(QStringList args, bool acceptV4)
{
    std::optional<QString> services, bouquets, satcodx;
    if (!takeOption(args, QStringLiteral("--services"), services)
        || !takeOption(args, QStringLiteral("--bouquets"), bouquets)
        || !takeOption(args, QStringLiteral("--satcodx"), satcodx) || args.size() != 1
        || int(services.has_value()) + int(bouquets.has_value()) + int(satcodx.has_value()) != 1)
        return usage();
    Program &program = newProgram();
    if (!program.open(args.at(0), acceptV4)) {
        program.printLog();
        return ExitFailed;
    }
    bool written = false;
    if (services)
        written = ListExport::writeServices(program.context, program.set, *services);
    else if (bouquets)
        written = ListExport::writeBouquets(program.context, program.set, *bouquets);
    else
        written = SatcoDXExport::exportTo(program.context, program.set, QFileInfo(*satcodx).absoluteFilePath());
    program.printLog();
    return written ? ExitOk : ExitFailed;
}

// Opens the set of a directory, or begins a new one in the output
// directory when it is empty or missing; false when the set failed to open.
bool openOrBegin(Program &program, const QString &directory, const QString &outDirectory, bool acceptV4)
{
    // A missing directory, a path that is not a directory and an empty directory all begin a new
    // set. The new set is rooted at OUTDIR, made absolute, because that is where it will be saved.
    const QDir setDirectory(directory);
    if (setDirectory.exists() && !setDirectory.isEmpty())
        return program.open(directory, acceptV4);
    // A new set never passes through open, so the settings are read here instead.
    program.readSettings(acceptV4);
    NewFileSet::make(program.set, QFileInfo(outDirectory).absoluteFilePath());
    return true;
}

// The list is read and parsed before the set is opened, so an unreadable or unrecognised file
// fails without loading anything. These two failures are reported through the UI and end before
// the log is printed.
int importList(const QString &directory, const QString &outDirectory, const QString &listFile, bool acceptV4)
{
    Program &program = newProgram();
    QFile file(listFile);
    if (!file.open(QIODevice::ReadOnly)) {
        program.ui.error(QStringLiteral("Unable to read %1: %2").arg(listFile, file.errorString()));
        return ExitFailed;
    }
    const std::optional<ListImport> list = ListImport::parse(file.readAll());
    if (!list) {
        program.ui.error(QStringLiteral("%1 is no exported services or bouquets list.").arg(listFile));
        return ExitFailed;
    }
    if (!openOrBegin(program, directory, outDirectory, acceptV4)) {
        program.printLog();
        return ExitFailed;
    }
    // The import records its changes through an edit history on the set, as an edit would. The
    // history is never freed (see newProgram).
    EditHistory &history = *new EditHistory(program.set);
    const ListImport::Counts counts = list->apply(program.context, history, listFile);
    // The result is saved even when some rows had errors. Only a failed save changes the exit
    // code.
    const bool saved = program.saveInto(outDirectory);
    program.printLog();
    // The counts are printed after the log, so they are the last lines of the output.
    out() << "services added: " << counts.added << '\n'
          << "services modified: " << counts.modified << '\n'
          << "bouquet entries added: " << counts.entries << '\n'
          << "errors: " << counts.errors << '\n';
    return saved ? ExitOk : ExitFailed;
}

// --add-services may stand anywhere. What remains must be DIR, OUTDIR and at least one bouquet
// file.
int importBouquets(QStringList args, bool acceptV4)
{
    const bool addServices = args.removeAll(QStringLiteral("--add-services")) > 0;
    if (args.size() < 3)
        return usage();
    const QString directory = args.takeFirst();
    const QString outDirectory = args.takeFirst();
    Program &program = newProgram();
    if (!openOrBegin(program, directory, outDirectory, acceptV4)) {
        program.printLog();
        return ExitFailed;
    }
    EditHistory &history = *new EditHistory(program.set);
    UserBouquetImport::Counts counts;
    // The services file of each file's folder, read once.
    std::map<QString, std::unique_ptr<FileSet>> folders;
    for (const QString &file : args) {
        const QFileInfo info(file);
        const FileSet *servicesFrom = nullptr;
        if (addServices) {
            // operator[] adds an empty slot on first use. The slot is filled only once, which the
            // next check tests.
            std::unique_ptr<FileSet> &folder = folders[info.absolutePath()];
            if (!folder) {
                folder = std::make_unique<FileSet>();
                // The folder's services are classed as TV or Radio with the target set's type
                // lists, so both sets agree on the split.
                folder->setTypeLists(program.set.info().tvTypes, program.set.info().radioTypes);
                const QString services = SetComparison::servicesFileOf(info.absolutePath());
                // A folder without a services file keeps an empty set. A services file that cannot
                // be used is logged and the import goes on, still with the empty set.
                if (QFileInfo(services).isFile() && !ServicesFile::read(program.context, *folder, services).usable())
                    program.context.logMsg(LogSeverity::Error, QStringLiteral("Error reading services file"));
            }
            servicesFrom = folder.get();
        }
        // Each file is applied on its own with its own folder, so files from different folders can
        // be mixed in one call.
        const UserBouquetImport::Counts one
            = UserBouquetImport::apply(program.context, history, info.absolutePath(), {info.fileName()}, servicesFrom);
        counts.tvEntries += one.tvEntries;
        counts.tvErrors += one.tvErrors;
        counts.radioEntries += one.radioEntries;
        counts.radioErrors += one.radioErrors;
        counts.servicesAdded += one.servicesAdded;
    }
    const bool saved = program.saveInto(outDirectory);
    program.printLog();
    out() << "TV entries imported: " << counts.tvEntries << '\n'
          << "TV errors: " << counts.tvErrors << '\n'
          << "Radio entries imported: " << counts.radioEntries << '\n'
          << "Radio errors: " << counts.radioErrors << '\n';
    if (addServices)
        out() << "services added: " << counts.servicesAdded << '\n';
    return saved ? ExitOk : ExitFailed;
}

// --apply and --out must be given together or not at all. Exactly DIR and OTHER must remain.
int compare(QStringList args, bool acceptV4)
{
    std::optional<QString> actions, outDirectory;
    if (!takeOption(args, QStringLiteral("--apply"), actions)
        || !takeOption(args, QStringLiteral("--out"), outDirectory) || args.size() != 2
        || actions.has_value() != outDirectory.has_value())
        return usage();
    QList<SetComparison::Action> chosen;
    if (actions) {
        // Each comma-separated name must be one of add, update and delete. An empty piece, as in
        // "add,", prints usage. Repeating a name does no harm.
        for (const QString &name : actions->split(QLatin1Char(','))) {
            if (name == QLatin1String("add"))
                chosen.append(SetComparison::Action::Add);
            else if (name == QLatin1String("update"))
                chosen.append(SetComparison::Action::Update);
            else if (name == QLatin1String("delete"))
                chosen.append(SetComparison::Action::Delete);
            else
                return usage();
        }
    }
    Program &program = newProgram();
    if (!program.open(args.at(0), acceptV4)) {
        program.printLog();
        return ExitFailed;
    }
    // OTHER is read only as a services file, found through servicesFileOf whether a directory or a
    // file was named. Its bouquets are not loaded.
    FileSet &other = *new FileSet;
    const ReadResult read = ServicesFile::read(program.context, other, SetComparison::servicesFileOf(args.at(1)));
    if (!read.usable()) {
        program.ui.error(QStringLiteral("Error reading services file"));
        program.printLog();
        return ExitFailed;
    }
    // A file with faulty entries is still compared. The number of faults is only shown as a
    // warning.
    if (read.faults != 0)
        program.ui.warning(program.context.msg(
            QStringLiteral("There were % service entries with errors found.~See the log for more information"),
            {QString::number(read.faults)}));
    std::vector<SetComparison::Difference> differences = SetComparison::compare(program.set, other);
    for (const SetComparison::Difference &difference : differences) {
        // A Delete names a service found only in the older set, so its row indexes program.set.
        // Add and Update rows index the newer set. For example, SID 0x1234 on namespace 0xC00000
        // prints its key as 1234:C00000:… in that order.
        const FileSet &owner = difference.action == SetComparison::Action::Delete ? program.set : other;
        const ServiceKey &key = difference.key;
        out() << SetComparison::actionText(difference.action) << '\t' << owner.services().at(difference.row).name()
              << '\t' << numbers::hex(key.sid) << ':' << numbers::hex(key.dvbNamespace) << ':' << numbers::hex(key.tsid)
              << ':' << numbers::hex(key.onid) << ':' << numbers::hex(key.type) << '\n';
    }
    // Without --apply the command only prints the differences and leaves both sets untouched.
    if (!actions) {
        program.printLog();
        return ExitOk;
    }
    for (SetComparison::Difference &difference : differences)
        difference.checked = chosen.contains(difference.action);
    EditHistory &history = *new EditHistory(program.set);
    const SetComparison::Counts counts = SetComparison::apply(
        program.context, history, other, differences, QString::fromLatin1(SetComparison::BouquetName));
    const bool saved = program.saveInto(*outDirectory);
    program.printLog();
    out() << "services added: " << counts.added << '\n'
          << "services deleted: " << counts.deleted << '\n'
          << "services updated: " << counts.updated << '\n';
    return saved ? ExitOk : ExitFailed;
}

// The flags may stand anywhere. Any other argument starting with "--" prints usage, and DIR,
// OUTDIR and at least one source must remain. --refuse-v4 has already been removed by main.
int importSatcoDX(QStringList args, bool acceptV4)
{
    SatcoDXImport::Options options;
    const bool all = args.removeAll(QStringLiteral("--all")) > 0;
    options.replace = args.removeAll(QStringLiteral("--replace")) > 0;
    options.bouquets = args.removeAll(QStringLiteral("--bouquets")) > 0;
    options.pids = args.removeAll(QStringLiteral("--pids")) > 0;
    if (args.size() < 3 || std::any_of(args.cbegin(), args.cend(), [](const QString &arg) {
            return arg.startsWith(QLatin1String("--"));
        }))
        return usage();
    const QString directory = args.takeFirst();
    // Made absolute before the set is opened or begun, so the new set and the save use the same
    // path.
    const QString outDirectory = QFileInfo(args.takeFirst()).absoluteFilePath();
    Program &program = newProgram();
    const Context &context = program.context;
    FileSet &set = program.set;
    const QDir existing(directory);
    if (existing.exists() && !existing.isEmpty()) {
        if (!program.open(directory, acceptV4)) {
            program.printLog();
            return ExitFailed;
        }
    } else {
        program.readSettings(acceptV4);
        NewFileSet::make(set, outDirectory);
    }

    SatcoDXTranslationTable table;
    // The translation table is loaded from the program's data files and shared by the scan and the
    // reader.
    table.load(DataFiles::locate(SatcoDXTranslationTable::FileName));
    std::vector<SatcoDXEntry> entries;
    // The reader appends to entries and keeps counting across every source, so the counts printed
    // below cover all files together.
    SatcoDXReader reader(context, table, set, entries);
    for (const QString &source : args) {
        const QFileInfo given(source);
        const bool wholeDirectory = given.isDir();
        // For a directory the files are read from that directory itself; for a single file, from
        // the folder that holds it.
        const QString from = wholeDirectory ? given.absoluteFilePath() : given.absolutePath();
        const std::vector<SatcoDXFileRow> rows = wholeDirectory
            ? SatcoDXScan::scanDirectory(context, from, table)
            : std::vector<SatcoDXFileRow> {SatcoDXScan::describe(context, given, table)};
        QStringList names;
        for (const SatcoDXFileRow &row : rows) {
            // Of a directory the files the scan offers; a file named on its own is chosen.
            if (wholeDirectory && !row.checked)
                continue;
            if (!row.isReadable()) {
                context.logMsg(LogSeverity::Warning,
                    QStringLiteral("Invalid SatcoDX file \"%\" was checked for processing but file is skipped."),
                    {row.fileName});
                continue;
            }
            // A named file is taken whether or not the scan would have checked it, but only if it
            // is readable.
            names.append(row.fileName);
        }
        reader.readFiles(from, names);
    }

    // What the import dialog checks at first: the new services, or every one.
    std::vector<SatcoDXEntry> chosen;
    for (const SatcoDXEntry &entry : entries) {
        // An entry with no name in the set is a service the set lacks. With --all, every entry is
        // taken, and --replace then decides what happens to those the set already has.
        if (all || entry.nameInSet.isEmpty())
            chosen.push_back(entry);
    }
    EditHistory &history = *new EditHistory(set);
    // The number returned is the count of services actually added, which can differ from the
    // reader's "new valid" count.
    const int added = SatcoDXImport::process(context, history, chosen, options);

    const SatcoDXCounts &counts = reader.counts();
    const std::pair<const char *, int> shown[] = {
        {"Number of SatcodDX files processed", counts.files},
        {"Number of Services read from file(s)", counts.records},
        {"Skipped services (analog, data)", counts.skipped},
        {"Processed digital TV Services", counts.tv},
        {"Processed digital Radio Services", counts.radio},
        {"Unique services (SID/TSID/NID/Type)", counts.unique},
        {"New valid TV and Radio services", counts.added},
    };
    // Each caption is translated in the "FormImport" context before printing.
    for (const auto &[caption, count] : shown)
        out() << context.msg(QString::fromLatin1(caption), {}, QStringLiteral("FormImport")) << ": " << count << '\n';
    out() << "Services added: " << added << '\n';

    // The set is saved even when no service was added.
    const bool saved = program.saveInto(outDirectory);
    program.printLog();
    return saved ? ExitOk : ExitFailed;
}

// The severity is padded to eight characters so the texts line up. Each line is flushed at once,
// so a transfer's progress shows while it runs.
void printLine(LogSeverity severity, const QString &text)
{
    out() << severityText(severity).leftJustified(8) << text << '\n';
    out().flush();
}

// What the receiver commands take beside the connection: from the stored
// settings with a profile, else the settings' defaults, and the options over both.
struct CommandOptions
{
    // An extra shell prompt, used beside those the receiver commands already expect.
    QString prompt;
    // The command line run by send --then command.
    QString userCommand;
    // Taken from the stored setting, and also turned on by --through-telnet.
    bool reloadThroughTelnet = false;
    // The largest file a transfer takes from the receiver.
    int maxSetFileMiB = 0;
};

// The connection of a receive, a send or a receiver command from its
// options, or nothing after telling what is wrong.
std::optional<ConnectionProfile> connection(QStringList &args, CommandOptions *commandOptions = nullptr)
{
    // Every option is removed from args as it is read, so the caller checks only what is left. For
    // example, receive expects exactly DIR to remain.
    QTextStream err(stderr);
    std::optional<QString> profileName;
    std::optional<QString> prompt, userCommand;
    std::optional<QString> settingsDir;
    std::optional<QString> host, ftpPort, httpPort, telnetPort, user, servicesPath, bouquetsPath, satellitesPath;
    const std::pair<const char *, std::optional<QString> *> options[] = {
        {"--profile", &profileName},
        {"--settings-dir", &settingsDir},
        {"--host", &host},
        {"--ftp-port", &ftpPort},
        {"--http-port", &httpPort},
        {"--telnet-port", &telnetPort},
        {"--user", &user},
        {"--services-path", &servicesPath},
        {"--bouquets-path", &bouquetsPath},
        {"--satellites-path", &satellitesPath},
        {"--prompt", &prompt},
        {"--command", &userCommand},
    };
    // An option given as the last argument, without a value, fails here before anything else is
    // checked.
    for (const auto &[name, value] : options) {
        if (!takeOption(args, QString::fromLatin1(name), *value)) {
            err << "Option " << name << " needs a value.\n";
            return std::nullopt;
        }
    }
    const bool active = args.removeAll(QStringLiteral("--active")) > 0;
    const bool throughTelnet = args.removeAll(QStringLiteral("--through-telnet")) > 0;
    // Starts from the defaults of a fresh in-memory settings store. These stand when no profile is
    // named.
    CommandOptions fromSettings;
    {
        MemorySettingsBackend defaults;
        MemorySecretStore noSecrets;
        const Settings settings(defaults, noSecrets);
        fromSettings.prompt = settings.stringValue(SettingKey::DreamboxCommandPrompt);
        fromSettings.maxSetFileMiB = settings.intValue(SettingKey::MaxSetFileMiB);
    }
    // At least one of --host and --profile must be given; both together are allowed.
    if (!profileName && !host) {
        err << "Give the receiver with --host or --profile.\n";
        return std::nullopt;
    }
    const bool passwordGiven = qEnvironmentVariableIsSet("KESTROW_PASSWORD");
    ConnectionProfile profile;
    if (profileName) {
        // Only read: a command never changes the stored settings.
        const auto backend = settingsDir
            ? std::make_unique<QSettingsBackend>(QDir(*settingsDir).filePath(QStringLiteral("Kestrow.ini")))
            : std::make_unique<QSettingsBackend>();
        // The keychain is asked only for a password the environment does not give.
        std::unique_ptr<SecretStore> secrets = passwordGiven
            ? std::unique_ptr<SecretStore>(std::make_unique<MemorySecretStore>())
            : std::unique_ptr<SecretStore>(std::make_unique<KeychainSecretStore>());
        const Settings settings(*backend, *secrets);
        const QList<ConnectionProfile> stored = settings.profiles();
        // Profile names match without regard to case, and the first match wins.
        const auto found = std::find_if(stored.cbegin(), stored.cend(),
            [&](const ConnectionProfile &p) { return p.name.compare(*profileName, Qt::CaseInsensitive) == 0; });
        if (found == stored.cend()) {
            err << "No stored profile is named \"" << *profileName << "\".\n";
            return std::nullopt;
        }
        profile = *found;
        // With a profile, these four values come from the same stored settings as the profile and
        // replace the defaults.
        fromSettings.prompt = settings.stringValue(SettingKey::DreamboxCommandPrompt);
        fromSettings.userCommand = settings.stringValue(SettingKey::UserTelnetCommand);
        fromSettings.reloadThroughTelnet = settings.boolValue(SettingKey::ReloadEnigma2ThroughTelnet);
        fromSettings.maxSetFileMiB = settings.intValue(SettingKey::MaxSetFileMiB);
    }
    if (host) {
        // --host overrides the address of a named profile, but keeps its name.
        profile.address = *host;
        // Backups of the receiver's files are kept by profile; without one, by address.
        if (!profileName)
            profile.name = *host;
    }
    // Each given port is checked and replaces the profile's port. A port that is not given keeps
    // the profile's value or the default.
    for (const auto &[value, field] : {std::pair {ftpPort, &profile.ftpPort}, std::pair {httpPort, &profile.httpPort},
             std::pair {telnetPort, &profile.telnetPort}}) {
        if (!value)
            continue;
        if (!connectionvalues::isValidPort(*value)) {
            err << "A port is a number from 1 to 65535, not \"" << *value << "\".\n";
            return std::nullopt;
        }
        *field = *value;
    }
    if (user)
        profile.username = *user;
    // --active only switches passive mode off. Without it a profile keeps its own mode.
    if (active)
        profile.passive = false;
    if (servicesPath)
        profile.pathServices = *servicesPath;
    if (bouquetsPath)
        profile.pathUserBouquets = *bouquetsPath;
    if (satellitesPath)
        profile.pathSatellites = *satellitesPath;
    // The environment password overrides one stored for the profile.
    if (passwordGiven)
        profile.password = qEnvironmentVariable("KESTROW_PASSWORD");
    // Checked after every override, so a stored profile with a bad address is refused as well as a
    // bad --host.
    if (!connectionvalues::isValidAddress(profile.address)) {
        err << "The address \"" << profile.address << "\" is neither an IP address nor a host name.\n";
        return std::nullopt;
    }
    if (prompt)
        fromSettings.prompt = *prompt;
    if (userCommand)
        fromSettings.userCommand = *userCommand;
    // The command-line flag can switch Telnet reload on but never off.
    fromSettings.reloadThroughTelnet = fromSettings.reloadThroughTelnet || throughTelnet;
    // Callers that pass no pointer get only the profile.
    if (commandOptions)
        *commandOptions = fromSettings;
    return profile;
}

// The transfer that Ctrl+C cancels.
std::atomic<TransferJob *> interruptible {nullptr};

// Runs on SIGINT. It does nothing while no transfer is running, because the pointer is null then.
void cancelTransfer(int)
{
    // A cancel is a store to an atomic flag: safe within a signal handler.
    if (TransferJob *job = interruptible.load())
        job->cancel();
}

// Runs a transfer with its log lines on standard output; Ctrl+C cancels it
// as the window's Cancel does, leaving the receiver and the directory whole.
void runTransfer(TransferJob &job, const CommandOptions &options)
{
    // The size limit comes from the settings; no command-line option changes it.
    job.setMaxFileMiB(options.maxSetFileMiB);
    // A direct connection prints each line in the thread that emits it, as soon as it is emitted,
    // without waiting for an event loop.
    QObject::connect(&job, &TransferJob::message, &job, &printLine, Qt::DirectConnection);
    // The job is published before the handler is installed, so the first SIGINT already finds it.
    // The previous handler is put back before the pointer is cleared.
    interruptible.store(&job);
    const auto previous = std::signal(SIGINT, &cancelTransfer);
    job.runAndWait();
    std::signal(SIGINT, previous);
    interruptible.store(nullptr);
}

// A transfer cancelled before anything was put in place is told as such, not as an error.
bool reportedCancel(const TransferResult &result, const Messages &messages)
{
    // Only a cancel with an empty file list counts here. A cancel after some files were placed
    // falls through to the caller's normal failure checks.
    if (!result.cancelled || !result.files.isEmpty())
        return false;
    printLine(LogSeverity::Info,
        messages.formatMessage(QStringLiteral("FormFTP"), QStringLiteral("Cancelled; nothing was changed")));
    return true;
}

// Runs a receiver command to its end with its log lines on standard output.
int runCommand(const ConnectionProfile &profile, const CommandOptions &options,
    const std::function<void(ReceiverCommands &)> &start)
{
    // Uses its own Messages, separate from any the caller used.
    Messages messages;
    ReceiverCommands commands(messages);
    commands.setProfile(profile);
    commands.setExtraPrompt(options.prompt);
    commands.setReloadEnigma2ThroughTelnet(options.reloadThroughTelnet);
    QObject::connect(&commands, &ReceiverCommands::message, &commands, &printLine);
    QEventLoop loop;
    // Holds the command and outcome reported by finished. It stays empty until then.
    std::optional<std::pair<ReceiverCommands::Command, CommandOutcome>> ended;
    QObject::connect(
        &commands, &ReceiverCommands::finished, &loop, [&](ReceiverCommands::Command command, CommandOutcome outcome) {
            ended = {command, outcome};
            loop.quit();
        });
    // start may finish the command synchronously. Calling quit before exec would not stop the
    // loop, so exec runs only if nothing has finished yet.
    start(commands);
    // A command that cannot start ends at once.
    if (!ended)
        loop.exec();
    // Done is the only success. Failed reload, Telnet reload and zap commands get an extra
    // message; any other outcome ends with ExitFailed without one.
    if (ended->second == CommandOutcome::Done)
        return ExitOk;
    const auto form
        = [&](const QString &formName, const QString &text) { return messages.formatMessage(formName, text); };
    if (ended->second == CommandOutcome::Failed && ended->first == ReceiverCommands::Command::Reload)
        ConsoleUi().error(form(QStringLiteral("FormFTP"),
            QStringLiteral("Sending reload command failed. See the log for more information.~~Reboot the Dreambox by "
                           "hand to activate the new settings.")));
    else if (ended->second == CommandOutcome::Failed && ended->first == ReceiverCommands::Command::TelnetReload)
        ConsoleUi().error(form(QStringLiteral("FormFTP"), QStringLiteral("Reload through Telnet failed")));
    else if (ended->second == CommandOutcome::Failed && ended->first == ReceiverCommands::Command::Zap)
        ConsoleUi().error(
            form(QStringLiteral("FormMain"), QStringLiteral("ZAP command failed. See log for more information.")));
    return ExitFailed;
}

// Expects exactly DIR once the connection options are removed. DIR is made absolute before the job
// is built.
int receive(QStringList args)
{
    CommandOptions commandOptions;
    const auto profile = connection(args, &commandOptions);
    if (!profile || args.size() != 1)
        return usage();
    Messages messages;
    ReceiveJob job(*profile, messages, QFileInfo(args.at(0)).absoluteFilePath());
    runTransfer(job, commandOptions);
    // A clean cancel is reported as information but still ends with ExitFailed.
    if (reportedCancel(job.result(), messages))
        return ExitFailed;
    if (!job.result().ok) {
        ConsoleUi().error(messages.formatMessage(QStringLiteral("FormFTP"),
            QStringLiteral("There were errors retrieving the files from the Dreambox.~Check the log for more "
                           "information.")));
        return ExitFailed;
    }
    printLine(LogSeverity::Info,
        messages.formatMessage(
            QStringLiteral("FormFTP"), QStringLiteral("Succesfully received the file-set from the Dreambox.")));
    return ExitOk;
}

int send(QStringList args)
{
    // --then is checked before anything else. It must be one of reload, reboot, command and
    // nothing.
    std::optional<QString> then;
    if (!takeOption(args, QStringLiteral("--then"), then))
        return usage();
    const QStringList followUps {
        QStringLiteral("reload"), QStringLiteral("reboot"), QStringLiteral("command"), QStringLiteral("nothing")};
    if (then && !followUps.contains(*then))
        return usage();
    const bool removeUnused = args.removeAll(QStringLiteral("--remove-unused")) > 0;
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    CommandOptions commandOptions;
    const auto profile = connection(args, &commandOptions);
    if (!profile || args.size() != 1)
        return usage();
    Messages messages;
    SendJob::Options options = SendJob::programOptions(QFileInfo(args.at(0)).absoluteFilePath(), removeUnused);
    options.force = force;
    SendJob job(*profile, messages, options);
    runTransfer(job, commandOptions);
    if (reportedCancel(job.result(), messages))
        return ExitFailed;
    // A refusal for the other kind of set is checked before ok, so it ends with ExitUsage rather
    // than ExitFailed.
    if (job.result().otherKind) {
        QTextStream(stderr) << "Refused: --force sends the set all the same.\n";
        return ExitUsage;
    }
    if (!job.result().ok) {
        ConsoleUi().error(messages.formatMessage(QStringLiteral("FormFTP"),
            QStringLiteral("There were errors tranferring the files to the Dreambox.~Check the log for more "
                           "information.")));
        return ExitFailed;
    }
    if (!then || *then == QLatin1String("nothing"))
        return ExitOk;
    // Every file is in place now: the receiver reads the whole set.
    const bool lockList = ReceiverCommands::holdsLockList(job.result().files);
    const int version = job.result().version;
    // runCommand calls the lambda before it returns, so capturing then and commandOptions by
    // reference is sound.
    return runCommand(*profile, commandOptions, [&](ReceiverCommands &commands) {
        if (*then == QLatin1String("reload"))
            commands.reload(version, lockList);
        else if (*then == QLatin1String("reboot"))
            commands.reboot();
        else
            commands.customCommand(commandOptions.userCommand);
    });
}

// DIR is only looked at, never loaded. A lamedb file means Enigma 2 (version 3), and it wins when
// a services file is also there. A services file alone means Enigma 1 (version 2).
int reload(QStringList args)
{
    CommandOptions commandOptions;
    const auto profile = connection(args, &commandOptions);
    if (!profile || args.size() != 1)
        return usage();
    const QDir directory(args.at(0));
    const bool enigma2 = directory.exists(QStringLiteral("lamedb"));
    if (!enigma2 && !directory.exists(QStringLiteral("services"))) {
        ConsoleUi().error(QStringLiteral("Directory \"%1\" holds no set.").arg(QDir::toNativeSeparators(args.at(0))));
        return ExitFailed;
    }
    // The lock-list decision uses the names of the directory's files, as send uses the names of
    // the files it sent.
    const bool lockList = ReceiverCommands::holdsLockList(directory.entryList(QDir::Files));
    return runCommand(
        *profile, commandOptions, [&](ReceiverCommands &commands) { commands.reload(enigma2 ? 3 : 2, lockList); });
}

// Nothing may remain besides the connection options.
int reboot(QStringList args)
{
    CommandOptions commandOptions;
    const auto profile = connection(args, &commandOptions);
    if (!profile || !args.isEmpty())
        return usage();
    return runCommand(*profile, commandOptions, [](ReceiverCommands &commands) { commands.reboot(); });
}

int shellCommand(QStringList args)
{
    CommandOptions commandOptions;
    const auto profile = connection(args, &commandOptions);
    // TEXT must be exactly one non-empty argument. Quoting keeps a command with spaces in a single
    // argument.
    if (!profile || args.size() != 1 || args.at(0).isEmpty())
        return usage();
    return runCommand(
        *profile, commandOptions, [&](ReceiverCommands &commands) { commands.customCommand(args.at(0)); });
}

int zap(QStringList args, int version)
{
    CommandOptions commandOptions;
    const auto profile = connection(args, &commandOptions);
    if (!profile || args.size() != 1)
        return usage();
    // parse accepts both reference forms given in the usage text. Text it cannot read prints a
    // message and then the usage.
    const auto key = zapreference::parse(args.at(0));
    if (!key) {
        QTextStream(stderr) << "\"" << args.at(0) << "\" is not a service reference.\n";
        return usage();
    }
    // No --version (0) means Enigma 2, version 3. --version 2 tunes an Enigma 1 receiver.
    return runCommand(
        *profile, commandOptions, [&](ReceiverCommands &commands) { commands.zap(version == 0 ? 3 : version, *key); });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // --help anywhere in the arguments wins over everything else and ends with ExitOk.
    if (args.contains(QStringLiteral("--help"))) {
        out() << usageText();
        return ExitOk;
    }
    // Every --refuse-v4 is removed, wherever it stands. Version 4 services files are accepted
    // unless it was given.
    const bool acceptV4 = args.removeAll(QStringLiteral("--refuse-v4")) == 0;
    int version = 0;
    // Only the first --version is taken. Its value must be 2 or 3, and a second --version is left
    // as an argument for the command's own checks.
    const qsizetype versionAt = args.indexOf(QStringLiteral("--version"));
    if (versionAt >= 0) {
        if (versionAt + 1 >= args.size())
            return usage();
        const QString value = args.at(versionAt + 1);
        if (value != QLatin1String("2") && value != QLatin1String("3"))
            return usage();
        version = value.toInt();
        args.remove(versionAt, 2);
    }
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    int code = ExitUsage;
    const QStringList receiverCommands {QStringLiteral("receive"), QStringLiteral("send"), QStringLiteral("reload"),
        QStringLiteral("reboot"), QStringLiteral("command"), QStringLiteral("zap")};
    const bool network = receiverCommands.contains(command);
    // Receiver commands never open a services file, so --refuse-v4 is refused for them. --version
    // is refused too, except for zap, which uses it.
    if (network && (!acceptV4 || (version != 0 && command != QLatin1String("zap"))))
        return usage();
    // Each set command also checks here how many arguments it takes and whether it accepts
    // --version. Only convert and zap accept it; every other command given --version prints usage.
    if (command == QLatin1String("zap"))
        code = zap(args, version);
    else if (command == QLatin1String("reload"))
        code = reload(args);
    else if (command == QLatin1String("reboot"))
        code = reboot(args);
    else if (command == QLatin1String("command"))
        code = shellCommand(args);
    else if (command == QLatin1String("receive"))
        code = receive(args);
    else if (command == QLatin1String("send"))
        code = send(args);
    else if (command == QLatin1String("info") && args.size() == 1 && version == 0)
        code = info(args.at(0), acceptV4);
    else if (command == QLatin1String("export") && version == 0)
        code = exportList(args, acceptV4);
    else if (command == QLatin1String("import-list") && args.size() == 3 && version == 0)
        code = importList(args.at(0), args.at(1), args.at(2), acceptV4);
    else if (command == QLatin1String("convert") && args.size() == 2)
        code = convert(args.at(0), args.at(1), version, acceptV4);
    else if (command == QLatin1String("compare") && version == 0)
        code = compare(args, acceptV4);
    else if (command == QLatin1String("import-bouquets") && version == 0)
        code = importBouquets(args, acceptV4);
    else if (command == QLatin1String("import-satcodx") && version == 0)
        code = importSatcoDX(args, acceptV4);
    else if (command == QLatin1String("update-satellites") && version == 0)
        code = updateSatellites(args, acceptV4);
    else if (command == QLatin1String("restore") && version == 0)
        code = restore(args, acceptV4);
    else
        return usage();
    // Everything the command wrote is out and every file it saved is on
    // disk; nothing is left to tear down but memory.
    out().flush();
    // std::_Exit does not flush C streams, so all of them are flushed here. That includes whatever
    // the temporary stderr streams wrote.
    std::fflush(nullptr);
    // Ends at once with the command's code. It skips every destructor, including those of the
    // leaked Program objects and of QCoreApplication.
    std::_Exit(code);
}
