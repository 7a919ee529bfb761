#pragma once

#include "core/connectionprofile.h"
#include "core/logseverity.h"
#include "receiver/commandoutcome.h"
#include "receiver/telnetclient.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace kestrow {

class Messages;

// One Telnet exchange with the receiver: log in, wait for the shell's
// prompt, send a command (or "reboot") and, for a command, wait for the
// prompt after it. Everything happens in notifications of the event loop;
// the session ends by itself. Every line that arrives, and every step,
// goes out by message() with the password masked and control characters
// shown escaped.
class TelnetSession : public QObject
{
    Q_OBJECT

public:
    // A line, or a prompt, longer than this ends the session with an error.
    static constexpr qsizetype MaxLineLength = 64 * 1024;

    TelnetSession(const Messages &messages, QObject *parent = nullptr);

    // A prompt of the user's receiver besides the usual ones; empty for none.
    void setExtraPrompt(const QString &prompt) { m_extraPrompt = prompt; }
    // How long a session waits for a prompt, and how long after the prompt
    // that follows the command it ends (milliseconds).
    void setTimeouts(int promptMs, int endMs);

    // Logs in with the profile and sends the command. When it cannot start,
    // the connect error is logged (and, unless a session still runs,
    // finished() sent) at once. A failure is logged with failureText.
    void sendCommand(const ConnectionProfile &profile, const QString &command,
        const QString &failureText = QStringLiteral("Error sending user command."));
    // Logs in and sends "reboot"; the session ends when the receiver drops the line.
    void reboot(const ConnectionProfile &profile);

signals:
    void message(kestrow::LogSeverity severity, const QString &text);
    // Done for a command once the prompt after it came, for a reboot once it was sent.
    void finished(kestrow::CommandOutcome outcome);

private:
    enum class State { CommandPending, CommandSent, Finished, RebootPending, RebootSent };

    void start(const ConnectionProfile &profile, State state, const QString &command, const QString &failureText);
    void receive(const QString &text);
    // Answers what the text that waits for input asks; true when it was a prompt.
    [[nodiscard]] bool answer(const QString &waiting);
    [[nodiscard]] bool isPrompt(const QString &waiting, const QStringList &prompts) const;
    void send(const QString &line);
    void end(CommandOutcome outcome);
    void say(LogSeverity severity, const QString &text, const QStringList &values = {});
    void logData(const QString &text);

    const Messages &m_messages;
    TelnetClient m_client;
    QTimer m_promptTimer;
    QTimer m_endTimer;
    QString m_extraPrompt;
    ConnectionProfile m_profile;
    QString m_command;
    QString m_failureText;
    State m_state = State::CommandPending;
    // What came since the last line break: where a prompt stands.
    QString m_line;
    bool m_running = false;
    bool m_userSent = false;
    bool m_passwordSent = false;
};

} // namespace kestrow
