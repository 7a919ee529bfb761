/*
 * Runs the transfer dialog. It takes a local directory and the active connection profile, receives
 * or sends the set through ReceiverTransfers, and starts reload, reboot or custom commands through
 * ReceiverCommands; the message signals of both land in addToPane. Receiving checks the directory,
 * asks before set files are overwritten and before the loaded set is replaced, then hands the
 * directory to the window to open. Sending first offers to save unsaved changes. A command runs on
 * the event loop: startCommand sets m_commandRunning and may hold Back until commandFinished
 * clears it. drawOutlines paints a red outline and sets the default button to show the next step.
 */
#include "mainwindow/formftp.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/setinfo.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/buttonoutline.h"
#include "dialogs/formposition.h"
#include "dialogs/formselectivereceive.h"
#include "lang/formtexts.h"
#include "mainwindow/receivertransfers.h"
#include "mainwindow/setwindow.h"
#include "receiver/receivejob.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrow {

namespace {

// Passed with every text to context().msg, and used as the key for the stored window position.
const QString FormName = QStringLiteral("FormFTP");

// True as soon as any one of the four names exists in the directory. Only the names are tested,
// not what the entries hold.
bool holdsSetFile(const QString &directory)
{
    const QDir dir(directory);
    for (const char *name : {"lamedb", "services", "bouquets", "satellites.xml"}) {
        if (dir.exists(QString::fromLatin1(name)))
            return true;
    }
    return false;
}

} // namespace

