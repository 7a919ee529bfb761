#include "ftpserver.h"
#include "standinserver.h"
#include "mainwindow/windowtest.h"

#include "mainwindow/formftp.h"
#include "mainwindow/mainactions.h"
#include "support/testset.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrow::test {
namespace {

using test::StandInServer;

// Every file of a directory with its bytes.
QMap<QString, QByteArray> contents(const QString &directory)
{
    // Keys are bare file names of the top level only, since QDir::Files skips subdirectories. QMap
    // keeps them sorted, so two maps compare equal only when both folders hold the same names with
    // the same bytes.
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(directory).entryList(QDir::Files))
        files.insert(name, readFile(QDir(directory).filePath(name)));
    return files;
}

void copyDemoSet(const QString &to)
{
    // Only the top-level files of the demo set are copied. An ASSERT inside this void helper
    // returns from the helper alone, so SetUp goes on after a failed copy. QFile::copy also fails
    // when the target already exists.
    QDirIterator files(QStringLiteral(KESTROW_DEMO_SET_DIR), QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        ASSERT_TRUE(QFile::copy(path, QDir(to).filePath(QFileInfo(path).fileName())));
    }
}

// The window with a receiver-like server on 127.0.0.1 as its active
// connection, beside a profile whose port nobody listens on.
class FormFtpTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // Backups of the receiver's files go below the test's own data folder.
        QStandardPaths::setTestModeEnabled(true);
        // Test mode is switched on before the base SetUp runs, so everything that SetUp creates
        // already resolves standard locations in test mode.
        WindowTest::SetUp();
        // The receiver starts out holding the full demo set. Tests that need other contents on it
        // delete and rewrite files afterwards.
        copyDemoSet(remoteDir.path());
    }

    void startServer(const QStringList &options = {})
    {
        // The server serves remoteDir, and the options are passed through unchanged, as
        // --stall-on-retr is in the cancel suite.
        ASSERT_TRUE(server.start(remoteDir.path(), options));
        // The unreachable profile is a copy of the server's profile with only its name and FTP
        // port changed. Tests reach it as settings.profile(0).
        ConnectionProfile closed = server.profile();
        closed.name = QStringLiteral("Nobody listens");
        closed.ftpPort = QString::number(closedPort());
        // Telnet and the web interface answer only where a test starts their servers.
        ConnectionProfile active = server.profile();
        // Any reload or command the dialog issues after a transfer finds nobody listening, unless
        // useCommandServers redirects that port afterwards.
        for (ConnectionProfile *profile : {&closed, &active}) {
            profile->httpPort = QString::number(closedPort());
            profile->telnetPort = QString::number(closedPort());
        }
        // The order is fixed: index 0 is the unreachable profile and index 1 the server's. The
        // receive test relies on that order when it activates combo index 1.
        settings.setProfiles({closed, active});
        settings.setActiveProfile(active);
    }

    // The active connection with Telnet and the web interface at these servers.
    void useCommandServers(const StandInServer *telnet, const StandInServer *web)
    {
        // This changes the active profile only, so it must follow startServer. A null server
        // leaves its port closed.
        ConnectionProfile active = settings.activeProfile();
        if (telnet)
            active.telnetPort = telnet->portText();
        if (web)
            active.httpPort = web->portText();
        settings.setActiveProfile(active);
    }

    // Lets the event loop run until the dialog's receiver command ended;
    // how many times a timer of the window fired meanwhile.
    int waitForCommand()
    {
        // Polls every 20 ms. The single shot after 15 s ends the loop even when the command is
        // still running, so callers check isCommandRunning themselves. The returned tick count
        // shows the event loop kept turning; for example, more than 10 ticks means over 200 ms of
        // live loop.
        int ticks = 0;
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            ++ticks;
            if (!dialog().isCommandRunning())
                loop.quit();
        });
        tick.start(20);
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        loop.exec();
        return ticks;
    }

    // The receiver holds an Enigma 2 set, one file of it: what a send must replace.
    void keepOnlyAnOlderLamedb()
    {
        // After this, the only file on the receiver is one the set also holds, so after a send the
        // remote folder must equal the set exactly.
        for (const QString &name : QDir(remoteDir.path()).entryList(QDir::Files))
            ASSERT_TRUE(QDir(remoteDir.path()).remove(name));
        writeFile(QDir(remoteDir.path()).filePath(QStringLiteral("lamedb")), "eDVB services /4/\nend\n");
    }

    [[nodiscard]] FormFtp &dialog() const { return window->formFtp(); }
    template<typename T>
    [[nodiscard]] T *control(const QString &name) const
    {
        // Returns nullptr when no child has this type and name. The tests dereference the result
        // directly.
        return dialog().findChild<T *>(name);
    }
    // Whether a message box said this.
    [[nodiscard]] bool told(const QString &part) const
    {
        // Matches a substring of any message recorded so far in the test, so an earlier box still
        // counts.
        return std::any_of(ui.messages().cbegin(), ui.messages().cend(),
            [&](const ScriptedUi::Message &message) { return message.text.contains(part); });
    }
    [[nodiscard]] QString pane() const { return control<QPlainTextEdit>(QStringLiteral("Memo1"))->toPlainText(); }

    QTemporaryDir remoteDir;
    QTemporaryDir localDir;
    FtpServer server;
};

