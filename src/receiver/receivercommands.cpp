/*
 * Sends commands to the receiver and reports on them through message and finished signals. Reboot
 * and custom commands go through a Telnet session. Reload goes through the older CGI interface or,
 * for generation 3, through the web interface or Telnet. Zap uses whichever web interface the
 * generation has. Web replies arrive asynchronously in nested callbacks, and each path ends by
 * emitting finished with its command and outcome. Every message passes through say, which masks
 * the login.
 */
#include "receiver/receivercommands.h"

#include "core/messages.h"
#include "receiver/passwordmask.h"
#include "receiver/printable.h"
#include "receiver/zapreference.h"

#include <QXmlStreamReader>

namespace kestrow {

namespace {

const QString ReloadCommand = QStringLiteral("killall -9 enigma2");

// The text of the first element of that name in an answer of the Enigma 2 web interface.
QString xmlValue(const QByteArray &body, const QString &element)
{
    QXmlStreamReader xml(body);
    // Stops at the first start element of that name. When none appears before the end or a parse
    // error, the result is empty.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == element)
            return xml.readElementText().trimmed();
    }
    return {};
}

bool isTrue(const ReceiverWeb::Reply &reply)
{
    // A reply counts only when it succeeded and its first e2state reads "True" in any letter case.
    return reply.ok()
        && xmlValue(reply.body, QStringLiteral("e2state")).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// The web interface is not there at all, as on receivers without it.
bool webInterfaceMissing(const ReceiverWeb::Reply &reply)
{
    // Only a refused connection or a 404 counts as no web interface; other failures do not.
    return reply.refused || reply.status == 404;
}

} // namespace

ReceiverCommands::ReceiverCommands(const Messages &messages, QObject *parent)
    : QObject(parent)
    , m_messages(messages)
    , m_telnet(messages)
{
    connect(&m_telnet, &TelnetSession::message, this, &ReceiverCommands::message);
    // m_telnetCommand is read when the session finishes, so each Telnet call sets it before
    // sending.
    connect(&m_telnet, &TelnetSession::finished, this,
        [this](CommandOutcome outcome) { emit finished(m_telnetCommand, outcome); });
}

bool ReceiverCommands::holdsLockList(const QStringList &fileNames)
{
    // Names are matched exactly, with case.
    return fileNames.contains(QStringLiteral("whitelist")) || fileNames.contains(QStringLiteral("blacklist"))
        || fileNames.contains(QStringLiteral("services.locked"));
}

void ReceiverCommands::setProfile(const ConnectionProfile &profile)
{
    // Both the Telnet and the web paths use this profile, so it must be set before any command.
    m_profile = profile;
    m_web.setProfile(profile);
}

void ReceiverCommands::customCommand(const QString &command)
{
    m_telnetCommand = Command::CustomCommand;
    m_telnet.sendCommand(m_profile, command);
}

void ReceiverCommands::reboot()
{
    m_telnetCommand = Command::Reboot;
    m_telnet.reboot(m_profile);
}

void ReceiverCommands::reload(int version, bool lockList)
{
    say(LogSeverity::Info, QStringLiteral("Sending Reload commands."));
    say(LogSeverity::Info,
        QStringLiteral("This might take up to a few minutes to let the Dreambox complete the reloading."));
    // Any generation other than 3 uses the older CGI interface; for 3, m_enigma2ThroughTelnet
    // chooses Telnet over the web interface.
    if (version != 3) {
        reloadEnigma1();
    } else if (m_enigma2ThroughTelnet) {
        say(LogSeverity::Info, QStringLiteral("Reloading through Telnet, which restarts the receiver's program."));
        reloadThroughTelnet();
    } else {
        reloadEnigma2(lockList);
    }
}

void ReceiverCommands::reloadThroughTelnet()
{
    m_telnetCommand = Command::TelnetReload;
    m_telnet.sendCommand(m_profile, ReloadCommand, QStringLiteral("Reload through Telnet failed"));
}

void ReceiverCommands::reloadEnigma1()
{
    // Each step needs a body of exactly "+ok"; any other body fails it.
    const auto isOk = [](const ReceiverWeb::Reply &reply) { return reply.ok() && reply.body == "+ok"; };
    m_web.get(QStringLiteral("/cgi-bin/reloadSettings"), {}, [this, isOk](const ReceiverWeb::Reply &first) {
        logResponse(first);
        if (!isOk(first)) {
            reloadFailed(first);
            return;
        }
        say(LogSeverity::Info, QStringLiteral("First of two steps completed."));
        // The second step is sent only after the first succeeded.
        m_web.get(QStringLiteral("/cgi-bin/reloadUserBouquets"), {}, [this, isOk](const ReceiverWeb::Reply &second) {
            logResponse(second);
            if (!isOk(second)) {
                reloadFailed(second);
                return;
            }
            say(LogSeverity::Info, QStringLiteral("Second of two steps completed."));
            say(LogSeverity::Info, QStringLiteral("Reload command ready."));
            emit finished(Command::Reload, CommandOutcome::Done);
        });
    });
}

void ReceiverCommands::reloadEnigma2(bool lockList)
{
    say(LogSeverity::Info, QStringLiteral("Reloading through the web interface."));
    const auto mode = [](const char *value) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("mode"), QString::fromLatin1(value));
        return query;
    };
    const QString path = QStringLiteral("/web/servicelistreload");
    // The mode 0 request comes first. path and mode are copied into the callback so they outlive
    // this call.
    enigma2Request(path, mode("0"), [this, lockList, path, mode](const ReceiverWeb::Reply &services) {
        logResponse(services);
        // With no web interface at all, the reload falls back to Telnet; a web interface that
        // answers badly is a failure.
        if (webInterfaceMissing(services)) {
            say(LogSeverity::Warning, QStringLiteral("The web interface does not answer; reloading through Telnet."));
            reloadThroughTelnet();
            return;
        }
        if (!isTrue(services)) {
            reloadFailed(services);
            return;
        }
        const auto ready = [this] {
            say(LogSeverity::Info, QStringLiteral("Reload command ready."));
            emit finished(Command::Reload, CommandOutcome::Done);
        };
        if (!lockList) {
            ready();
            return;
        }
        // The parental-control list is read again by a mode of its own.
        enigma2Request(path, mode("4"), [this, ready](const ReceiverWeb::Reply &locks) {
            logResponse(locks);
            if (isTrue(locks))
                ready();
            else
                reloadFailed(locks);
        });
    });
}