FormFtp::FormFtp(SetWindow &window, Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_window(window)
    , m_settings(settings)
    , m_transfers(new ReceiverTransfers(window.context(), settings, this))
{
    setObjectName(FormName);
    // Transfer messages reach the pane and the program log in the same way as the dialog's own.
    connect(m_transfers, &ReceiverTransfers::message, this, &FormFtp::addToPane);

    auto *configuration = new QGroupBox(msg(QStringLiteral("FTP Configuration")));
    auto *grid = new QGridLayout(configuration);
    m_eLDir = new QLineEdit;
    m_eLDir->setObjectName(QStringLiteral("eLDir"));
    // Read-only: the directory changes only through Browse or setLocalDirectory, and both redraw
    // the outlines.
    m_eLDir->setReadOnly(true);
    m_eLDir->setToolTip(msg(
        QStringLiteral("Use the browse button to select and/or create a directory on your PC to store the file-set")));
    m_bBrowse = new QPushButton(msg(QStringLiteral("Browse")));
    m_bBrowse->setObjectName(QStringLiteral("bBrowse"));
    m_bBrowse->setToolTip(msg(QStringLiteral("Select and/or create a directory on your PC to store the file-set")));
    // Each button sits inside an outline frame. The frames, not the buttons, go into the layouts,
    // and drawOutlines colours them.
    m_browseOutline = buttonoutline::around(m_bBrowse, QStringLiteral("shBrowse"), 1);
    m_cbProfileName = new QComboBox;
    m_cbProfileName->setObjectName(QStringLiteral("cbProfileName"));
    m_cbProfileName->setToolTip(
        msg(QStringLiteral("Select the profile for the target Dreambox (profiles can be made on the options panel).")));
    m_eIPAddress = new QLineEdit;
    m_eIPAddress->setObjectName(QStringLiteral("eIPAddress"));
    // The address follows the chosen profile and cannot be typed here.
    m_eIPAddress->setReadOnly(true);
    grid->addWidget(new QLabel(msg(QStringLiteral("Local directory"))), 0, 0);
    grid->addWidget(m_eLDir, 0, 1);
    grid->addWidget(m_browseOutline, 0, 2);
    grid->addWidget(new QLabel(msg(QStringLiteral("Select IP Settings Set"))), 1, 0);
    grid->addWidget(m_cbProfileName, 1, 1);
    grid->addWidget(new QLabel(msg(QStringLiteral("IP Address"))), 2, 0);
    grid->addWidget(m_eIPAddress, 2, 1);

    auto *logGroup = new QGroupBox(msg(QStringLiteral("FTP Log")));
    auto *logLayout = new QVBoxLayout(logGroup);
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    // The newest lines only: a receiver that talks without end cannot fill the memory.
    m_memo->setMaximumBlockCount(MaxPaneLines);
    logLayout->addWidget(m_memo);

    m_cbSelectiveReceive = new QCheckBox(msg(QStringLiteral("Select files to receive")));
    m_cbSelectiveReceive->setObjectName(QStringLiteral("cbSelectiveReceive"));
    // Made once as a child of the dialog; receive() opens it only when the box is checked.
    m_selectiveReceive = new FormSelectiveReceive(window.context(), settings, this);
    m_cbCleanUpDreambox = new QCheckBox(msg(QStringLiteral("Remove unused bouquets from Dreambox")));
    m_cbCleanUpDreambox->setObjectName(QStringLiteral("cbCleanUpDreambox"));
    m_bReceive = new QPushButton(msg(QStringLiteral("Receive Files from Dreambox")));
    m_bReceive->setObjectName(QStringLiteral("bReceive"));
    m_bReceive->setToolTip(msg(QStringLiteral("Receive the complete file-set from the Dreambox")));
    m_receiveOutline = buttonoutline::around(m_bReceive, QStringLiteral("shReceive"), 2);
    m_bSend = new QPushButton(msg(QStringLiteral("Send Files to Dreambox")));
    m_bSend->setObjectName(QStringLiteral("bSend"));
    m_bSend->setToolTip(msg(QStringLiteral("Send the complete file-set to the Dreambox")));
    m_sendOutline = buttonoutline::around(m_bSend, QStringLiteral("shSend"), 2);
    m_bReload = new QPushButton(msg(QStringLiteral("Reload settings on Dreambox")));
    m_bReload->setObjectName(QStringLiteral("bReload"));
    m_bReload->setToolTip(msg(QStringLiteral("Send a reload settings command to the Dreambox to activate the changed "
                                             "file-set. This might take a minute to complete!")));
    m_reloadOutline = buttonoutline::around(m_bReload, QStringLiteral("shReload"), 1);
    m_bReboot = new QPushButton(msg(QStringLiteral("Reboot Dreambox")));
    m_bReboot->setObjectName(QStringLiteral("bReboot"));
    m_bReboot->setToolTip(
        msg(QStringLiteral("Send a reboot command to the Dreambox to activate the changed file-set.")));
    m_rebootOutline = buttonoutline::around(m_bReboot, QStringLiteral("shReboot"), 1);
    m_bCustomCmd = new QPushButton(msg(QStringLiteral("Send custom Telnet command")));
    m_bCustomCmd->setObjectName(QStringLiteral("bCustomCmd"));
    m_customCmdOutline = buttonoutline::around(m_bCustomCmd, QStringLiteral("shCustomCmd"), 1);
    // The options hide Reboot and the custom command: the other buttons keep their places.
    for (QFrame *outline : {m_rebootOutline, m_customCmdOutline}) {
        QSizePolicy policy = outline->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        outline->setSizePolicy(policy);
    }
    // The commands object is a child of the dialog; its message and finished signals are connected
    // below.
    m_commands = new ReceiverCommands(context().messages(), this);
    m_bBack = new QPushButton(msg(QStringLiteral("Back")));
    m_bBack->setObjectName(QStringLiteral("bBack"));
    m_bBack->setToolTip(msg(QStringLiteral("Go back to the main panel")));
    // Enter takes the step the outlines show, wherever the focus is: a
    // focused Back or command button does not take it over.
    for (QPushButton *button : {m_bReload, m_bReboot, m_bCustomCmd, m_bBack})
        button->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_receiveOutline);
    buttons->addWidget(m_sendOutline);
    buttons->addWidget(m_reloadOutline);
    buttons->addWidget(m_rebootOutline);
    buttons->addWidget(m_customCmdOutline);
    buttons->addStretch();
    buttons->addWidget(m_bBack);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(configuration);
    layout->addWidget(logGroup, 1);
    layout->addWidget(m_cbSelectiveReceive);
    layout->addWidget(m_cbCleanUpDreambox);
    layout->addLayout(buttons);

    connect(m_bBrowse, &QPushButton::clicked, this, &FormFtp::browse);
    // activated fires only on a user's choice, not on the setCurrentIndex in prepare(), so
    // refilling the box never switches profiles.
    connect(m_cbProfileName, &QComboBox::activated, this, &FormFtp::chooseProfile);
    connect(m_bReceive, &QPushButton::clicked, this, &FormFtp::receive);
    connect(m_bSend, &QPushButton::clicked, this, &FormFtp::send);
    connect(m_bReload, &QPushButton::clicked, this, &FormFtp::reload);
    connect(m_bReboot, &QPushButton::clicked, this, &FormFtp::reboot);
    connect(m_bCustomCmd, &QPushButton::clicked, this, &FormFtp::customCommand);
    connect(m_commands, &ReceiverCommands::message, this, &FormFtp::addToPane);
    connect(m_commands, &ReceiverCommands::finished, this, &FormFtp::commandFinished);
    connect(m_bBack, &QPushButton::clicked, this, &QDialog::reject);
    // However the dialog closes (Back, Escape, the close button or accept after a receive), the
    // clean-up choice and the window position are stored.
    connect(this, &QDialog::finished, this, [this] {
        m_settings.setValue(SettingKey::CleanUpDreambox, m_cbCleanUpDreambox->isChecked());
        FormPosition::store(*this, m_settings, FormName);
    });
    // Runs last, once every control exists and has its object name.
    FormTexts::translate(*this, context().messages());
}

