/*
 * Tests the zap reference conversions and ReceiverCommands against StandInServer scripts for
 * Telnet and the web interface. The fixture records every message and the finished signal. It
 * points both ports of its profile at closedPort() until a test aims one at a running server.
 * run() applies the profile, starts one command and spins an event loop until finished arrives or
 * 15 seconds pass. The checks then read the outcome, the logged lines, and the server's record of
 * what it received.
 */
#include "ftpserver.h"
#include "standinserver.h"

#include "core/messages.h"
#include "receiver/receivercommands.h"
#include "receiver/zapreference.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace kestrow {
namespace {

using test::StandInServer;

TEST(ZapReference, WritesAndReadsBothForms)
{
    const struct
    {
        // Each case gives a key and both expected text forms; the key must produce both forms, and
        // both must parse back to it.
        ServiceKey key;
        const char *enigma1;
        const char *enigma2;
    } cases[] = {
        {{28106, 12582912, 1079, 1, 1}, "6DCA:00C00000:437:1:1", "1:0:1:6DCA:437:1:C00000:0:0:0:"},
        // A cable service's namespace is stored negative.
        {{4, -65536, 1, 133, 25}, "4:FFFF0000:1:85:19", "1:0:19:4:1:85:FFFF0000:0:0:0:"},
        {{0, 0, 0, 0, 0}, "0:00000000:0:0:0", "1:0:0:0:0:0:0:0:0:0:"},
    };
    // Worked from the first case: 28106 is 0x6DCA, 1079 is 0x437, and 12582912 is 0xC00000,
    // printed with eight digits in the Enigma 1 form. The Enigma 2 form puts the fifth value
    // third, then the first, third, fourth and second: 1:0:1:6DCA:437:1:C00000:0:0:0:.
    for (const auto &entry : cases) {
        EXPECT_EQ(zapreference::enigma1(entry.key), QString::fromLatin1(entry.enigma1));
        EXPECT_EQ(zapreference::enigma2(entry.key), QString::fromLatin1(entry.enigma2));
        EXPECT_EQ(zapreference::parse(QString::fromLatin1(entry.enigma1)), entry.key) << entry.enigma1;
        EXPECT_EQ(zapreference::parse(QString::fromLatin1(entry.enigma2)), entry.key) << entry.enigma2;
    }
    // Rejected inputs: empty text, one field too few in either form, a non-hex digit, a nine-digit
    // second field, and a negative value.
    for (const char *bad : {"", "6DCA:00C00000:437:1", "6DCA:00C00000:437:1:G", "1:0:1:6DCA:437:1:C00000:0:0",
             "6DCA:100C00000:437:1:1", "6DCA:00C00000:437:1:-1"})
        EXPECT_FALSE(zapreference::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

// Receiver commands against the stand-in servers, waiting on the event loop
// for each to end by itself.
class ReceiverCommandsTest : public testing::Test
{
protected:
    ReceiverCommandsTest()
    {
        // Both signals are caught with commands as context; ended keeps only the latest finish.
        QObject::connect(
            &commands, &ReceiverCommands::message, &commands, [this](LogSeverity severity, const QString &text) {
                log.append({severity, text});
            });
        QObject::connect(&commands, &ReceiverCommands::finished, &commands,
            [this](ReceiverCommands::Command command, CommandOutcome outcome) {
                ended = std::pair {command, outcome};
            });
        // Both clients get 3-second limits so that a hung case fails soon; single tests tighten or
        // widen them.
        commands.telnet().setTimeouts(3000, 100);
        commands.web().setTimeout(3000);
        profile.address = QStringLiteral("127.0.0.1");
        profile.username = StandInServer::User;
        profile.password = StandInServer::Password;
        // Ports default to closedPort(), so a command that reaches a service no test aimed at
        // fails to connect.
        profile.httpPort = QString::number(test::closedPort());
        profile.telnetPort = QString::number(test::closedPort());
        // With an empty extra prompt, the "MyBox> " prompt of the case below is not seen.
        commands.setExtraPrompt(QString());
    }

    // The change takes effect at the next run(), which hands the profile to commands.
    void useTelnet(const StandInServer &server) { profile.telnetPort = server.portText(); }
    void useWeb(const StandInServer &server) { profile.httpPort = server.portText(); }

    // Runs one command to its end; the outcome, or nothing when it never ended.
    std::optional<CommandOutcome> run(const std::function<void(ReceiverCommands &)> &start)
    {
        // Clearing first keeps one command's log and end apart from the previous one's.
        ended.reset();
        log.clear();
        commands.setProfile(profile);
        start(commands);
        QEventLoop loop;
        QTimer poll;
        // Polling ended every 10 ms also catches a finish emitted during start(), before exec()
        // runs, which a quit tied to finished would miss.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (ended)
                loop.quit();
        });
        poll.start(10);
        // The 15-second quit bounds a command that never ends; ended then stays empty and nullopt
        // comes back.
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        loop.exec();
        if (!ended)
            return std::nullopt;
        return ended->second;
    }

    [[nodiscard]] QString logText() const
    {
        QStringList lines;
        for (const auto &[severity, text] : log)
            lines.append(text);
        return lines.join(u'\n');
    }
    [[nodiscard]] bool logged(LogSeverity severity, const QString &text) const
    {
        return std::any_of(
            log.cbegin(), log.cend(), [&](const auto &line) { return line.first == severity && line.second == text; });
    }
    // The lines the Telnet server received.
    [[nodiscard]] static QStringList lines(const StandInServer &server)
    {
        // Record entries starting "LINE " hold a received line, while others such as "IAC 254 1"
        // are option replies; mid(5) drops the five-character prefix.
        QStringList sent;
        for (const QString &line : server.record()) {
            if (line.startsWith(QLatin1String("LINE ")))
                sent.append(line.mid(5));
        }
        return sent;
    }

    Messages messages;
    ReceiverCommands commands {messages};
    ConnectionProfile profile;
    QList<std::pair<LogSeverity, QString>> log;
    std::optional<std::pair<ReceiverCommands::Command, CommandOutcome>> ended;
};

TEST_F(ReceiverCommandsTest, CustomCommandLogsInOnceSendsTheCommandAndRefusesEveryOption)
{
    // The server's prompt, and whether the extra prompt is needed to see it.
    const struct
    {
        const char *prompt;
        const char *extraPrompt;
        bool sent;
    } cases[] = {
        {"root@dm900:~# ", "", true},
        {"dreambox # ", "", true},
        {"MyBox> ", "MyBox>", true},
        {"MyBox> ", "", false},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.prompt);
        // Each case gets its own server on a fresh port.
        StandInServer telnet;
        ASSERT_TRUE(telnet.start(
            StandInServer::telnetScript(), {QStringLiteral("--prompt"), QString::fromLatin1(entry.prompt)}));
        useTelnet(telnet);
        commands.setExtraPrompt(QString::fromLatin1(entry.extraPrompt));
        // The case whose prompt is never seen waits only 1000 ms before failing.
        commands.telnet().setTimeouts(entry.sent ? 5000 : 1000, 100);
        const auto outcome = run([](ReceiverCommands &c) { c.customCommand(QStringLiteral("init 4 && init 3")); });
        ASSERT_TRUE(outcome.has_value());
        if (entry.sent) {
            EXPECT_EQ(*outcome, CommandOutcome::Done);
            // Username, password and command are the only lines, so the login happened once.
            EXPECT_EQ(lines(telnet),
                (QStringList {StandInServer::User, StandInServer::Password, QStringLiteral("init 4 && init 3")}));
            EXPECT_TRUE(logged(LogSeverity::Info, QStringLiteral("User command sent.")));
        } else {
            EXPECT_EQ(*outcome, CommandOutcome::Failed);
            // Without a recognised prompt, nothing is sent after the login.
            EXPECT_EQ(lines(telnet), (QStringList {StandInServer::User, StandInServer::Password}));
            EXPECT_TRUE(logged(LogSeverity::Error, QStringLiteral("Error sending user command.")));
        }
        EXPECT_TRUE(logged(LogSeverity::Info, QStringLiteral("Sending username root")));
        // The mask does not tell the password's length.
        EXPECT_TRUE(logged(LogSeverity::Info, QStringLiteral("Sending password ********")));
        // WILL ECHO and WILL SGA are refused with DONT, DO TTYPE with WONT.
        const QStringList record = telnet.record();
        EXPECT_TRUE(record.contains(QStringLiteral("IAC 254 1")));
        EXPECT_TRUE(record.contains(QStringLiteral("IAC 254 3")));
        EXPECT_TRUE(record.contains(QStringLiteral("IAC 252 24")));
        // The banner reaches the log, but no raw 0xFF from option bytes and no U+FFFD from a
        // failed decode.
        EXPECT_TRUE(logText().contains(QStringLiteral("Welcome to the test box")));
        EXPECT_FALSE(logText().contains(QChar(0xFF)));
        EXPECT_FALSE(logText().contains(QChar(0xFFFD)));
        EXPECT_FALSE(logText().contains(StandInServer::Password));
    }
}

