#pragma once

#include "core/logseverity.h"
#include "receiver/commandoutcome.h"
#include "receiver/receivercommands.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kestrow {

class Context;
class ReceiverTransfers;
class SetWindow;
class FormSelectiveReceive;
class Settings;

// The FTP dialog: receives a set from the receiver into a local directory
// and sends one from it, with the active connection profile, writing every
// step into its log pane and the program log. It also carries out the Quick
// FTP commands of the window, unseen. Transfers run off the GUI thread with
// a progress window and Cancel.
class FormFtp : public QDialog
{
    Q_OBJECT

public:
    FormFtp(SetWindow &window, Settings &settings, QWidget *parent = nullptr);

    // Fills the controls and shows the dialog modally.
    void showDialog();
    // Fills the controls as showDialog() does, without showing the dialog.
    void prepare();

    // The Receive button: checks the directory, asks before files there are
    // overwritten and before unsaved changes are lost, receives the set and
    // opens it.
    void receive();
    // The Send button: sends the set in the dialog's directory.
    void send();
    // Quick FTP upload: sends the loaded set from its directory.
    void quickSend();
    // Quick FTP download into the last used directory, then opens the set.
    void quickReceive();
    // The buttons of the receiver commands; each runs on the event loop and
    // reports in the log pane when it ends.
    void reload();
    // Asks first (No is the default): a reboot cannot be taken back.
    void reboot();
    void customCommand();

    // The commands of the dialog, for their time limits.
    [[nodiscard]] ReceiverCommands &receiverCommands() { return *m_commands; }
    // A receiver command runs: "Back" waits for it.
    [[nodiscard]] bool isCommandRunning() const { return m_commandRunning; }

    void reject() override;

    // How many of its newest lines the log pane keeps.
    static constexpr int MaxPaneLines = 5000;

    [[nodiscard]] QString localDirectory() const { return m_directory; }
    void setLocalDirectory(const QString &directory);

private:
    // Saves unsaved changes when the user wants, checks the directory and
    // sends the set in it.
    void sendSet(const QString &directory, bool removeUnused);
    // Asks before the files of a set in the directory are overwritten.
    [[nodiscard]] bool mayOverwrite(const QString &directory) const;
    // The follow-up the options chose for after a send of a set of that
    // version, with or without a parental-control file.
    void followUpSend(int version, bool lockList);
    void startReload(int version, bool lockList);
    void startReboot();
    // Readies the commands with the active connection; false when one still runs.
    [[nodiscard]] bool startCommand(bool holdBack);
    void commandFinished(ReceiverCommands::Command command, CommandOutcome outcome);
    void browse();
    void chooseProfile(int index);
    void drawOutlines();
    // Puts a text of this form into the log pane and the program log.
    void say(LogSeverity severity, const QString &text, const QStringList &values = {});
    void addToPane(LogSeverity severity, const QString &text);
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;
    [[nodiscard]] const Context &context() const;

    SetWindow &m_window;
    Settings &m_settings;
    ReceiverTransfers *m_transfers = nullptr;
    QString m_directory;

    QLineEdit *m_eLDir = nullptr;
    QPushButton *m_bBrowse = nullptr;
    QComboBox *m_cbProfileName = nullptr;
    QLineEdit *m_eIPAddress = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QCheckBox *m_cbSelectiveReceive = nullptr;
    FormSelectiveReceive *m_selectiveReceive = nullptr;
    QCheckBox *m_cbCleanUpDreambox = nullptr;
    QPushButton *m_bReceive = nullptr;
    QPushButton *m_bSend = nullptr;
    QPushButton *m_bReload = nullptr;
    QPushButton *m_bReboot = nullptr;
    QPushButton *m_bCustomCmd = nullptr;
    QPushButton *m_bBack = nullptr;
    QFrame *m_browseOutline = nullptr;
    QFrame *m_receiveOutline = nullptr;
    QFrame *m_sendOutline = nullptr;
    QFrame *m_reloadOutline = nullptr;
    QFrame *m_rebootOutline = nullptr;
    QFrame *m_customCmdOutline = nullptr;
    ReceiverCommands *m_commands = nullptr;
    bool m_commandRunning = false;
    // The command keeps the busy cursor and "Back" until it ends.
    bool m_holdsBack = false;
};

} // namespace kestrow