void ReceiverCommands::reloadFailed(const ReceiverWeb::Reply &reply)
{
    // Only 401 is told apart; every other failure, including a refused connection, is reported as
    // a connection problem.
    if (reply.status == 401)
        say(LogSeverity::Error,
            QStringLiteral("The Dreambox refused the user name and password: check user name and password."));
    else
        say(LogSeverity::Error,
            QStringLiteral("Could not connect to Dreambox on IP adress %, check the IP address and/or your network."),
            {m_profile.address});
    emit finished(Command::Reload, CommandOutcome::Failed);
}

void ReceiverCommands::enigma2Request(const QString &path, QUrlQuery query, const Done &done)
{
    m_web.get(path, query, [this, path, query, done](const ReceiverWeb::Reply &reply) mutable {
        // Any status but 412 goes straight to the caller.
        if (reply.status != 412) {
            done(reply);
            return;
        }
        // Receivers with session protection want the id of a session in every request.
        m_web.post(
            QStringLiteral("/web/session"), {}, [this, path, query, done](const ReceiverWeb::Reply &session) mutable {
                // A failed session request is passed on as it is; one that succeeded without an id
                // becomes a 412 reply reading "No session".
                const QString id = session.ok() ? xmlValue(session.body, QStringLiteral("e2sessionid")) : QString();
                if (id.isEmpty()) {
                    done(session.ok() ? ReceiverWeb::Reply {412, session.body, QStringLiteral("No session"), false}
                                      : session);
                    return;
                }
                // query is this callback's own copy, so the caller's query is untouched. The
                // retried reply goes straight to done, so a second 412 is not retried.
                query.addQueryItem(QStringLiteral("sessionid"), id);
                m_web.get(path, query, done);
            });
    });
}

void ReceiverCommands::zap(int version, const ServiceKey &key)
{
    const auto report = [this](bool ok) {
        if (!ok)
            say(LogSeverity::Warning,
                QStringLiteral("The ZAP command did not receive the normal 0 returncode from the Dreambox."), {},
                QStringLiteral("FormMain"));
        emit finished(Command::Zap, ok ? CommandOutcome::Done : CommandOutcome::Failed);
    };
    if (version == 3) {
        QUrlQuery query;
        // Generation 3 zaps through the web interface and counts as done only when e2state is
        // True.
        query.addQueryItem(QStringLiteral("sRef"), zapreference::enigma2(key));
        enigma2Request(QStringLiteral("/web/zap"), query, [this, report](const ReceiverWeb::Reply &reply) {
            logResponse(reply);
            if (reply.status == 401)
                say(LogSeverity::Warning,
                    QStringLiteral("The Dreambox refused the user name and password: check user name and password."));
            report(isTrue(reply));
        });
        return;
    }
    // The service part is a query of its own, not name=value pairs.
    QUrlQuery query;
    // setQuery takes the whole string from zapreference::enigma1 as given.
    query.setQuery(zapreference::enigma1(key));
    m_web.get(QStringLiteral("/cgi-bin/switchService"), query, [this, report](const ReceiverWeb::Reply &reply) {
        logResponse(reply);
        if (reply.status == 401)
            say(LogSeverity::Warning,
                QStringLiteral("The Dreambox refused the user name and password: check user name and password."));
        // The older interface signals success with a body of exactly "0".
        report(reply.ok() && reply.body == "0");
    });
}

void ReceiverCommands::logResponse(const ReceiverWeb::Reply &reply)
{
    // simplified folds line breaks and runs of spaces into single spaces, and printable escapes
    // any control characters left.
    const QString text = reply.text().simplified();
    say(LogSeverity::Info, QStringLiteral("Network response: %"), {printable(text)});
}

void ReceiverCommands::say(
    LogSeverity severity, const QString &text, const QStringList &values, const QString &formName)
{
    // The message is formatted before masking, so values inserted into it are masked too. Line
    // breaks become spaces so each message stays on one line.
    QString line = m_messages.formatMessage(formName, text, values);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    emit message(severity, maskLogin(line, m_profile.username, m_profile.password));
}

} // namespace kestrow