TEST_F(FormFtpTest, ReceiveWithTheChosenProfileOpensTheReceivedSet)
{
    startServer();
    // With the unreachable profile active, the combo starts on "Nobody listens", and activating
    // index 1 must switch the active profile to the server's.
    settings.setActiveProfile(settings.profile(0));
    dialog().prepare();
    auto *profiles = control<QComboBox>(QStringLiteral("cbProfileName"));
    ASSERT_EQ(profiles->count(), 2);
    EXPECT_EQ(profiles->currentText(), QStringLiteral("Nobody listens"));
    profiles->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction. The test
    // emits it itself to reach the dialog's handler.
    emit profiles->activated(1);
    EXPECT_EQ(settings.activeProfile().name, QStringLiteral("Test box"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("eIPAddress"))->text(), QStringLiteral("127.0.0.1"));

    // localDir is empty, so Receive is the default button and no overwrite question comes up.
    dialog().setLocalDirectory(localDir.path());
    auto *receive = control<QPushButton>(QStringLiteral("bReceive"));
    EXPECT_TRUE(receive->isDefault());
    receive->click();

    EXPECT_EQ(contents(localDir.path()).value(QStringLiteral("lamedb")),
        readFile(QDir(remoteDir.path()).filePath(QStringLiteral("lamedb"))));
    // The set's directory is compared in cleaned form.
    EXPECT_EQ(window->fileSet().info().directory, QDir::cleanPath(localDir.path()));
    EXPECT_FALSE(window->fileSet().services().isEmpty());
    EXPECT_TRUE(told(QStringLiteral("Succesfully received the file-set from the Dreambox.")));
    EXPECT_TRUE(pane().contains(QStringLiteral("lamedb")));

    // The set remembers its receiver: opened with another profile active, the
    // window offers to switch back, and No leaves the choice as it is.
    ASSERT_TRUE(window->switchActiveProfile(QStringLiteral("Nobody listens")));
    // No answers the question about switching back to the profile the set came from.
    ui.queueAnswer(Ui::Answer::No);
    ASSERT_TRUE(window->openSetDirectory(localDir.path()));
    EXPECT_TRUE(
        told(QStringLiteral("This set was received from \"Test box\", but the active profile is \"Nobody listens\".")));
    EXPECT_EQ(settings.activeProfile().name, QStringLiteral("Nobody listens"));
    ui.queueAnswer(Ui::Answer::Yes);
    ASSERT_TRUE(window->openSetDirectory(localDir.path()));
    EXPECT_EQ(settings.activeProfile().name, QStringLiteral("Test box"));
    // The set of another folder asks nothing.
    ASSERT_TRUE(window->switchActiveProfile(QStringLiteral("Nobody listens")));
    // No answer is queued here, so a question about the profile would find nothing to answer it.
    ASSERT_TRUE(window->openSetDirectory(setDir.path()));
}

