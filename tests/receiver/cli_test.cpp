/*
 * Runs the kestrow-cli program as a child process against FtpServer and StandInServer helpers and
 * checks its exit codes, its output and the files it leaves. The tests cover receive, send with
 * removal and reload, profile lookup, Ctrl+C, the receiver commands and the SatcoDX export and
 * import. They also check that the password given in KESTROW_PASSWORD never shows in the output.
 * Each test gets a fresh data directory through XDG_DATA_HOME, where send keeps its backups, and
 * the fixture skips every test when the corpus set is missing.
 */
#include "ftpserver.h"
#include "standinserver.h"
#include "transcript.h"

#include "core/memorysecretstore.h"
#include "core/qsettingsbackend.h"
#include "core/settings.h"
#include "support/clirun.h"
#include "support/testset.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace kestrow {
namespace {

using test::FtpServer;

using test::CliRun;

// kestrow-cli with the password in the environment and its data directory in `dataHome`.
CliRun runCli(const QStringList &arguments, const QString &password, const QString &dataHome)
{
    // Starts from the system environment so the child keeps what it needs to run, then adds the
    // two values below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password reaches the program only through this variable, never on the command line,
    // which lets each test check that the output holds no copy of it.
    environment.insert(QStringLiteral("KESTROW_PASSWORD"), password);
    // Points the user data directory at a temporary one, so backups made by send land there.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return test::runCli(QStringLiteral(KESTROW_CLI), arguments, environment);
}

QStringList connectionOptions(const FtpServer &server, const QString &path)
{
    // The same remote path serves for services, bouquets and satellites, so all files of a set sit
    // in one folder.
    return {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--ftp-port"),
        QString::number(server.port()), QStringLiteral("--user"), FtpServer::User, QStringLiteral("--services-path"),
        path, QStringLiteral("--bouquets-path"), path, QStringLiteral("--satellites-path"), path};
}

class Cli : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body as well, so a missing corpus set skips these
        // tests instead of failing them.
        m_source = test::corpusDir() + QStringLiteral("/e2-mcron-unitymedia-dreamset");
        if (!QFileInfo(m_source).isDir())
            GTEST_SKIP() << "corpus set not found";
    }

    QString m_source;
    QTemporaryDir m_dataHome;
};

