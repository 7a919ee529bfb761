/*
 * Drives one login-and-command exchange over TelnetClient as a state machine in m_state. start()
 * checks the input and connects, receive() logs each complete line and keeps the unterminated tail
 * in m_line, and answer() treats that tail as a prompt to reply to. Login prompts get the user
 * name and the password once each. A shell prompt then gets the command (CommandPending,
 * CommandSent, Finished) or the reboot (RebootPending, RebootSent). m_promptTimer bounds every
 * wait; once started, a session leaves only through end(), which emits finished().
 */
#include "receiver/telnetsession.h"

#include "core/connectionvalues.h"
#include "core/messages.h"
#include "receiver/passwordmask.h"
#include "receiver/printable.h"

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormFTP");

bool isOneLine(const QString &text)
{
    // NUL is refused along with CR and LF, since the text goes out as one line ending in a
    // carriage return.
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

} // namespace

TelnetSession::TelnetSession(const Messages &messages, QObject *parent)
    : QObject(parent)
    , m_messages(messages)
{
    // By default each prompt gets 20 s and the end comes 5 s after the final prompt; setTimeouts
    // replaces both.
    m_promptTimer.setSingleShot(true);
    m_promptTimer.setInterval(20000);
    m_endTimer.setSingleShot(true);
    m_endTimer.setInterval(5000);
    connect(&m_client, &TelnetClient::status, this, [this](const QString &text) {
        logData(m_messages.formatMessage(FormName, QStringLiteral("Telnet status: ")) + text);
    });
    connect(&m_client, &TelnetClient::connectFailed, this, [this](const QString &reason) {
        say(LogSeverity::Error, QStringLiteral("Connect error setting up telnet session for sending reload command."));
        logData(reason);
        end(CommandOutcome::ConnectFailed);
    });
    connect(&m_client, &TelnetClient::textReceived, this, &TelnetSession::receive);
    connect(&m_client, &TelnetClient::limitReached, this, [this] {
        say(LogSeverity::Error, QStringLiteral("The Dreambox sent more than % MiB; the session ends."),
            {QString::number(TelnetClient::MaxSessionBytes / (1024 * 1024))});
        end(CommandOutcome::Failed);
    });
    connect(&m_client, &TelnetClient::closed, this, [this] {
        // A close after Finished, or after the reboot went out, counts as Done; any earlier close
        // fails.
        if (!m_running)
            return;
        const bool done = m_state == State::Finished || m_state == State::RebootSent;
        end(done ? CommandOutcome::Done : CommandOutcome::Failed);
    });
    // A receiver that never shows a prompt would keep the session open for good.
    connect(&m_promptTimer, &QTimer::timeout, this,
        [this] { end(m_state == State::RebootSent ? CommandOutcome::Done : CommandOutcome::Failed); });
    connect(&m_endTimer, &QTimer::timeout, this, [this] { end(CommandOutcome::Done); });
}

void TelnetSession::setTimeouts(int promptMs, int endMs)
{
    m_promptTimer.setInterval(promptMs);
    m_endTimer.setInterval(endMs);
}

void TelnetSession::sendCommand(const ConnectionProfile &profile, const QString &command, const QString &failureText)
{
    start(profile, State::CommandPending, command, failureText);
}

void TelnetSession::reboot(const ConnectionProfile &profile)
{
    start(profile, State::RebootPending, QStringLiteral("reboot"), QStringLiteral("Error sending user command."));
}

void TelnetSession::start(
    const ConnectionProfile &profile, State state, const QString &command, const QString &failureText)
{
    const QString connectError = QStringLiteral("Connect error setting up telnet session for sending reload command.");
    // A second start while one runs is only logged: no finished() is sent, and the running session
    // goes on unchanged.
    if (m_running) {
        say(LogSeverity::Error, connectError);
        return;
    }
    // The profile is taken before the check, so that the error messages below already mask this
    // profile's password.
    m_profile = profile;
    m_command = command;
    m_failureText = failureText;
    m_state = state;
    m_line.clear();
    m_userSent = false;
    m_passwordSent = false;
    const auto host = connectionvalues::host(profile.address);
    const auto port = connectionvalues::port(profile.telnetPort);
    // A line break would end a line early and start another command.
    const bool usable
        = host && port && isOneLine(command) && isOneLine(profile.username) && isOneLine(profile.password);
    if (!usable) {
        say(LogSeverity::Error, connectError);
        logData(
            QStringLiteral("The address, the Telnet port, the user name, the password or the command is not usable."));
        // m_running stays false, so this finish goes out directly and not through end().
        emit finished(CommandOutcome::ConnectFailed);
        return;
    }
    m_running = true;
    // Started before connecting, the prompt timer also bounds the connect and the wait for the
    // first prompt.
    m_promptTimer.start();
    m_client.connectToHost(*host, static_cast<quint16>(*port));
}