TEST_F(ReceiverCommandsTest, AnEchoedPasswordIsMasked)
{
    StandInServer telnet;
    // In echo mode the server sends the password back; the log shows asterisks in its place.
    ASSERT_TRUE(telnet.start(StandInServer::telnetScript(), {QStringLiteral("--mode"), QStringLiteral("echo")}));
    useTelnet(telnet);
    EXPECT_EQ(run([](ReceiverCommands &c) { c.customCommand(QStringLiteral("ls")); }), CommandOutcome::Done);
    EXPECT_TRUE(logText().contains(QStringLiteral("******")));
    EXPECT_FALSE(logText().contains(StandInServer::Password));
}

TEST_F(ReceiverCommandsTest, ASessionThatCannotGoOnEndsByItselfAsFailed)
{
    const struct
    {
        const char *mode;
        CommandOutcome outcome;
        const char *says;
    } cases[] = {
        {"silent", CommandOutcome::Failed, "Error sending user command."},
        {"drop", CommandOutcome::Failed, "Error sending user command."},
        {nullptr, CommandOutcome::ConnectFailed, "Connect error setting up telnet session for sending reload command."},
    };
    // A short limit makes the silent case end soon.
    commands.telnet().setTimeouts(800, 100);
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.mode ? entry.mode : "nothing listens");
        StandInServer telnet;
        if (entry.mode) {
            ASSERT_TRUE(telnet.start(
                StandInServer::telnetScript(), {QStringLiteral("--mode"), QString::fromLatin1(entry.mode)}));
            useTelnet(telnet);
        } else {
            // With nothing listening the outcome is ConnectFailed, and the logged message names
            // the reload command.
            profile.telnetPort = QString::number(test::closedPort());
        }
        EXPECT_EQ(run([](ReceiverCommands &c) { c.customCommand(QStringLiteral("ls")); }), entry.outcome);
        EXPECT_TRUE(logged(LogSeverity::Error, QString::fromLatin1(entry.says))) << logText().toStdString();
        // All three end as the custom command, whatever went wrong.
        EXPECT_EQ(ended->first, ReceiverCommands::Command::CustomCommand);
    }
    // A line break would start a second command.
    EXPECT_EQ(
        run([](ReceiverCommands &c) { c.customCommand(QStringLiteral("ls\nreboot")); }), CommandOutcome::ConnectFailed);
}

