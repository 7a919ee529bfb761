// kestrow-cli: the headless parts of Kestrow for scripts and checks.

#include "core/consoleui.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

using namespace kestrow;

namespace {

constexpr int ExitOk = 0;
constexpr int ExitUsage = 1;
constexpr int ExitFailed = 2;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

int usage()
{
    QTextStream err(stderr);
    err << QStringLiteral(
        "Usage:\n"
        "  kestrow-cli info DIR [--refuse-v4]\n"
        "      Opens the set in DIR and prints its version, error counts, bouquets, table sizes and log.\n"
        "  kestrow-cli convert DIR OUTDIR [--version 2|3] [--refuse-v4]\n"
        "      Opens the set in DIR and saves it into OUTDIR, in the other version when asked.\n"
        "  --refuse-v4  refuse services files of version 4, as Enigma 2 sets of old receivers were\n"
        "               (every current receiver writes version 4, which is taken by default)\n"
        "Exit codes: 0 done (a set opened with errors counts as done), 1 bad usage,\n"
        "            2 the set could not be opened or saved.\n");
    return ExitUsage;
}

// The program's documents, with settings kept in memory so that a command
// never touches the user's stored settings.
struct Program
{
    ProgramLog log;
    Messages messages;
    ConsoleUi ui;
    Context context {log, messages, ui};
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    FileSet set;
    FileSetLoader::Errors errors;

    bool open(const QString &directory, bool acceptV4)
    {
        settings.readAll();
        set.changeOptions([&](FileSet::Options &options) {
            options.acceptServicesVersion4 = acceptV4;
            options.servicesPath = settings.stringValue(SettingKey::PathServices);
            options.userBouquetsPath = settings.stringValue(SettingKey::PathUserBouquets);
        });
        set.setTypeLists(settings.stringListValue(SettingKey::TVTypes), settings.stringListValue(SettingKey::RDTypes));
        return FileSetLoader::open(context, set, settings, QFileInfo(directory).absoluteFilePath(), &errors);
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
    return *new Program;
}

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
    for (const BouquetSection &section : set.tree().sections())
        out() << "bouquets " << section.caption << ": " << section.children.size() << '\n';
    out() << "transponders: " << set.transponders().size() << '\n'
          << "services: " << set.services().size() << '\n'
          << "positions: " << set.positions().size() << '\n'
          << "provider bouquet entries: " << set.entryCount(Section::Provider) << '\n'
          << "TV bouquet entries: " << set.entryCount(Section::Tv) << '\n'
          << "Radio bouquet entries: " << set.entryCount(Section::Radio) << '\n'
          << "parental-control lines kept: " << set.keptLocks().size() << '\n'
          << "alternatives: " << set.alternatives().size() << '\n';
    const FileSet::KeptEntryCounts kept = set.keptEntryCounts();
    out() << "stream entries kept: " << kept.streams << '\n'
          << "sub-bouquet entries kept: " << kept.subBouquets << '\n'
          << "sub-bouquet files kept: " << set.linkedBouquetFiles().size() << '\n'
          << "entries without a service: " << kept.withoutService << '\n';
    program.printLog();
    return ExitOk;
}

int convert(const QString &directory, const QString &outDirectory, int version, bool acceptV4)
{
    Program &program = newProgram();
    if (!program.open(directory, acceptV4)) {
        program.printLog();
        return ExitFailed;
    }
    if (version != 0 && version != program.set.info().version)
        FileSetSaver::SwitchVersion(program.context, program.set);
    if (!QDir().mkpath(outDirectory)) {
        program.ui.error(QStringLiteral("Unable to create directory %1").arg(outDirectory));
        return ExitFailed;
    }
    program.ui.setDirectoryAnswer(QFileInfo(outDirectory).absoluteFilePath());
    const bool saved = FileSetSaver::SaveAs(program.context, program.set, program.settings);
    program.printLog();
    return saved ? ExitOk : ExitFailed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool acceptV4 = args.removeAll(QStringLiteral("--refuse-v4")) == 0;
    int version = 0;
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
    if (command == QLatin1String("info") && args.size() == 1 && version == 0)
        code = info(args.at(0), acceptV4);
    else if (command == QLatin1String("convert") && args.size() == 2)
        code = convert(args.at(0), args.at(1), version, acceptV4);
    else
        return usage();
    // Everything the command wrote is out and every file it saved is on
    // disk; nothing is left to tear down but memory.
    out().flush();
    std::fflush(nullptr);
    std::_Exit(code);
}