// The default button, and the red outline, show the next step: Browse
// without a directory, Send when it holds a set, else Receive.
TEST_F(FormFtpTest, BrowseMovesTheNextStepWithTheDirectory)
{
    // Clearing both the last used directory and the set's directory leaves the dialog without a
    // local folder, so Browse is the default.
    settings.setValue(SettingKey::LastUsedDirectory, QString());
    window->fileSet().changeInfo([](SetInfo &info) { info.directory.clear(); });
    dialog().prepare();
    // Returns the first default button among the three, or an empty string when none is.
    const auto next = [this] {
        for (const char *name : {"bBrowse", "bReceive", "bSend"}) {
            if (control<QPushButton>(QString::fromLatin1(name))->isDefault())
                return QString::fromLatin1(name);
        }
        return QString();
    };
    EXPECT_EQ(next(), QStringLiteral("bBrowse"));
    ui.queueDirectory(localDir.path());
    control<QPushButton>(QStringLiteral("bBrowse"))->click();
    EXPECT_EQ(next(), QStringLiteral("bReceive"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("eLDir"))->text(), QDir::toNativeSeparators(localDir.path()));
    // nullopt plays a cancelled directory dialog, which must leave the chosen folder as it was.
    ui.queueDirectory(std::nullopt);
    control<QPushButton>(QStringLiteral("bBrowse"))->click();
    EXPECT_EQ(dialog().localDirectory(), localDir.path());
    // setDir holds a set, so the next step becomes Send.
    ui.queueDirectory(setDir.path());
    control<QPushButton>(QStringLiteral("bBrowse"))->click();
    EXPECT_EQ(next(), QStringLiteral("bSend"));

    // With the focus on Back or a command button, Enter still takes the next step.
    dialog().show();
    for (const char *name : {"bBack", "bReload"}) {
        SCOPED_TRACE(name);
        auto *button = control<QPushButton>(QString::fromLatin1(name));
        button->setFocus();
        // Lets the focus change take effect before the default button is checked.
        QApplication::processEvents();
        EXPECT_FALSE(button->isDefault());
        EXPECT_EQ(next(), QStringLiteral("bSend"));
    }
    dialog().hide();
}

TEST_F(FormFtpTest, ReceiveAsksBeforeOverwritingAndUnsavedChangesAreLost)
{
    startServer();
    dialog().prepare();
    // setDir already holds a set, which triggers the overwrite question. The Changed state adds
    // the question about unsaved changes.
    dialog().setLocalDirectory(setDir.path());
    window->fileSet().setState(FileSet::State::Changed);
    const QMap<QString, QByteArray> before = contents(setDir.path());

    // The first click stops at the overwrite question. The second passes it and then cancels at
    // the unsaved-changes question.
    ui.queueAnswer(Ui::Answer::No); // overwrite
    control<QPushButton>(QStringLiteral("bReceive"))->click();
    ui.queueAnswer(Ui::Answer::Yes); // overwrite
    ui.queueAnswer(Ui::Answer::Cancel); // unsaved changes
    control<QPushButton>(QStringLiteral("bReceive"))->click();

    // An empty pane shows that neither attempt reached the transfer.
    EXPECT_TRUE(pane().isEmpty());
    EXPECT_EQ(contents(setDir.path()), before);
    EXPECT_TRUE(window->fileSet().hasUnsavedChanges());
}

// Answers the selective receive dialog once it shows: checks these boxes
// and presses a button.
void answerSelection(const QStringList &boxes, const QString &button)
{
    // A zero timeout fires only once the selective dialog's own event loop runs, because the
    // Receive click blocks inside it. A failed ASSERT here leaves the lambda alone.
    QTimer::singleShot(0, [boxes, button] {
        QWidget *form = QApplication::activeModalWidget();
        ASSERT_TRUE(form && form->objectName() == QStringLiteral("FormSelectiveReceive"));
        for (const QString &box : boxes)
            form->findChild<QCheckBox *>(box)->setChecked(true);
        form->findChild<QPushButton *>(button)->click();
        // When the dialog is still open after the button, Abort closes it so the blocked click
        // returns and the test does not hang.
        if (form->isVisible())
            form->findChild<QPushButton *>(QStringLiteral("bAbort"))->click();
    });
}