TEST_F(ReceiverCommandsTest, EachOptionIsRefusedOnceHoweverOftenItIsAskedFor)
{
    StandInServer telnet;
    // repeat-do asks for the same options again and again.
    ASSERT_TRUE(telnet.start(StandInServer::telnetScript(), {QStringLiteral("--mode"), QStringLiteral("repeat-do")}));
    useTelnet(telnet);
    EXPECT_EQ(run([](ReceiverCommands &c) { c.customCommand(QStringLiteral("ls")); }), CommandOutcome::Done);
    // Exactly one WONT TTYPE goes out however often DO is repeated.
    EXPECT_EQ(telnet.record().count(QStringLiteral("IAC 252 24")), 1);
    EXPECT_EQ(lines(telnet), (QStringList {StandInServer::User, StandInServer::Password, QStringLiteral("ls")}));
}

// A receiver that sends without end is cut off long before the time limit, with the reason.
TEST_F(ReceiverCommandsTest, ATelnetFloodEndsTheSessionWithAnError)
{
    const struct
    {
        const char *mode;
        const char *says;
    } cases[] = {
        {"flood", "The Dreambox sent a line longer than 64 KiB; the session ends."},
        {"ff", "The Dreambox sent a line longer than 64 KiB; the session ends."},
        {"lines", "The Dreambox sent more than 4 MiB; the session ends."},
        {"iac-do", "The Dreambox sent more than 4 MiB; the session ends."},
    };
    // 20 seconds is far beyond the 10-second bound, so the size limits, not time, must end the
    // session.
    commands.telnet().setTimeouts(20000, 100);
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.mode);
        StandInServer telnet;
        ASSERT_TRUE(
            telnet.start(StandInServer::telnetScript(), {QStringLiteral("--mode"), QString::fromLatin1(entry.mode)}));
        useTelnet(telnet);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(run([](ReceiverCommands &c) { c.customCommand(QStringLiteral("ls")); }), CommandOutcome::Failed);
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_TRUE(logged(LogSeverity::Error, QString::fromLatin1(entry.says)));
        EXPECT_TRUE(logged(LogSeverity::Error, QStringLiteral("Error sending user command.")));
        // The summed length of the logged text stays under TelnetClient::MaxSessionBytes, so the
        // flood was not copied into the log.
        qsizetype logSize = 0;
        for (const auto &line : log)
            logSize += line.second.size();
        EXPECT_LT(logSize, TelnetClient::MaxSessionBytes);
        // The flood comes before the login, so no line is ever sent.
        EXPECT_TRUE(lines(telnet).isEmpty());
    }
}

