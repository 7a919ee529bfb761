// kestrow-cli: the headless parts of Kestrow for scripts and checks.

#include "core/consoleui.h"
#include "core/fileset.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "formats/servicesfile.h"
#include "formats/setfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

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
        "  kestrow-cli info DIR [--accept-v4]\n"
        "      Reads the services file of the set in DIR and prints its version, counts, errors and log.\n"
        "  kestrow-cli resave DIR OUTDIR [--accept-v4]\n"
        "      Reads the services file of DIR and writes it into OUTDIR.\n"
        "Exit codes: 0 loaded (with or without errors), 1 bad usage, 2 the set could not be used.\n");
    return ExitUsage;
}

void printLog(const ProgramLog &log)
{
    for (const LogEntry &entry : log.entries())
        out() << ProgramLog::formatLine(entry) << '\n';
}

struct Session
{
    ProgramLog log;
    Messages messages;
    ConsoleUi ui;
    FileSet set{log, messages, ui};
};

// Reads the services file of a directory; the error count or -1.
int readServices(Session &session, const QString &directory, bool acceptV4)
{
    session.set.options.AcceptServicesVersion4 = acceptV4;
    session.set.SetDirectory = QDir::cleanPath(directory);
    session.set.SetSettingsType(setfiles::exists(directory, QStringLiteral("lamedb")) ? 3 : 2);
    if (!setfiles::exists(directory, session.set.ServicesFileName)) {
        session.ui.error(session.set.msg(QStringLiteral("File services not found in \"%\""), {directory}));
        return -1;
    }
    return ServicesFile::read(session.set, setfiles::path(directory, session.set.ServicesFileName), false);
}

int info(const QString &directory, bool acceptV4)
{
    Session session;
    const int errors = readServices(session, directory, acceptV4);
    if (errors < 0) {
        printLog(session.log);
        return ExitFailed;
    }
    out() << "version: " << session.set.SettingsVersion << (session.set.ServicesVersion4 ? " (file version 4)" : "")
          << '\n'
          << "transponders: " << session.set.cdsTSID.size() << '\n'
          << "services: " << session.set.cdsSERV.size() << '\n'
          << "positions: " << session.set.cdsPos.size() << '\n'
          << "errors in services file: " << errors << '\n';
    printLog(session.log);
    return ExitOk;
}

int resave(const QString &directory, const QString &outDirectory, bool acceptV4)
{
    Session session;
    const int errors = readServices(session, directory, acceptV4);
    if (errors < 0) {
        printLog(session.log);
        return ExitFailed;
    }
    if (!QDir().mkpath(outDirectory)) {
        session.ui.error(QStringLiteral("Unable to create directory %1").arg(outDirectory));
        return ExitFailed;
    }
    session.set.cdsServSave.copyFrom(session.set.cdsSERV);
    session.set.SetDirectory = outDirectory;
    const QByteArray content = ServicesFile::write(session.set, QDateTime::currentDateTime());
    QFile file(QDir(outDirectory).filePath(session.set.ServicesFileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush()) {
        session.ui.error(QStringLiteral("Unable to write %1: %2").arg(file.fileName(), file.errorString()));
        return ExitFailed;
    }
    session.set.logMsg('i', QStringLiteral("services saved in %"), {outDirectory});
    printLog(session.log);
    return ExitOk;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool acceptV4 = args.removeAll(QStringLiteral("--accept-v4")) > 0;
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("info") && args.size() == 1)
        return info(args.at(0), acceptV4);
    if (command == QLatin1String("resave") && args.size() == 2)
        return resave(args.at(0), args.at(1), acceptV4);
    return usage();
}