TEST_F(FormFtpTest, SelectiveReceiveFetchesTheCheckedPartsOrNothingOnAbort)
{
    startServer();
    dialog().prepare();
    dialog().setLocalDirectory(localDir.path());
    control<QCheckBox>(QStringLiteral("cbSelectiveReceive"))->setChecked(true);

    // With no box checked, OK gives a message and aborts the receive, and nothing arrives.
    answerSelection({}, QStringLiteral("bOK"));
    control<QPushButton>(QStringLiteral("bReceive"))->click();
    EXPECT_TRUE(told(QStringLiteral("No selection for the files to receive has been made.")));
    EXPECT_TRUE(pane().contains(QStringLiteral("Aborting receive files on user request.")));
    EXPECT_TRUE(contents(localDir.path()).isEmpty());

    // Checking the services box alone fetches exactly blacklist and lamedb. The checked boxes are
    // stored in the settings.
    answerSelection({QStringLiteral("cbServices")}, QStringLiteral("bOK"));
    control<QPushButton>(QStringLiteral("bReceive"))->click();
    const QStringList received = contents(localDir.path()).keys();
    EXPECT_EQ(received, (QStringList {QStringLiteral("blacklist"), QStringLiteral("lamedb")}));
    EXPECT_TRUE(settings.boolValue(SettingKey::FtpReceiveServices));
    EXPECT_FALSE(settings.boolValue(SettingKey::FtpReceiveUserBouquetsTv));
}

TEST_F(FormFtpTest, SendStoresTheSetAndFillsTheLogPaneWithoutThePassword)
{
    keepOnlyAnOlderLamedb();
    startServer();
    dialog().prepare();
    // The window's set comes from setDir, so Send is the default step.
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("bSend"))->isDefault());
    control<QPushButton>(QStringLiteral("bSend"))->click();

    const QMap<QString, QByteArray> sent = contents(remoteDir.path());
    EXPECT_EQ(sent, contents(setDir.path()));
    const QString text = pane();
    EXPECT_TRUE(text.contains(QStringLiteral("lamedb")));
    // The success line must appear once in the pane.
    EXPECT_EQ(text.count(QStringLiteral("Succesfully transferred the file-set to the dreambox.")), 1);
    // The options ask for a reload after a send by default; nothing answers it here.
    waitForCommand();
    EXPECT_TRUE(
        told(QStringLiteral("Succesfully transferred the file-set to the dreambox and a reload command is issued.")));
    // The pane text was read before the reload wait. The program log is searched as well, entry by
    // entry.
    EXPECT_FALSE(text.contains(FtpServer::Password));
    for (const LogEntry &entry : log.entries())
        EXPECT_FALSE(entry.text.contains(FtpServer::Password));
}

// An Enigma 2 set meets a receiver that holds an Enigma 1 set: the window
// asks, No sends nothing, Yes sends.
TEST_F(FormFtpTest, SendToAReceiverOfTheOtherKindAsksFirst)
{
    // The receiver now holds one Enigma 1 file, so an Enigma 2 send has to ask first.
    for (const QString &name : QDir(remoteDir.path()).entryList(QDir::Files))
        ASSERT_TRUE(QDir(remoteDir.path()).remove(name));
    writeFile(QDir(remoteDir.path()).filePath(QStringLiteral("services")), "Enigma 1 services\n");
    const QMap<QString, QByteArray> before = contents(remoteDir.path());
    startServer();
    // Sending is set to do nothing afterwards, so no reload reaches for the closed Telnet or web
    // port.
    settings.setValue(SettingKey::QuickFtpNothing, true);
    settings.setValue(SettingKey::QuickFtpReload, false);
    dialog().prepare();

    ui.queueAnswer(Ui::Answer::No);
    control<QPushButton>(QStringLiteral("bSend"))->click();
    EXPECT_TRUE(told(QStringLiteral("but the Dreambox holds an Enigma 1 set (\"services\")")));
    EXPECT_EQ(contents(remoteDir.path()), before);
    EXPECT_TRUE(pane().contains(QStringLiteral("Nothing was sent to the Dreambox.")));

    // Yes sends the set, and its lamedb arrives on the receiver.
    ui.queueAnswer(Ui::Answer::Yes);
    control<QPushButton>(QStringLiteral("bSend"))->click();
    EXPECT_EQ(contents(remoteDir.path()).value(QStringLiteral("lamedb")),
        readFile(QDir(setDir.path()).filePath(QStringLiteral("lamedb"))));
}