void TelnetSession::receive(const QString &text)
{
    if (!m_running)
        return;
    m_line += text;
    qsizetype lineEnd = m_line.indexOf(QLatin1Char('\n'));
    // Each complete line is logged without its CR; for example "abc", CR LF, "login: " logs abc
    // and leaves "login: " waiting.
    while (lineEnd >= 0 && lineEnd <= MaxLineLength) {
        QString line = m_line.left(lineEnd);
        m_line.remove(0, lineEnd + 1);
        line.remove(QLatin1Char('\r'));
        logData(line);
        lineEnd = m_line.indexOf(QLatin1Char('\n'));
    }
    // The first test catches a long line that ended, the second a tail still without a line break.
    if (lineEnd > MaxLineLength || m_line.size() > MaxLineLength) {
        m_line.clear();
        say(LogSeverity::Error, QStringLiteral("The Dreambox sent a line longer than % KiB; the session ends."),
            {QString::number(MaxLineLength / 1024)});
        end(CommandOutcome::Failed);
        return;
    }
    // A prompt is what stands at the end, waiting for input, after the last line break.
    if (!m_line.isEmpty() && answer(m_line))
        m_line.clear();
}

bool TelnetSession::isPrompt(const QString &waiting, const QStringList &prompts) const
{
    // An empty extra prompt is skipped, since every text contains the empty string.
    if (!m_extraPrompt.isEmpty() && waiting.contains(m_extraPrompt))
        return true;
    // A prompt matches anywhere in the tail, not only at its end.
    return std::any_of(prompts.cbegin(), prompts.cend(), [&](const QString &p) { return waiting.contains(p); });
}

bool TelnetSession::answer(const QString &waiting)
{
    // The user name and the password are given once each, and only before the shell answered.
    const bool loggingIn = m_state == State::CommandPending || m_state == State::RebootPending;
    if (loggingIn && waiting.contains(QLatin1String("login:"))) {
        logData(waiting);
        // A second login prompt ends the session as failed instead of sending the name again.
        if (m_userSent) {
            end(CommandOutcome::Failed);
            return true;
        }
        m_userSent = true;
        say(LogSeverity::Info, QStringLiteral("Sending username %"), {m_profile.username});
        send(m_profile.username);
        // Each reply restarts the prompt timer, giving the next prompt the whole interval.
        m_promptTimer.start();
        return true;
    }
    if (loggingIn && waiting.contains(QLatin1String("Password:"))) {
        logData(waiting);
        if (m_passwordSent) {
            end(CommandOutcome::Failed);
            return true;
        }
        m_passwordSent = true;
        say(LogSeverity::Info, QStringLiteral("Sending password %"), {PasswordMask});
        send(m_profile.password);
        m_promptTimer.start();
        return true;
    }
    switch (m_state) {
    case State::CommandPending:
        if (!isPrompt(waiting, {QStringLiteral("~"), QStringLiteral("dreambox #")}))
            return false;
        logData(waiting);
        say(LogSeverity::Info, QStringLiteral("Sending user command: %"), {m_command});
        send(m_command);
        m_state = State::CommandSent;
        m_promptTimer.start();
        return true;
    case State::CommandSent:
        if (!isPrompt(waiting, {QStringLiteral("~ >"), QStringLiteral("~#"), QStringLiteral("dreambox #")}))
            return false;
        logData(waiting);
        // From here only m_endTimer or the receiver closing ends the session, both as Done.
        m_promptTimer.stop();
        m_state = State::Finished;
        m_endTimer.start();
        return true;
    case State::RebootPending:
        if (!isPrompt(waiting,
                {QStringLiteral("~ >"), QStringLiteral("~#"), QStringLiteral("~ #"), QStringLiteral("dreambox #")}))
            return false;
        logData(waiting);
        say(LogSeverity::Info, QStringLiteral("Sending reboot command"));
        send(m_command);
        m_state = State::RebootSent;
        m_promptTimer.start();
        return true;
    case State::Finished:
    case State::RebootSent: break;
    }
    return false;
}

void TelnetSession::send(const QString &line)
{
    m_client.sendLine(line);
}

void TelnetSession::end(CommandOutcome outcome)
{
    // A timer and a close can both reach here; only the first call acts.
    if (!m_running)
        return;
    m_running = false;
    m_promptTimer.stop();
    m_endTimer.stop();
    // A tail never answered as a prompt is still logged.
    if (!m_line.isEmpty())
        logData(m_line);
    m_line.clear();
    // m_running is already false, so a closed() caused by this does not end the session twice.
    m_client.disconnectFromHost();
    const bool reboot = m_state == State::RebootPending || m_state == State::RebootSent;
    // A reboot's Done and a ConnectFailed log nothing here; the latter was logged where it arose.
    if (outcome == CommandOutcome::Done && !reboot)
        say(LogSeverity::Info, QStringLiteral("User command sent."));
    else if (outcome == CommandOutcome::Failed)
        say(LogSeverity::Error, m_failureText);
    emit finished(outcome);
}

void TelnetSession::say(LogSeverity severity, const QString &text, const QStringList &values)
{
    QString line = m_messages.formatMessage(FormName, text, values);
    // Line breaks in the formatted text become spaces, keeping each message on one line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    emit message(severity, maskPassword(line, m_profile.password));
}

void TelnetSession::logData(const QString &text)
{
    // Masking comes before printable(), so it sees the text as received.
    emit message(LogSeverity::Info, printable(maskPassword(text, m_profile.password)));
}

} // namespace kestrow