TEST_F(ReceiverCommandsTest, RebootIsSentAtThePromptAndEndsWhenTheReceiverHangsUp)
{
    StandInServer telnet;
    ASSERT_TRUE(telnet.start(StandInServer::telnetScript()));
    useTelnet(telnet);
    // The receiver hanging up after reboot counts as Done.
    EXPECT_EQ(run([](ReceiverCommands &c) { c.reboot(); }), CommandOutcome::Done);
    EXPECT_EQ(lines(telnet), (QStringList {StandInServer::User, StandInServer::Password, QStringLiteral("reboot")}));
    EXPECT_TRUE(logged(LogSeverity::Info, QStringLiteral("Sending reboot command")));
    EXPECT_EQ(ended->first, ReceiverCommands::Command::Reboot);
}

TEST_F(ReceiverCommandsTest, Enigma1ReloadNeedsAnExactOkForBothSteps)
{
    // Lowercase +ok is the exact answer; uppercase +OK is not accepted.
    for (const bool upper : {false, true}) {
        SCOPED_TRACE(upper ? "+OK" : "+ok");
        StandInServer web;
        ASSERT_TRUE(
            web.start(StandInServer::webScript(), upper ? QStringList {QStringLiteral("--upper")} : QStringList {}));
        useWeb(web);
        // Version 2 selects the Enigma 1 cgi-bin paths.
        const auto outcome = run([](ReceiverCommands &c) { c.reload(2, false); });
        if (!upper) {
            EXPECT_EQ(outcome, CommandOutcome::Done);
            EXPECT_EQ(web.record(),
                (QStringList {
                    QStringLiteral("GET /cgi-bin/reloadSettings"), QStringLiteral("GET /cgi-bin/reloadUserBouquets")}));
            for (const char *step :
                {"First of two steps completed.", "Second of two steps completed.", "Reload command ready."})
                EXPECT_TRUE(logged(LogSeverity::Info, QString::fromLatin1(step)));
        } else {
            EXPECT_EQ(outcome, CommandOutcome::Failed);
            // Once the first answer fails the check, the second request is never made.
            EXPECT_EQ(web.record(), (QStringList {QStringLiteral("GET /cgi-bin/reloadSettings")}));
            EXPECT_TRUE(logged(LogSeverity::Info, QStringLiteral("Network response: +OK")));
            EXPECT_TRUE(logged(LogSeverity::Error,
                QStringLiteral("Could not connect to Dreambox on IP adress 127.0.0.1, check the IP address and/or your "
                               "network.")));
        }
    }
}