TEST_F(FormFtpTest, SendSavesUnsavedChangesFirstWhenAsked)
{
    startServer();
    settings.setValue(SettingKey::QuickFtpNothing, true);
    settings.setValue(SettingKey::QuickFtpReload, false);
    dialog().prepare();
    window->fileSet().setState(FileSet::State::Changed);
    // Cancel at the unsaved-changes question stops before any transfer, so the pane stays empty.
    ui.queueAnswer(Ui::Answer::Cancel);
    control<QPushButton>(QStringLiteral("bSend"))->click();
    EXPECT_TRUE(pane().isEmpty());

    // Yes saves the set first, clearing its unsaved state, and then sends it.
    ui.queueAnswer(Ui::Answer::Yes);
    control<QPushButton>(QStringLiteral("bSend"))->click();
    EXPECT_FALSE(window->fileSet().hasUnsavedChanges());
    EXPECT_EQ(contents(remoteDir.path()).value(QStringLiteral("lamedb")),
        readFile(QDir(setDir.path()).filePath(QStringLiteral("lamedb"))));
    EXPECT_TRUE(told(QStringLiteral("Succesfully transferred the file-set to the dreambox but NO further")));
}

TEST_F(FormFtpTest, QuickFtpReceivesIntoTheLastUsedDirectoryAndSendsTheLoadedSet)
{
    startServer();
    // The download receives into the empty last used directory and opens the set found there.
    settings.setValue(SettingKey::LastUsedDirectory, localDir.path());
    actions().toolBar.fastFtpDownload->trigger();
    EXPECT_EQ(window->fileSet().info().directory, QDir::cleanPath(localDir.path()));
    EXPECT_TRUE(QFileInfo::exists(QDir(localDir.path()).filePath(QStringLiteral("lamedb"))));

    // The upload sends the set now loaded from localDir, so afterwards the receiver must hold
    // exactly its files.
    keepOnlyAnOlderLamedb();
    actions().toolBar.fastFtpUpload->trigger();
    EXPECT_EQ(contents(remoteDir.path()), contents(localDir.path()));
    EXPECT_TRUE(actions().toolBar.ftp->isEnabled());
}

TEST_F(FormFtpTest, QuickFtpDownloadWithoutALastUsedDirectoryTellsSo)
{
    startServer();
    // Without a last used directory the download only tells so, and the loaded set stays the one
    // from setDir.
    settings.setValue(SettingKey::LastUsedDirectory, QString());
    actions().toolBar.fastFtpDownload->trigger();
    EXPECT_TRUE(told(QStringLiteral("There is no known last used directory")));
    EXPECT_EQ(window->fileSet().info().directory, QDir::cleanPath(setDir.path()));
}

TEST_F(FormFtpTest, QuickFtpDownloadTellsWhenItCannotConnect)
{
    startServer();
    // Profile 0's FTP port is closed, so both the connection error and the summary are reported,
    // and the loaded set is left as it was.
    settings.setActiveProfile(settings.profile(0));
    settings.setValue(SettingKey::LastUsedDirectory, localDir.path());
    actions().toolBar.fastFtpDownload->trigger();
    EXPECT_TRUE(told(QStringLiteral("Could not connect to Dreambox. Check IP Address")));
    EXPECT_TRUE(told(QStringLiteral("There were errors retrieving the files from the Dreambox.")));
    EXPECT_EQ(window->fileSet().info().directory, QDir::cleanPath(setDir.path()));
}