const Context &FormFtp::context() const
{
    return m_window.context();
}

QString FormFtp::msg(const QString &text, const QStringList &values) const
{
    return context().msg(text, values, FormName);
}

void FormFtp::showDialog()
{
    // prepare fills the controls before the stored position is restored; exec blocks until accept
    // or reject.
    prepare();
    FormPosition::restore(*this, m_settings, FormName);
    exec();
}

void FormFtp::prepare()
{
    setWindowTitle(msg(QStringLiteral("FTP - Transfer Files")));
    // The box is cleared and refilled on each preparation, so it lists the profiles as they are
    // now.
    m_cbProfileName->clear();
    const QString active = m_settings.activeProfile().name;
    for (const ConnectionProfile &profile : m_settings.profiles())
        m_cbProfileName->addItem(profile.name);
    // When the active name is not in the list, findText gives -1 and no item is shown selected.
    m_cbProfileName->setCurrentIndex(m_cbProfileName->findText(active, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_cbCleanUpDreambox->setChecked(m_settings.boolValue(SettingKey::CleanUpDreambox));
    // The loaded set's directory comes first. Without one, the last used directory is offered; if
    // that is empty as well, the outlines point at Browse.
    QString directory = m_window.fileSet().info().directory;
    if (directory.isEmpty())
        directory = m_settings.stringValue(SettingKey::LastUsedDirectory);
    m_eIPAddress->setText(m_settings.activeProfile().address);
    setLocalDirectory(directory);
    // Each opening starts with an empty pane and the selective-receive box unchecked.
    m_memo->clear();
    m_cbSelectiveReceive->setChecked(false);
    const QString command = m_settings.stringValue(SettingKey::UserTelnetCommand);
    // The custom command button is hidden while no command is configured; its outline keeps its
    // place (see the constructor).
    m_customCmdOutline->setVisible(!command.isEmpty());
    // The options cannot change while the dialog is open, so the hint made here stays true.
    m_bCustomCmd->setToolTip(
        msg(QStringLiteral("Send the on the option panel specified custom Telnet command.~Currenty defined command:~~"
                           "----------------------------------------------~%~"
                           "----------------------------------------------"),
            {command}));
    m_rebootOutline->setVisible(m_settings.boolValue(SettingKey::ShowRebootOption));
    // Back stays disabled when a reload or custom command started earlier still runs, for example
    // one started by a quick send while the dialog was hidden.
    m_bBack->setEnabled(!(m_commandRunning && m_holdsBack));
}

// QDialog routes Escape and the window's close through reject, so a disabled Back blocks those as
// well. accept() in receive() is not affected.
void FormFtp::reject()
{
    // Escape and the close button wait for a running command as "Back" does.
    if (m_bBack->isEnabled())
        QDialog::reject();
}

void FormFtp::setLocalDirectory(const QString &directory)
{
    m_directory = directory;
    m_eLDir->setText(QDir::toNativeSeparators(directory));
    drawOutlines();
}

// Decides the next step from the directory alone. An empty directory marks Browse. A directory
// holding the loaded set's services file marks Send and every command button. Any other directory
// marks Receive.
void FormFtp::drawOutlines()
{
    const QColor face = palette().color(QPalette::Window);
    // Every outline is first painted in the window colour, so only the chosen step ends up red.
    for (QFrame *frame : {m_receiveOutline, m_sendOutline, m_reloadOutline, m_rebootOutline, m_customCmdOutline})
        buttonoutline::paint(frame, face);
    buttonoutline::paint(m_browseOutline, Qt::black);
    const QColor red(Qt::red);
    QPushButton *next = nullptr;
    if (m_directory.isEmpty()) {
        buttonoutline::paint(m_browseOutline, red);
        next = m_bBrowse;
    } else if (QDir(m_directory).exists(m_window.fileSet().info().servicesFileName)) {
        for (QFrame *frame : {m_sendOutline, m_reloadOutline, m_rebootOutline, m_customCmdOutline})
            buttonoutline::paint(frame, red);
        next = m_bSend;
    } else {
        buttonoutline::paint(m_receiveOutline, red);
        next = m_bReceive;
    }
    // Exactly one of the three becomes the default button, so Enter presses it; the other buttons
    // had autoDefault turned off in the constructor.
    for (QPushButton *button : {m_bBrowse, m_bReceive, m_bSend})
        button->setDefault(button == next);
}

void FormFtp::browse()
{
    // A copy is passed, so a cancelled choice leaves m_directory and the outlines untouched.
    QString directory = m_directory;
    if (context().ui().selectDirectory(directory, true))
        setLocalDirectory(directory);
}

void FormFtp::chooseProfile(int index)
{
    // The window switches the profile and reapplies the options. The address is then read back
    // from the settings, so if the switch fails the field keeps showing the profile that is still
    // active.
    m_window.switchActiveProfile(m_cbProfileName->itemText(index));
    m_eIPAddress->setText(m_settings.activeProfile().address);
}

void FormFtp::addToPane(LogSeverity severity, const QString &text)
{
    // The pane keeps only its newest MaxPaneLines lines, while the program log gets every line
    // with its severity.
    m_memo->appendPlainText(text);
    context().writeLog(severity, text);
}

void FormFtp::say(LogSeverity severity, const QString &text, const QStringList &values)
{
    addToPane(severity, msg(text, values));
}

bool FormFtp::mayOverwrite(const QString &directory) const
{
    // With no set file in the directory nothing is asked. Otherwise only a Yes allows the files to
    // be overwritten.
    return !holdsSetFile(directory)
        || context().ui().confirm(
               msg(QStringLiteral("Directory \"%\" already contains one or more of the files you "
                                  "are going to download.~~Are you sure you want to overwrite them?"),
                   {QDir::toNativeSeparators(directory)}))
        == Ui::Answer::Yes;
}

void FormFtp::receive()
{
    // The cheap checks come first, then the overwrite question, then the file choice, and only
    // then the question about losing the loaded set. Backing out at any step leaves the set
    // loaded.
    if (m_directory.isEmpty()) {
        context().ui().error(msg(QStringLiteral(
            "You must select a local directory before you can transfer the files from the Dreambox to your PC.")));
        return;
    }
    if (!QFileInfo(m_directory).isDir()) {
        context().ui().error(
            msg(QStringLiteral("Directory \"%\" does not exist on your PC. Please first select a valid directory."),
                {QDir::toNativeSeparators(m_directory)}));
        return;
    }
    if (!mayOverwrite(m_directory))
        return;
    // When the box is unchecked, a default Selection is passed; its defaults are set in
    // ReceiveJob.
    ReceiveJob::Selection selection;
    if (m_cbSelectiveReceive->isChecked()) {
        if (m_selectiveReceive->choose() == FormSelectiveReceive::Abort) {
            say(LogSeverity::Error, QStringLiteral("Aborting receive files on user request."));
            return;
        }
        const FormSelectiveReceive &chosen = *m_selectiveReceive;
        selection.services = chosen.isChecked(SettingKey::FtpReceiveServices);
        selection.bouquets = chosen.isChecked(SettingKey::FtpReceiveBouquets);
        selection.tvBouquets = chosen.isChecked(SettingKey::FtpReceiveUserBouquetsTv);
        selection.radioBouquets = chosen.isChecked(SettingKey::FtpReceiveUserBouquetsRadio);
        selection.satellites = chosen.isChecked(SettingKey::FtpReceiveSatellitesXml);
    }
    if (!m_window.mayReplaceSet())
        return;
    // false marks the dialog's own receive; quickReceive passes true.
    if (const TransferResult result = m_transfers->receive(m_directory, selection, false); !result.ok) {
        m_transfers->reportFailure(result,
            QStringLiteral(
                "There were errors retrieving the files from the Dreambox.~Check the log for more information."));
        return;
    }
    // The received set is opened before the dialog closes. The success note follows only when
    // result messages are switched on.
    m_window.openReceivedSet(m_directory);
    accept();
    if (m_settings.boolValue(SettingKey::ShowResultMessages)) {
        const QString done = msg(QStringLiteral("Succesfully received the file-set from the Dreambox."));
        context().writeLog(LogSeverity::Info, done);
        context().ui().information(done);
    }
}

void FormFtp::quickReceive()
{
    // Runs without the dialog being shown. It works on the last used directory, passes a default
    // selection and true, and leaves no success message.
    const QString directory = m_settings.stringValue(SettingKey::LastUsedDirectory);
    if (directory.isEmpty()) {
        context().ui().error(
            msg(QStringLiteral("The Fast FTP Download function retrieves a file-set to the last used directory.~There "
                               "is no known last used directory so you have to choose normal FTP first.")));
        return;
    }
    if (!QFileInfo(directory).isDir()) {
        context().ui().error(msg(
            QStringLiteral(
                "Directory \"%\" does not exist on your PC. Please first select a valid directory on the FTP screen."),
            {QDir::toNativeSeparators(directory)}));
        return;
    }
    // Short-circuit: when overwriting is refused, the question about replacing the loaded set is
    // never asked.
    if (!mayOverwrite(directory) || !m_window.mayReplaceSet())
        return;
    if (const TransferResult result = m_transfers->receive(directory, {}, true); result.ok)
        m_window.openReceivedSet(directory);
    else
        m_transfers->reportFailure(result,
            QStringLiteral(
                "There were errors retrieving the files from the Dreambox.~Check the log for more information."));
}

void FormFtp::send()
{
    // Sends from the dialog's directory, which may differ from the loaded set's directory, with
    // the box's clean-up choice.
    sendSet(m_directory, m_cbCleanUpDreambox->isChecked());
}

void FormFtp::quickSend()
{
    // An empty services list counts as no set loaded. The directory and the clean-up choice come
    // from the set and the stored settings, not from the dialog's controls.
    if (m_window.fileSet().services().isEmpty()) {
        context().ui().error(msg(QStringLiteral("There is no file-set loaded to upload to the Dreambox.")));
        return;
    }
    sendSet(m_window.fileSet().info().directory, m_settings.boolValue(SettingKey::CleanUpDreambox));
}

void FormFtp::sendSet(const QString &directory, bool removeUnused)
{
    if (m_window.fileSet().hasUnsavedChanges()) {
        const Ui::Answer answer = context().ui().confirmWithCancel(
            msg(QStringLiteral("There are changes made that are not yet saved!~You have to save them before they can "
                               "be transferred to the Dreambox!~~Save them now?")));
        // Cancel stops. Yes stops only when the save fails. No goes on and sends the files as they
        // are on disk.
        if (answer == Ui::Answer::Cancel || (answer == Ui::Answer::Yes && !m_window.saveSet()))
            return;
    }
    if (directory.isEmpty()) {
        context().ui().error(msg(QStringLiteral(
            "You must select a local directory before you can transfer the files from your PC to the Dreambox.")));
        return;
    }
    if (!QFileInfo(directory).isDir()) {
        context().ui().error(
            msg(QStringLiteral("Directory \"%\" does not exist on your PC. Please first select a valid directory."),
                {QDir::toNativeSeparators(directory)}));
        return;
    }
    // result.ok, otherKind, version and files are all read below.
    const TransferResult result = m_transfers->send(directory, removeUnused);
    // A No to the question about a receiver of the other kind sent nothing and is no failure.
    if (!result.ok && result.otherKind)
        return;
    if (!result.ok) {
        m_transfers->reportFailure(result,
            QStringLiteral(
                "There were errors tranferring the files to the Dreambox.~Check the log for more information."));
        return;
    }
    // After a successful send, Send's outline loses its red; the command outlines keep theirs
    // until a command ends.
    buttonoutline::paint(m_sendOutline, palette().color(QPalette::Window));
    // holdsLockList looks at the names of the files just sent.
    followUpSend(result.version, ReceiverCommands::holdsLockList(result.files));
}

// Only the first enabled option runs, checked in the order reload, reboot, custom command. For
// example, with both QuickFtpReload and QuickFtpReboot set, only a reload is started. The
// information box appears at once, while a started command may still be running.
void FormFtp::followUpSend(int version, bool lockList)
{
    QString closing;
    if (m_settings.boolValue(SettingKey::QuickFtpReload)) {
        startReload(version, lockList);
        closing = msg(QStringLiteral("and a reload command is issued."));
    } else if (m_settings.boolValue(SettingKey::QuickFtpReboot)) {
        // The options asked for it after every send: no question here.
        startReboot();
        closing = msg(QStringLiteral("and a reboot command is issued."));
    } else if (m_settings.boolValue(SettingKey::QuickFtpCustomCommand)) {
        // customCommand() checks and starts the command itself. The command text is read again
        // here for the message.
        customCommand();
        closing = msg(QStringLiteral("and custom command \"%\" is issued"),
            {m_settings.stringValue(SettingKey::UserTelnetCommand)});
    } else {
        closing = msg(QStringLiteral(
            "but NO further reload or reboot command was issued (as is configured on the options panel)."));
    }
    context().ui().information(
        msg(QStringLiteral("Succesfully transferred the file-set to the dreambox %"), {closing}));
}

bool FormFtp::startCommand(bool holdBack)
{
    // One command at a time: a second request is refused and reported in the pane.
    if (m_commandRunning) {
        say(LogSeverity::Error, QStringLiteral("Connect error setting up telnet session for sending reload command."));
        return false;
    }
    // Profile, prompt and Telnet choice are copied from the settings at every start, so a change
    // made in the options applies to the next command.
    m_commands->setProfile(m_settings.activeProfile());
    m_commands->setExtraPrompt(m_settings.stringValue(SettingKey::DreamboxCommandPrompt));
    m_commands->setReloadEnigma2ThroughTelnet(m_settings.boolValue(SettingKey::ReloadEnigma2ThroughTelnet));
    m_commandRunning = true;
    m_holdsBack = holdBack;
    // Reload and custom commands hold the busy cursor and Back until commandFinished; a reboot
    // does not.
    if (holdBack) {
        context().ui().setBusy(true);
        m_bBack->setEnabled(false);
    }
    return true;
}

void FormFtp::reload()
{
    const SetInfo &info = m_window.fileSet().info();
    const QDir directory(m_directory);
    // Without a loaded set the directory tells the version, as a send does.
    const int version
        = info.servicesFileName.isEmpty() ? (directory.exists(QStringLiteral("lamedb")) ? 3 : 2) : info.version;
    // The lock-list test reads the file names in the dialog's directory, not those of the loaded
    // set.
    const bool lockList = ReceiverCommands::holdsLockList(directory.entryList(QDir::Files));
    startReload(version, lockList);
}

void FormFtp::startReload(int version, bool lockList)
{
    if (startCommand(true))
        m_commands->reload(version, lockList);
}

void FormFtp::reboot()
{
    if (context().ui().confirmDefaultNo(
            msg(QStringLiteral("Reboot the Dreambox at % now?"), {m_settings.activeProfile().address}))
        == Ui::Answer::Yes)
        startReboot();
}

void FormFtp::startReboot()
{
    // Passes false: a reboot neither holds Back nor sets the busy cursor.
    if (startCommand(false))
        m_commands->reboot();
}

void FormFtp::customCommand()
{
    if (startCommand(true))
        m_commands->customCommand(m_settings.stringValue(SettingKey::UserTelnetCommand));
}

void FormFtp::commandFinished(ReceiverCommands::Command command, CommandOutcome outcome)
{
    // None of this dialog's start methods issue Zap, so the end of a Zap leaves the running state
    // and Back alone.
    if (command == ReceiverCommands::Command::Zap)
        return;
    m_commandRunning = false;
    if (m_holdsBack) {
        context().ui().setBusy(false);
        m_bBack->setEnabled(true);
        m_holdsBack = false;
    }
    // Reload's outline is reset whichever command ended and however it ended.
    buttonoutline::paint(m_reloadOutline, palette().color(QPalette::Window));
    // Only Failed leads to a message box; every other outcome ends here.
    if (outcome != CommandOutcome::Failed)
        return;
    // A reboot reports in the log only: nothing waits for it.
    if (command == ReceiverCommands::Command::Reload)
        context().ui().error(
            msg(QStringLiteral("Sending reload command failed. See the log for more "
                               "information.~~Reboot the Dreambox by hand to activate the new settings.")));
    else if (command == ReceiverCommands::Command::TelnetReload)
        context().ui().error(msg(QStringLiteral("Reload through Telnet failed")));
    else if (command != ReceiverCommands::Command::Reboot)
        context().ui().error(msg(QStringLiteral("Error sending user command.")));
}

} // namespace kestrow