TEST_F(ReceiverCommandsTest, Enigma2ReloadGoesThroughTheWebInterface)
{
    const struct
    {
        const char *mode;
        bool lockList;
        CommandOutcome outcome;
        QStringList requests;
    } cases[] = {
        {"normal", false, CommandOutcome::Done, {QStringLiteral("GET /web/servicelistreload?mode=0")}},
        {"normal", true, CommandOutcome::Done,
            {QStringLiteral("GET /web/servicelistreload?mode=0"), QStringLiteral("GET /web/servicelistreload?mode=4")}},
        {"412", false, CommandOutcome::Done,
            {QStringLiteral("GET /web/servicelistreload?mode=0"), QStringLiteral("POST /web/session"),
                QStringLiteral("GET /web/servicelistreload?mode=0&sessionid=s3ss10n")}},
        {"401", false, CommandOutcome::Failed, {QStringLiteral("GET /web/servicelistreload?mode=0")}},
        {"hang", false, CommandOutcome::Failed, {QStringLiteral("GET /web/servicelistreload?mode=0")}},
    };
    // The 1000 ms web limit lets the hang case end soon.
    commands.web().setTimeout(1000);
    // lockList adds a mode=4 request after mode=0. A 412 answer leads to a POST /web/session and a
    // retry carrying the session id. The 401 and hang cases fail after their single request.
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.mode);
        StandInServer web;
        ASSERT_TRUE(web.start(StandInServer::webScript(), {QStringLiteral("--mode"), QString::fromLatin1(entry.mode)}));
        useWeb(web);
        // Version 3 selects the Enigma 2 web interface.
        EXPECT_EQ(run([&](ReceiverCommands &c) { c.reload(3, entry.lockList); }), entry.outcome);
        EXPECT_EQ(web.record(), entry.requests);
        EXPECT_EQ(ended->first, ReceiverCommands::Command::Reload);
        EXPECT_TRUE(logged(LogSeverity::Info, QStringLiteral("Reloading through the web interface.")));
        // The hint about user name and password appears only for the 401 answer.
        EXPECT_EQ(logText().contains(QStringLiteral("check user name and password")),
            QLatin1String(entry.mode) == QLatin1String("401"));
        EXPECT_FALSE(logText().contains(StandInServer::Password));
    }
}

// Without a web interface, or when the options say so, an Enigma 2 receiver
// restarts its program through Telnet.
TEST_F(ReceiverCommandsTest, Enigma2ReloadFallsBackToTelnet)
{
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "chosen" : "no web interface");
        StandInServer web;
        // The web server answers 404 in both passes; when Telnet is chosen, the web interface is
        // never asked.
        ASSERT_TRUE(web.start(StandInServer::webScript(), {QStringLiteral("--mode"), QStringLiteral("404")}));
        useWeb(web);
        StandInServer telnet;
        ASSERT_TRUE(telnet.start(StandInServer::telnetScript()));
        useTelnet(telnet);
        commands.setReloadEnigma2ThroughTelnet(chosen);
        EXPECT_EQ(run([](ReceiverCommands &c) { c.reload(3, false); }), CommandOutcome::Done);
        // value(2) is the third line sent, after username and password.
        EXPECT_EQ(lines(telnet).value(2), QStringLiteral("killall -9 enigma2"));
        EXPECT_EQ(ended->first, ReceiverCommands::Command::TelnetReload);
        EXPECT_EQ(web.record().isEmpty(), chosen);
        // The fallback notice appears only when the web interface was tried first.
        EXPECT_EQ(logText().contains(QStringLiteral("The web interface does not answer; reloading through Telnet.")),
            !chosen);
    }
    // A Telnet reload that fails says so, not that a user command failed.
    StandInServer telnet;
    // In drop mode the server hangs up, so the Telnet reload fails.
    ASSERT_TRUE(telnet.start(StandInServer::telnetScript(), {QStringLiteral("--mode"), QStringLiteral("drop")}));
    useTelnet(telnet);
    commands.setReloadEnigma2ThroughTelnet(true);
    EXPECT_EQ(run([](ReceiverCommands &c) { c.reload(3, false); }), CommandOutcome::Failed);
    EXPECT_EQ(ended->first, ReceiverCommands::Command::TelnetReload);
    EXPECT_TRUE(logged(LogSeverity::Error, QStringLiteral("Reload through Telnet failed"))) << logText().toStdString();
    EXPECT_FALSE(logText().contains(QStringLiteral("Error sending user command.")));
}