// The reload after a send goes out only when every file of the set is in place on the receiver.
TEST_F(FormFtpTest, SendReloadsOnceEveryFileIsInPlace)
{
    keepOnlyAnOlderLamedb();
    startServer();
    StandInServer web;
    ASSERT_TRUE(web.start(StandInServer::webScript(),
        {QStringLiteral("--password"), FtpServer::Password, QStringLiteral("--check-dir"), remoteDir.path()}));
    useCommandServers(nullptr, &web);
    dialog().prepare();
    control<QPushButton>(QStringLiteral("bSend"))->click();
    waitForCommand();
    const QStringList record = web.record();
    // The first record is the reload request. The second must name every file now on the receiver,
    // sorted by name and joined with commas, which shows that the reload came after the last
    // upload.
    ASSERT_GE(record.size(), 2);
    EXPECT_EQ(record.at(0), QStringLiteral("GET /web/servicelistreload?mode=0"));
    EXPECT_EQ(
        record.at(1), QStringLiteral("FILES ") + QDir(remoteDir.path()).entryList(QDir::Files, QDir::Name).join(u','));
    EXPECT_EQ(contents(remoteDir.path()), contents(setDir.path()));
    EXPECT_TRUE(pane().contains(QStringLiteral("Reload command ready.")));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("bBack"))->isEnabled());
}

TEST_F(FormFtpTest, TheDialogKeepsItsPosition)
{
    settings.setFormPosition(QStringLiteral("FormFTP"), QPoint(40, 30));
    QPoint shownAt;
    // Using the dialog as context, the shot runs inside showDialog's event loop. It records where
    // the dialog opened, moves it, and closes it with Back.
    QTimer::singleShot(0, &dialog(), [&] {
        shownAt = dialog().pos();
        dialog().move(60, 50);
        control<QPushButton>(QStringLiteral("bBack"))->click();
    });
    window->formFtp().showDialog();
    EXPECT_EQ(shownAt, QPoint(40, 30));
    // Closing must store the moved position under the same key it was read from.
    EXPECT_EQ(settings.formPosition(QStringLiteral("FormFTP")), QPoint(60, 50));
}

TEST_F(FormFtpTest, CommandButtonsShowAsTheOptionsSay)
{
    startServer();
    // An empty user command and a switched-off reboot option should hide the custom and reboot
    // buttons. isVisibleTo judges this relative to the dialog, which is not shown here.
    settings.setValue(SettingKey::UserTelnetCommand, QString());
    settings.setValue(SettingKey::ShowRebootOption, false);
    dialog().prepare();
    // The buttons take the same room whatever the options show, so that none moves.
    const QSize hidden = dialog().sizeHint();
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("bReload"))->isVisibleTo(&dialog()));
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("bReboot"))->isVisibleTo(&dialog()));
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("bCustomCmd"))->isVisibleTo(&dialog()));
    settings.setValue(SettingKey::UserTelnetCommand, QStringLiteral("init 4"));
    settings.setValue(SettingKey::ShowRebootOption, true);
    // prepare reads the options again, so both buttons appear. The equal size hints show that
    // hidden buttons kept their room.
    dialog().prepare();
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("bReboot"))->isVisibleTo(&dialog()));
    auto *custom = control<QPushButton>(QStringLiteral("bCustomCmd"));
    EXPECT_TRUE(custom->isVisibleTo(&dialog()));
    EXPECT_TRUE(custom->toolTip().contains(QStringLiteral("Currenty defined command:")));
    EXPECT_TRUE(custom->toolTip().contains(QStringLiteral("init 4")));
    EXPECT_EQ(dialog().sizeHint(), hidden);
}