TEST_F(Cli, ReceivesAndSendsASet)
{
    FtpServer source;
    ASSERT_TRUE(source.start(m_source, {QStringLiteral("--read-only")}));
    QTemporaryDir local;
    const CliRun received
        = runCli(QStringList {QStringLiteral("receive"), local.path()} + connectionOptions(source, QStringLiteral("/")),
            FtpServer::Password, m_dataHome.path());
    ASSERT_EQ(received.exitCode, 0) << received.output.toStdString();
    // The received lamedb must match the source byte for byte.
    EXPECT_EQ(
        test::readFile(local.filePath(QStringLiteral("lamedb"))), test::readFile(m_source + QStringLiteral("/lamedb")));
    EXPECT_TRUE(received.output.contains(QStringLiteral("Succesfully received the file-set from the Dreambox.")));

    QTemporaryDir remoteRoot;
    // The receiver starts with an older lamedb, to be replaced and backed up, and a bouquet file
    // not in the set, for --remove-unused to delete.
    test::writeFile(remoteRoot.filePath(QStringLiteral("etc/enigma2/lamedb")), "older\n");
    test::writeFile(remoteRoot.filePath(QStringLiteral("etc/enigma2/userbouquet.gone.tv")), "#NAME Gone\n");
    FtpServer receiver;
    ASSERT_TRUE(receiver.start(remoteRoot.path()));
    // The web interface notes which files the receiver holds when the reload comes.
    test::StandInServer web;
    const QString remoteSet = remoteRoot.filePath(QStringLiteral("etc/enigma2"));
    ASSERT_TRUE(web.start(test::StandInServer::webScript(),
        {QStringLiteral("--password"), FtpServer::Password, QStringLiteral("--check-dir"), remoteSet}));
    const CliRun sent
        = runCli(QStringList {QStringLiteral("send"), local.path(), QStringLiteral("--remove-unused"),
                     QStringLiteral("--then"), QStringLiteral("reload"), QStringLiteral("--http-port"), web.portText()}
                + connectionOptions(receiver, QStringLiteral("/etc/enigma2")),
            FtpServer::Password, m_dataHome.path());
    ASSERT_EQ(sent.exitCode, 0) << sent.output.toStdString();
    EXPECT_TRUE(sent.output.contains(QStringLiteral("Reload command ready.")));
    // The reload request comes first, and the file list it saw, sorted by name and joined with
    // commas, must equal the folder after the run: the new files were in place and the unused
    // bouquet gone before the reload.
    EXPECT_EQ(web.record().mid(0, 2),
        (QStringList {QStringLiteral("GET /web/servicelistreload?mode=0"),
            QStringLiteral("FILES ") + QDir(remoteSet).entryList(QDir::Files, QDir::Name).join(u',')}));
    EXPECT_EQ(test::readFile(remoteRoot.filePath(QStringLiteral("etc/enigma2/lamedb"))),
        test::readFile(m_source + QStringLiteral("/lamedb")));
    EXPECT_FALSE(QFileInfo::exists(remoteRoot.filePath(QStringLiteral("etc/enigma2/userbouquet.gone.tv"))));
    // The replaced lamedb is kept in the user's data directory.
    QDirIterator backups(m_dataHome.path(), {QStringLiteral("lamedb")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(backups.hasNext());
    const QString kept = backups.next();
    EXPECT_TRUE(kept.contains(QStringLiteral("/Varnell/Kestrow/receiver-backups/127.0.0.1/")));
    EXPECT_EQ(test::readFile(kept), QByteArray("older\n"));

    // Both runs had the password and must not echo it.
    for (const CliRun &run : {received, sent})
        EXPECT_FALSE(run.output.contains(FtpServer::Password));
}

// An Enigma 2 set is not sent into an Enigma 1 receiver's folder unless forced.
TEST_F(Cli, SendRefusesAReceiverOfTheOtherKind)
{
    QTemporaryDir remoteRoot;
    // A services file in the remote folder, and no lamedb, is what makes the receiver hold an
    // Enigma 1 set here.
    test::writeFile(remoteRoot.filePath(QStringLiteral("etc/enigma2/services")), "an Enigma 1 set\n");
    FtpServer receiver;
    ASSERT_TRUE(receiver.start(remoteRoot.path()));
    const QStringList send
        = QStringList {QStringLiteral("send"), m_source} + connectionOptions(receiver, QStringLiteral("/etc/enigma2"));
    const CliRun refused = runCli(send, FtpServer::Password, m_dataHome.path());
    // The refusal ends with code 1, names --force in the output and writes no lamedb.
    EXPECT_EQ(refused.exitCode, 1) << refused.output.toStdString();
    EXPECT_TRUE(refused.output.contains(QStringLiteral(
        "The set is an Enigma 2 set (\"lamedb\"), but the Dreambox holds an Enigma 1 set (\"services\") in "
        "\"/etc/enigma2/\".")))
        << refused.output.toStdString();
    EXPECT_TRUE(refused.output.contains(QStringLiteral("--force")));
    EXPECT_FALSE(QFileInfo::exists(remoteRoot.filePath(QStringLiteral("etc/enigma2/lamedb"))));

    // The same arguments with --force send the set anyway.
    const CliRun forced
        = runCli(send + QStringList {QStringLiteral("--force")}, FtpServer::Password, m_dataHome.path());
    EXPECT_EQ(forced.exitCode, 0) << forced.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(remoteRoot.filePath(QStringLiteral("etc/enigma2/lamedb"))));
}

TEST_F(Cli, ReadsAStoredProfileWithoutWritingTheSettings)
{
    FtpServer server;
    ASSERT_TRUE(server.start(m_source, {QStringLiteral("--read-only")}));
    QTemporaryDir settingsDir;
    const QString ini = settingsDir.filePath(QStringLiteral("Kestrow.ini"));
    {
        // Written in its own scope and synced, so the backend and settings are gone before the
        // program reads the file.
        QSettingsBackend backend(ini);
        MemorySecretStore secrets;
        Settings settings(backend, secrets);
        ConnectionProfile other;
        other.name = QStringLiteral("Bedroom");
        ConnectionProfile living = server.profile();
        living.name = QStringLiteral("Living room");
        // Two profiles, so the lookup must pick by name; "living ROOM" below finds "Living room",
        // so the match ignores case.
        settings.setProfiles({other, living});
        ASSERT_TRUE(backend.sync());
    }
    // The ini bytes before the run; equal bytes afterwards show the program read the settings
    // without writing them.
    const QByteArray before = test::readFile(ini);
    QTemporaryDir local;
    const CliRun run = runCli({QStringLiteral("receive"), local.path(), QStringLiteral("--profile"),
                                  QStringLiteral("living ROOM"), QStringLiteral("--settings-dir"), settingsDir.path()},
        FtpServer::Password, m_dataHome.path());
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(local.filePath(QStringLiteral("lamedb"))));
    EXPECT_EQ(test::readFile(ini), before);
}