// An answer without end, or one that drips, ends the request with the reason.
TEST_F(ReceiverCommandsTest, AWebAnswerIsBoundedInSizeAndTime)
{
    const struct
    {
        const char *mode;
        const char *says;
    } cases[] = {
        {"endless", "Network response: the answer is larger than 64 KiB"},
        {"huge", "Network response: the answer is larger than 64 KiB"},
        {"drip", "Network response: no complete answer within 1000 ms"},
    };
    // With a 1000 ms limit, the drip case's message names that limit.
    commands.web().setTimeout(1000);
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.mode);
        StandInServer web;
        ASSERT_TRUE(web.start(StandInServer::webScript(), {QStringLiteral("--mode"), QString::fromLatin1(entry.mode)}));
        useWeb(web);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(run([](ReceiverCommands &c) { c.reload(3, false); }), CommandOutcome::Failed);
        // All three must end well within 5 seconds.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(logged(LogSeverity::Info, QString::fromLatin1(entry.says))) << logText().toStdString();
        EXPECT_EQ(ended->first, ReceiverCommands::Command::Reload);
    }
}

// The login a web interface echoes is masked in the log, as the password is.
TEST_F(ReceiverCommandsTest, AnEchoedAuthorizationIsMasked)
{
    StandInServer web;
    ASSERT_TRUE(web.start(StandInServer::webScript(), {QStringLiteral("--mode"), QStringLiteral("echo-auth")}));
    useWeb(web);
    // The zap fails in this mode; only the echo it logs matters here.
    EXPECT_EQ(run([](ReceiverCommands &c) { c.zap(2, {1, 2, 3, 4, 5}); }), CommandOutcome::Failed);
    // The Basic login is the base64 of user:password, built here to prove it never appears in the
    // log.
    const QString login
        = QString::fromLatin1((StandInServer::User + QLatin1Char(':') + StandInServer::Password).toUtf8().toBase64());
    EXPECT_TRUE(logged(LogSeverity::Info, QStringLiteral("Network response: Authorization: Basic ********")))
        << logText().toStdString();
    EXPECT_FALSE(logText().contains(login));
}

TEST_F(ReceiverCommandsTest, ZapAsksForTheServiceInTheFormOfTheReceiver)
{
    // The first key of the ZapReference test, whose two text forms are already known.
    const ServiceKey key {28106, 12582912, 1079, 1, 1};
    const struct
    {
        int version;
        const char *mode;
        CommandOutcome outcome;
        QStringList requests;
    } cases[] = {
        {2, "normal", CommandOutcome::Done, {QStringLiteral("GET /cgi-bin/switchService?6DCA:00C00000:437:1:1")}},
        {3, "normal", CommandOutcome::Done, {QStringLiteral("GET /web/zap?sRef=1:0:1:6DCA:437:1:C00000:0:0:0:")}},
        {3, "404", CommandOutcome::Failed, {QStringLiteral("GET /web/zap?sRef=1:0:1:6DCA:437:1:C00000:0:0:0:")}},
        {2, "401", CommandOutcome::Failed, {QStringLiteral("GET /cgi-bin/switchService?6DCA:00C00000:437:1:1")}},
    };
    // Version 2 asks for the Enigma 1 form at /cgi-bin/switchService, version 3 for the Enigma 2
    // form at /web/zap.
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.version);
        SCOPED_TRACE(entry.mode);
        StandInServer web;
        ASSERT_TRUE(web.start(StandInServer::webScript(), {QStringLiteral("--mode"), QString::fromLatin1(entry.mode)}));
        useWeb(web);
        EXPECT_EQ(run([&](ReceiverCommands &c) { c.zap(entry.version, key); }), entry.outcome);
        EXPECT_EQ(web.record(), entry.requests);
        // The warning about the return code appears exactly when the zap fails.
        EXPECT_EQ(logged(LogSeverity::Warning,
                      QStringLiteral("The ZAP command did not receive the normal 0 returncode from the Dreambox.")),
            entry.outcome == CommandOutcome::Failed);
    }
}

} // namespace
} // namespace kestrow