// The window goes on while a Telnet session waits for a receiver that never
// answers, and the session ends by itself with the failure report.
TEST_F(FormFtpTest, ACustomCommandToASilentReceiverEndsByItself)
{
    startServer();
    StandInServer telnet;
    ASSERT_TRUE(telnet.start(StandInServer::telnetScript(), {QStringLiteral("--mode"), QStringLiteral("silent")}));
    useCommandServers(&telnet, nullptr);
    settings.setValue(SettingKey::UserTelnetCommand, QStringLiteral("init 4"));
    dialog().prepare();
    // The session timeouts are shortened so the silent session gives up well within
    // waitForCommand's 15 s limit.
    dialog().receiverCommands().telnet().setTimeouts(1000, 100);
    control<QPushButton>(QStringLiteral("bCustomCmd"))->click();
    // The command runs asynchronously: the click returns at once while Back stays disabled.
    EXPECT_TRUE(dialog().isCommandRunning());
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("bBack"))->isEnabled());
    // More than ten 20 ms ticks during the wait show the window kept handling events.
    EXPECT_GT(waitForCommand(), 10);
    EXPECT_FALSE(dialog().isCommandRunning());
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("bBack"))->isEnabled());
    EXPECT_TRUE(told(QStringLiteral("Error sending user command.")));
    EXPECT_TRUE(pane().contains(QStringLiteral("Error sending user command.")));
}

// A receiver that talks a lot leaves its newest lines in the pane.
TEST_F(FormFtpTest, TheLogPaneKeepsItsNewestLines)
{
    startServer();
    StandInServer telnet;
    ASSERT_TRUE(telnet.start(StandInServer::telnetScript(), {QStringLiteral("--mode"), QStringLiteral("chatty")}));
    useCommandServers(&telnet, nullptr);
    settings.setValue(SettingKey::UserTelnetCommand, QStringLiteral("ls"));
    dialog().prepare();
    dialog().receiverCommands().telnet().setTimeouts(5000, 100);
    control<QPushButton>(QStringLiteral("bCustomCmd"))->click();
    waitForCommand();
    const QStringList shown = pane().split(u'\n');
    EXPECT_EQ(shown.size(), FormFtp::MaxPaneLines);
    EXPECT_EQ(shown.last(), QStringLiteral("User command sent."));
    EXPECT_TRUE(shown.contains(QStringLiteral("line 05999")));
    EXPECT_FALSE(shown.contains(QStringLiteral("line 00000")));
}

// Every step of a session is in the log pane and the program log, the
// password in neither, not even where the receiver echoes it.
TEST_F(FormFtpTest, RebootAndReloadThroughTelnetKeepThePasswordOutOfTheLog)
{
    startServer();
    StandInServer telnet;
    ASSERT_TRUE(telnet.start(StandInServer::telnetScript(), {QStringLiteral("--mode"), QStringLiteral("echo")}));
    useCommandServers(&telnet, nullptr);
    settings.setValue(SettingKey::ShowRebootOption, true);
    // With this option the reload also goes through Telnet instead of the web interface.
    settings.setValue(SettingKey::ReloadEnigma2ThroughTelnet, true);
    dialog().prepare();
    dialog().receiverCommands().telnet().setTimeouts(5000, 100);
    // A reboot is asked for first; No sends nothing.
    ui.queueAnswer(Ui::Answer::No);
    control<QPushButton>(QStringLiteral("bReboot"))->click();
    EXPECT_FALSE(dialog().isCommandRunning());
    EXPECT_TRUE(told(QStringLiteral("Reboot the Dreambox at 127.0.0.1 now?")));
    ui.queueAnswer(Ui::Answer::Yes);
    control<QPushButton>(QStringLiteral("bReboot"))->click();
    // Each session has to end before the next button is pressed.
    waitForCommand();
    control<QPushButton>(QStringLiteral("bReload"))->click();
    waitForCommand();
    QStringList lines;
    for (const QString &line : telnet.record()) {
        if (line.startsWith(QLatin1String("LINE ")))
            lines.append(line.mid(5));
    }
    // Each of the two sessions logs in with user and password, then sends its one command: first
    // reboot, then the reload's killall.
    EXPECT_EQ(lines,
        (QStringList {FtpServer::User, FtpServer::Password, QStringLiteral("reboot"), FtpServer::User,
            FtpServer::Password, QStringLiteral("killall -9 enigma2")}));
    // The pane shows the password step masked.
    EXPECT_TRUE(pane().contains(QStringLiteral("Sending password ********\n")));
    EXPECT_TRUE(pane().contains(QStringLiteral("User command sent.")));
    EXPECT_FALSE(pane().contains(FtpServer::Password));
    for (const LogEntry &entry : log.entries())
        EXPECT_FALSE(entry.text.contains(FtpServer::Password));
    // Only the two questions before the reboots.
    EXPECT_EQ(ui.messages().size(), 2U);
    EXPECT_EQ(ui.count(ScriptedUi::Kind::Confirm), 2);
}