// Ctrl+C cancels a transfer the receiver left waiting, as the window's
// Cancel does: the directory stays as it was and the cancel is told.
TEST_F(Cli, CtrlCCancelsATransfer)
{
    FtpServer server;
    // With --stall-on-retr the transfer is left waiting, so the signal arrives during the
    // transfer.
    ASSERT_TRUE(server.start(m_source, {QStringLiteral("--read-only"), QStringLiteral("--stall-on-retr")}));
    QTemporaryDir local;
    // Built as in runCli, since this test starts the process itself to read its output while it
    // runs and to signal it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTROW_PASSWORD"), FtpServer::Password);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dataHome.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KESTROW_CLI),
        QStringList {QStringLiteral("receive"), local.path()} + connectionOptions(server, QStringLiteral("/")));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // Reads until the retrieval line appears. The loop also stops after 20 seconds in all, or when
    // a read waits a second with no data, and the assert below then fails showing what was read.
    while (!output.contains("** Retrieving file") && clock.elapsed() < 20000 && process.waitForReadyRead(1000))
        output += process.readAllStandardOutput();
    ASSERT_TRUE(output.contains("** Retrieving file")) << output.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    // The program must handle SIGINT, the signal Ctrl+C sends, so it exits normally with code 2
    // instead of dying from the signal.
    ASSERT_TRUE(process.waitForFinished(10000));
    output += process.readAllStandardOutput() + process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(output.contains("Cancelled; nothing was changed")) << output.toStdString();
    // Hidden entries count too, so no partial file may remain.
    EXPECT_TRUE(QDir(local.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(Cli, ExitCodes)
{
    FtpServer server;
    ASSERT_TRUE(server.start(m_source, {QStringLiteral("--read-only")}));
    QTemporaryDir local;
    // Each case gives the arguments, the password for the environment, the expected exit code and
    // a substring the output must hold.
    const struct
    {
        QStringList arguments;
        QString password;
        int exitCode;
        const char *says;
    } cases[] = {
        {QStringList {QStringLiteral("receive"), local.path()} + connectionOptions(server, QStringLiteral("/")),
            QStringLiteral("not-the-password"), 2, "There were errors retrieving the files from the Dreambox."},
        {{QStringLiteral("receive"), local.path()}, FtpServer::Password, 1, "--host or --profile"},
        {{QStringLiteral("receive"), local.path(), QStringLiteral("--host"), QStringLiteral("root@box")}, QString(), 1,
            "neither an IP address nor a host name"},
        {{QStringLiteral("send"), local.path(), QStringLiteral("--then"), QStringLiteral("dance"),
             QStringLiteral("--host"), QStringLiteral("127.0.0.1")},
            QString(), 1, "Usage:"},
        {{QStringLiteral("receive"), local.path(), QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
             QStringLiteral("--ftp-port"), QStringLiteral("70000")},
            QString(), 1, "not \"70000\""},
        {{QStringLiteral("--help")}, QString(), 0, "kestrow-cli send DIR [--remove-unused]"},
        {{QStringLiteral("--help")}, QString(), 0, "kestrow-cli zap REFERENCE [--version 2|3] CONNECTION"},
        {{QStringLiteral("zap"), QStringLiteral("6DCA:00C00000:437:1"), QStringLiteral("--host"),
             QStringLiteral("127.0.0.1")},
            QString(), 1, "is not a service reference"},
        {{QStringLiteral("reload"), local.path(), QStringLiteral("--version"), QStringLiteral("3"),
             QStringLiteral("--host"), QStringLiteral("127.0.0.1")},
            QString(), 1, "Usage:"},
        {{QStringLiteral("reload"), local.path(), QStringLiteral("--host"), QStringLiteral("127.0.0.1")}, QString(), 2,
            "holds no set"},
        {{QStringLiteral("command"), QStringLiteral("ls"), QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
             QStringLiteral("--telnet-port"), QString::number(test::closedPort())},
            QString(), 2, "Connect error setting up telnet session"},
    };
    // In the table, code 2 comes with failures on the way (a wrong password, a folder with no set
    // to reload, a closed telnet port), code 1 with a refused command line and code 0 with the
    // help text.
    for (const auto &entry : cases) {
        const CliRun run = runCli(entry.arguments, entry.password, m_dataHome.path());
        EXPECT_EQ(run.exitCode, entry.exitCode) << entry.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.output.contains(QString::fromLatin1(entry.says))) << run.output.toStdString();
        // Only a non-empty password can be looked for, since an empty string is contained in every
        // output.
        if (!entry.password.isEmpty()) {
            EXPECT_FALSE(run.output.contains(entry.password));
        }
    }
    // None of the failed receives may leave anything in the local folder.
    EXPECT_TRUE(QDir(local.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The receiver commands take the connection options of a send and run as the window runs them.
TEST_F(Cli, RunsTheReceiverCommands)
{
    test::StandInServer telnet;
    // In echo mode the telnet server records each line it gets as "LINE " followed by the text,
    // which the loop below relies on.
    ASSERT_TRUE(telnet.start(test::StandInServer::telnetScript(), {QStringLiteral("--mode"), QStringLiteral("echo")}));
    test::StandInServer web;
    ASSERT_TRUE(web.start(test::StandInServer::webScript()));
    const QStringList connection {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--user"),
        test::StandInServer::User, QStringLiteral("--telnet-port"), telnet.portText(), QStringLiteral("--http-port"),
        web.portText()};
    const struct
    {
        QStringList arguments;
        const char *says;
    } cases[] = {
        {{QStringLiteral("command"), QStringLiteral("init 4")}, "User command sent."},
        {{QStringLiteral("reboot")}, "Sending reboot command"},
        {{QStringLiteral("zap"), QStringLiteral("6DCA:00C00000:437:1:1"), QStringLiteral("--version"),
             QStringLiteral("2")},
            "Network response: 0"},
        {{QStringLiteral("zap"), QStringLiteral("1:0:1:6DCA:437:1:C00000:0:0:0:")}, "<e2state>True</e2state>"},
        {{QStringLiteral("reload"), m_source}, "Reload command ready."},
    };
    for (const auto &entry : cases) {
        // Each case gets the same connection options and password; the password must not show in
        // the output, though telnet sends it.
        const CliRun run = runCli(entry.arguments + connection, test::StandInServer::Password, m_dataHome.path());
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QString::fromLatin1(entry.says))) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(test::StandInServer::Password)) << run.output.toStdString();
    }
    QStringList lines;
    // Keeps what follows the five characters of "LINE ".
    for (const QString &line : telnet.record()) {
        if (line.startsWith(QLatin1String("LINE ")))
            lines.append(line.mid(5));
    }
    // Each telnet command logs in anew, user then password then the command, once for "init 4" and
    // once for reboot.
    EXPECT_EQ(lines,
        (QStringList {test::StandInServer::User, test::StandInServer::Password, QStringLiteral("init 4"),
            test::StandInServer::User, test::StandInServer::Password, QStringLiteral("reboot")}));
    // The zap given --version 2 goes through switchService and the other through /web/zap; the web
    // record holds the requests of all cases in order.
    EXPECT_EQ(web.record(),
        (QStringList {QStringLiteral("GET /cgi-bin/switchService?6DCA:00C00000:437:1:1"),
            QStringLiteral("GET /web/zap?sRef=1:0:1:6DCA:437:1:C00000:0:0:0:"),
            // The set holds a parental-control list, read again by a mode of its own.
            QStringLiteral("GET /web/servicelistreload?mode=0"), QStringLiteral("GET /web/servicelistreload?mode=4")}));
}

TEST_F(Cli, ExportsServicesInSatcoDXFormat)
{
    const QString source = test::corpusDir() + QStringLiteral("/e2-ciefp-1sat-19e-krkadoni");
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("services.sdx"));
    const CliRun run
        = runCli({QStringLiteral("export"), source, QStringLiteral("--satcodx"), file}, QString(), m_dataHome.path());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Export file saved to ") + file)) << run.output.toStdString();
    const QByteArray written = test::readFile(file);
    // The export is checked by shape only: a size in whole multiples of 128 bytes and more than
    // 1000 occurrences of "SATCODX103".
    EXPECT_EQ(written.size() % 128, 0);
    EXPECT_GT(written.count("SATCODX103"), 1000);

    // A missing --satcodx, a --satcodx with no file name and a missing set folder are each refused
    // with code 1.
    for (const QStringList &wrong : {QStringList {QStringLiteral("export"), source},
             QStringList {QStringLiteral("export"), source, QStringLiteral("--satcodx")},
             QStringList {QStringLiteral("export"), QStringLiteral("--satcodx"), file}}) {
        const CliRun refused = runCli(wrong, QString(), m_dataHome.path());
        EXPECT_EQ(refused.exitCode, 1) << wrong.join(u' ').toStdString();
    }
    // A set folder that does not exist fails with code 2, not 1.
    const CliRun missing
        = runCli({QStringLiteral("export"), out.filePath(QStringLiteral("none")), QStringLiteral("--satcodx"), file},
            QString(), m_dataHome.path());
    EXPECT_EQ(missing.exitCode, 2);
}

