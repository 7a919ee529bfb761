#pragma once

#include "core/connectionprofile.h"
#include "core/logseverity.h"
#include "core/service.h"
#include "receiver/commandoutcome.h"
#include "receiver/receiverweb.h"
#include "receiver/telnetsession.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace kestrow {

class Messages;

// What makes the receiver use a sent set, or tune to a service: reload,
// reboot, the user's own Telnet command and zap, through Telnet or the
// receiver's web interface. The FTP dialog, the window and the command line
// all run them through here. Each runs on the event loop and ends with
// finished(); its steps go out by message(), with the password masked.
class ReceiverCommands : public QObject
{
    Q_OBJECT

public:
    // A reload through Telnet ends as TelnetReload, with the outcome of a custom command.
    enum class Command { CustomCommand, Reboot, Reload, TelnetReload, Zap };

    ReceiverCommands(const Messages &messages, QObject *parent = nullptr);

    // Whether these names of a set's files hold a parental-control list,
    // which an Enigma 2 receiver reads again by a reload of its own.
    [[nodiscard]] static bool holdsLockList(const QStringList &fileNames);

    void setProfile(const ConnectionProfile &profile);
    void setExtraPrompt(const QString &prompt) { m_telnet.setExtraPrompt(prompt); }
    // Enigma 2 receivers reload by a restart of their program through Telnet,
    // instead of through their web interface.
    void setReloadEnigma2ThroughTelnet(bool telnet) { m_enigma2ThroughTelnet = telnet; }

    [[nodiscard]] TelnetSession &telnet() { return m_telnet; }
    [[nodiscard]] ReceiverWeb &web() { return m_web; }

    void customCommand(const QString &command);
    void reboot();
    // `version` is the set's settings version (2 or 3); `lockList` says
    // whether a parental-control file was sent with it.
    void reload(int version, bool lockList);
    void zap(int version, const ServiceKey &key);

signals:
    void message(kestrow::LogSeverity severity, const QString &text);
    void finished(kestrow::ReceiverCommands::Command command, kestrow::CommandOutcome outcome);

private:
    using Done = std::function<void(const ReceiverWeb::Reply &)>;

    void reloadEnigma1();
    void reloadEnigma2(bool lockList);
    void reloadThroughTelnet();
    void reloadFailed(const ReceiverWeb::Reply &reply);
    // A request to the Enigma 2 web interface that, when the receiver asks
    // for a session, opens one and asks once more.
    void enigma2Request(const QString &path, QUrlQuery query, const Done &done);
    void logResponse(const ReceiverWeb::Reply &reply);
    void say(LogSeverity severity, const QString &text, const QStringList &values = {},
        const QString &formName = QStringLiteral("FormFTP"));

    const Messages &m_messages;
    TelnetSession m_telnet;
    ReceiverWeb m_web;
    ConnectionProfile m_profile;
    Command m_telnetCommand = Command::CustomCommand;
    bool m_enigma2ThroughTelnet = false;
};

} // namespace kestrow