// With the program's own dialogs, a transfer the server lets hang: the
// window keeps answering, the log pane fills as the transfer goes, and
// Cancel leaves both sides as they were.
struct HangingTransfer
{
    // Object name of the button that starts the transfer. It also names the instantiated test.
    const char *button;
    // Where the set to send is, or the empty directory to receive into.
    bool fromSetDirectory;
    // Text that must appear both in the one message box and in the pane.
    const char *failure;
};

class FormFtpCancelTest : public FormFtpTest, public ::testing::WithParamInterface<HangingTransfer>
{
};

TEST_P(FormFtpCancelTest, CancelLeavesBothSidesAsTheyWere)
{
    // The server is started with --stall-on-retr so the transfer hangs.
    startServer({QStringLiteral("--stall-on-retr")});
    // With result messages off, the only box the timer should meet is the failure report.
    settings.setValue(SettingKey::ShowResultMessages, false);
    window->close();
    // The window is built again without the scripted UI, so real message boxes and the wait dialog
    // appear.
    window = std::make_unique<FormMain>(settings, log, messages);
    window->show();
    ASSERT_TRUE(window->openDirectory(setDir.path()));
    // An extra empty file in localDir must survive a cancelled receive. contents(directory)
    // includes it when the receive case compares the folder.
    ASSERT_TRUE(QFile(QDir(localDir.path()).filePath(QStringLiteral("keep.txt"))).open(QIODevice::WriteOnly));
    const QString directory = GetParam().fromSetDirectory ? setDir.path() : localDir.path();
    const QMap<QString, QByteArray> local = contents(directory);
    const QMap<QString, QByteArray> remote = contents(remoteDir.path());

    dialog().prepare();
    dialog().setLocalDirectory(directory);
    int ticks = 0;
    int ticksWithLog = 0;
    QStringList boxes;
    QTimer timer;
    // Every 20 ms the timer accepts any message box and records its text. While the wait dialog is
    // up and the pane has text, it counts ticks and presses Cancel on the tenth.
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        ++ticks;
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes.append(box->text());
            box->accept();
        } else if (modal && modal->objectName() == QStringLiteral("FormWait") && !pane().isEmpty()
            && ++ticksWithLog == 10) {
            modal->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        }
    });
    timer.start(20);
    // The click blocks until the transfer has ended. The timer keeps firing in the nested event
    // loops meanwhile.
    control<QPushButton>(QString::fromLatin1(GetParam().button))->click();
    timer.stop();

    // At least ten ticks with log text show the pane filled while the transfer hung. More ticks in
    // total show the window also answered outside those ticks.
    EXPECT_GE(ticksWithLog, 10);
    EXPECT_GT(ticks, ticksWithLog);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().contains(QString::fromLatin1(GetParam().failure)));
    EXPECT_TRUE(pane().contains(QString::fromLatin1(GetParam().failure))) << pane().toStdString();
    EXPECT_EQ(contents(directory), local);
    EXPECT_EQ(contents(remoteDir.path()), remote);
    EXPECT_EQ(window->fileSet().info().directory, QDir::cleanPath(setDir.path()));
}

// Test names drop the leading "b" of the button: "bReceive" becomes Receive and "bSend" becomes
// Send.
INSTANTIATE_TEST_SUITE_P(Transfers, FormFtpCancelTest,
    ::testing::Values(HangingTransfer {"bReceive", false, "Cancelled; nothing was changed"},
        HangingTransfer {"bSend", true, "Cancelled; nothing was changed"}),
    [](const ::testing::TestParamInfo<HangingTransfer> &info) { return std::string(info.param.button + 1); });

} // namespace
} // namespace kestrow::test