TEST_F(Cli, ImportsSatcoDXFilesIntoANewSetAndThenIntoIt)
{
    const QString file
        = test::corpusDir() + QStringLiteral("/sdx/sirfi-satcodx-editor_channel-list-sample_turksat.sdx");
    QTemporaryDir out;
    const QString set = out.filePath(QStringLiteral("set"));
    // The folder given first does not exist, so the new set in "set" is made from the file alone.
    const CliRun first = runCli({QStringLiteral("import-satcodx"), out.filePath(QStringLiteral("none")), set, file,
                                    QStringLiteral("--bouquets")},
        QString(), m_dataHome.path());
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    for (const char *line : {"Number of SatcodDX files processed: 1\n", "Number of Services read from file(s): 534\n",
             "Skipped services (analog, data): 0\n", "New valid TV and Radio services: 534\n"})
        EXPECT_TRUE(first.output.contains(QString::fromLatin1(line))) << line << first.output.toStdString();
    const qsizetype at = first.output.indexOf(QStringLiteral("Services added: "));
    ASSERT_GE(at, 0);
    // 16 is the length of "Services added: ", so mid starts at the number and section keeps it up
    // to the line end: "Services added: 500\n" gives 500.
    const int added = first.output.mid(at + 16).section(u'\n', 0, 0).toInt();
    EXPECT_GT(added, 400);
    EXPECT_TRUE(QFileInfo::exists(QDir(set).filePath(QStringLiteral("lamedb"))));

    // Read into the set it made, every service is known.
    const CliRun again = runCli(
        {QStringLiteral("import-satcodx"), set, set, QFileInfo(file).absolutePath()}, QString(), m_dataHome.path());
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_TRUE(again.output.contains(QStringLiteral("Number of SatcodDX files processed: 3\n")));
    EXPECT_TRUE(again.output.contains(QStringLiteral("Services added: ")));
    // Importing the same file into the set it made finds no new service and adds none.
    const CliRun same = runCli({QStringLiteral("import-satcodx"), set, set, file}, QString(), m_dataHome.path());
    EXPECT_TRUE(same.output.contains(QStringLiteral("New valid TV and Radio services: 0\n")))
        << same.output.toStdString();
    EXPECT_TRUE(same.output.contains(QStringLiteral("Services added: 0\n")));
}

} // namespace
} // namespace kestrow
