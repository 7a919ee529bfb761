/*
 * Tests the version actions: the start-up question about automatic checks, the days between
 * checks, how automatic and manual results are shown, the buttons of the new-version dialog, and
 * the release notes shown after an install. A fixture wires in-memory settings, a program log and
 * a scripted UI into a context. It hands VersionActions a ScriptedCheck that only records each
 * fetch; the test then answers or fails that fetch by hand, so each result arrives at once through
 * the finished signal. Settings are read back afterwards, including the raw last-check key. A last
 * test drives the real window's menu actions against a refused address.
 */
#include "core/context.h"
#include "core/datafiles.h"
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "dialogs/formnewversion.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/versionactions.h"
#include "receiver/oledate.h"
#include "support/scriptedui.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace kestrow;
using namespace std::chrono_literals;

namespace {

using Kind = ScriptedUi::Kind;

// Texts parsed as a download would be: a header line, the version, note lines and an end marker.
// The line before the marker is not shown among the notes, as the dialog test shows for Newer.
const QString Newer = QStringLiteral("Kestrow Version Info\nv3.0.10\nFaster start\nNew dialog\nclosing\n---end---\n");
const QString Same = QStringLiteral("Kestrow Version Info\n3.0.2\nclosing\n---end---\n");
const QString MinorNewer = QStringLiteral("Kestrow Version Info\n3.1\nBig change\nclosing\n---end---\n");
// The last-check date is read and written under this raw key, so the tests reach it by name.
const QString LastDateName = QStringLiteral("AutoCheckLastDate");

// Records the fetches asked for; the test answers them.
class ScriptedCheck final : public VersionCheck
{
public:
    // Records the address and timeout and reports the fetch as started. Nothing is sent, so a
    // result comes only when the test calls answer or fail.
    bool fetch(const QUrl &url, std::chrono::milliseconds timeout) override
    {
        urls.append(url);
        timeouts.push_back(timeout);
        return true;
    }
    // Parses the text and emits finished with its status text and info, as a finished download
    // would.
    void answer(const QString &text)
    {
        const VersionInfo info = VersionInfo::parse(text);
        emit finished({info.statusText(), info});
    }
    // A failure carries only the error text and an empty info.
    void fail(const QString &error) { emit finished({error, {}}); }

    QList<QUrl> urls;
    std::vector<std::chrono::milliseconds> timeouts;
};

// Takes the URLs the desktop would open in the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices finds this slot by the name "open", so it must stay a slot under this name.
    void open(const QUrl &url) { opened.append(url); }
};

// The user's data directory lies in a directory of the test while it lives.
class DataHome
{
public:
    // Points XDG_DATA_HOME at the given directory, where the notes test then creates the user data
    // directory; the old value is kept for the destructor.
    explicit DataHome(const QString &path)
        : m_old(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(path));
    }
    ~DataHome() { qputenv("XDG_DATA_HOME", m_old); }
    // Copying is disabled so the variable is restored only once, by the single owner.
    DataHome(const DataHome &) = delete;
    DataHome &operator=(const DataHome &) = delete;

private:
    QByteArray m_old;
};

class VersionActionsTest : public testing::Test
{
protected:
    // The backend and secrets are declared before the settings, and the log, messages and UI
    // before the context, so both are built from members that already exist; the actions are
    // created last because they use both.
    VersionActionsTest()
        : m_settings(m_backend, m_secrets)
        , m_context(m_log, m_messages, m_ui)
    {
        m_actions = new VersionActions(m_context, m_settings, &m_window, &m_check);
    }

    // A start after the question was answered for the installed version.
    void answered(bool check, int days = 0)
    {
        // Storing the installed version as the one last asked about makes startUp skip the
        // question, as the first test shows for an equal version.
        m_settings.setValue(SettingKey::AutoCheckVersionLastVersionChecked, VersionActions::installedVersion());
        m_settings.setValue(SettingKey::AutoCheckVersion, check);
        m_settings.setValue(SettingKey::AutoCheckDays, days);
    }

    void lastCheckDaysAgo(int days)
    {
        // The date is stored as OLE date bytes, the given number of days before now.
        m_settings.setValue(LastDateName, OleDate::toBytes(QDateTime::currentDateTime().addDays(-days)));
    }

    [[nodiscard]] QStringList logTexts() const
    {
        QStringList texts;
        for (const LogEntry &entry : m_log.entries())
            texts.append(entry.text);
        return texts;
    }

    // The dialog belongs to the actions; widget() finds its children by object name, so these
    // tests depend on those names.
    [[nodiscard]] FormNewVersion &form() { return m_actions->form(); }
    template<typename T>
    [[nodiscard]] T *widget(const char *name)
    {
        return form().findChild<T *>(QString::fromLatin1(name));
    }

    MemorySettingsBackend m_backend;
    MemorySecretStore m_secrets;
    Settings m_settings;
    ProgramLog m_log;
    Messages m_messages;
    ScriptedUi m_ui;
    Context m_context;
    QWidget m_window;
    ScriptedCheck m_check;
    VersionActions *m_actions = nullptr;
};

TEST_F(VersionActionsTest, TheQuestionComesOncePerInstalledVersion)
{
    m_ui.queueAnswer(Ui::Answer::Yes);
    m_actions->startUp();
    ASSERT_EQ(m_ui.count(Kind::Confirm), 1);
    EXPECT_TRUE(m_ui.texts(Kind::Confirm)
                    .first()
                    .startsWith(QStringLiteral("Do you want Kestrow to check for a newer version on a regular base?")));
    EXPECT_TRUE(m_settings.boolValue(SettingKey::AutoCheckVersion));
    EXPECT_EQ(m_settings.stringValue(SettingKey::AutoCheckVersionLastVersionChecked), QStringLiteral("3.0.2"));
    // Answering also stores a days value, even though none was chosen.
    EXPECT_TRUE(m_backend.contains(QStringLiteral("AutoCheckDays")));
    // Never checked before: the check is due whatever the days.
    ASSERT_EQ(m_check.urls.size(), 1);
    EXPECT_EQ(m_check.urls.first(), QUrl(QStringLiteral("https://kestrow.varnell.org/kestrowversion.txt")));
    // An automatic check waits 4000 ms, half the 8000 ms of a manual one.
    EXPECT_EQ(m_check.timeouts.front(), 4000ms);
    m_check.answer(Same);

    // A later start of the same version asks nothing; nor does an older
    // version after a newer one ran (3.0.10 is not before 3.0.2).
    m_settings.setValue(SettingKey::AutoCheckVersionLastVersionChecked, QStringLiteral("3.0.10"));
    m_actions->startUp();
    EXPECT_EQ(m_ui.count(Kind::Confirm), 1);

    // The first start after an update asks again, even though it was answered.
    m_settings.setValue(SettingKey::AutoCheckVersionLastVersionChecked, QStringLiteral("3.0.1"));
    m_ui.queueAnswer(Ui::Answer::No);
    m_actions->startUp();
    EXPECT_EQ(m_ui.count(Kind::Confirm), 2);
    // The No answer is stored as automatic checks being off.
    EXPECT_FALSE(m_settings.boolValue(SettingKey::AutoCheckVersion));
    EXPECT_EQ(m_check.urls.size(), 2);
}

TEST_F(VersionActionsTest, TheAutomaticCheckWaitsTheDaysBetweenChecks)
{
    struct Case
    {
        int days;
        int daysAgo;
        bool checks;
    };
    // Three days with the last check two days ago is not due, but three days ago is, so the day
    // count is reached on the day itself; zero days checks at every start.
    for (const Case &c : {Case {3, 2, false}, Case {3, 3, true}, Case {0, 0, true}}) {
        answered(true, c.days);
        lastCheckDaysAgo(c.daysAgo);
        m_check.urls.clear();
        m_actions->startUp();
        EXPECT_EQ(m_check.urls.size(), c.checks ? 1 : 0) << c.days << " days, last " << c.daysAgo << " days ago";
    }
    answered(false);
    m_check.urls.clear();
    m_actions->startUp();
    // With checks turned off nothing is fetched, whatever the stored date.
    EXPECT_TRUE(m_check.urls.isEmpty());
}

TEST_F(VersionActionsTest, AnAutomaticCheckShowsOnlyANewerReleaseThatIsNotSkipped)
{
    const QString noNewer = QStringLiteral("There is no newer version of Kestrow available online");
    const QString skippedText
        = QStringLiteral("A newer version of Kestrow is available but the auto-check message is skipped");

    m_actions->check(VersionActions::Kind::Automatic);
    m_check.answer(Same);
    EXPECT_EQ(logTexts().last(), noNewer);
    EXPECT_FALSE(form().isVisible());
    // The date is stored even when nothing newer exists; a failed check leaves it unset.
    EXPECT_TRUE(m_settings.contains(LastDateName));

    // The skip is stored as a number and a version string together; 3010 goes with v3.0.10.
    m_settings.setValue(SettingKey::SkipNewVersion, 3010);
    m_settings.setValue(SettingKey::SkipNewVersionString, QStringLiteral("v3.0.10"));
    m_actions->check(VersionActions::Kind::Automatic);
    m_check.answer(Newer);
    EXPECT_EQ(logTexts().mid(logTexts().size() - 2),
        QStringList({QStringLiteral("A newer version of Kestrow is available online: v3.0.10"), skippedText}));
    EXPECT_FALSE(form().isVisible());

    // 3.1 comes after the skipped 3.0.10, though its number 31 is smaller.
    m_actions->check(VersionActions::Kind::Automatic);
    m_check.answer(MinorNewer);
    ASSERT_TRUE(form().isVisible());
    EXPECT_EQ(widget<QLabel>("_lNewVersion")->text(), QStringLiteral("3.1"));
    EXPECT_EQ(widget<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Big change"));
    // An automatic check that finds a newer release opens the dialog and shows no message box.
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(VersionActionsTest, AManualCheckAlwaysShowsTheDialog)
{
    lastCheckDaysAgo(1);
    m_actions->check(VersionActions::Kind::Manual);
    ASSERT_EQ(m_check.timeouts.size(), 1U);
    EXPECT_EQ(m_check.timeouts.front(), 8000ms);
    m_check.answer(Same);
    ASSERT_TRUE(form().isVisible());
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Kestrow New version info"));
    EXPECT_EQ(widget<QLabel>("_lCurVersion")->text(), QStringLiteral("3.0.2"));
    EXPECT_EQ(widget<QPlainTextEdit>("Memo1")->toPlainText(),
        QStringLiteral("You are already running the latest version of Kestrow."));
    // Skip is disabled when nothing newer is offered.
    EXPECT_FALSE(widget<QPushButton>("bSkipVersion")->isEnabled());
    // The previous-check line appears because a last date was stored one day ago.
    EXPECT_TRUE(widget<QLabel>("_lLastCheck")->text().startsWith(QStringLiteral("Previous check was done on ")));
    widget<QPushButton>("bBack")->click();
    EXPECT_FALSE(form().isVisible());

    // A skipped release is shown too, with the skip and the way to reset it.
    m_settings.setValue(SettingKey::SkipNewVersion, 3010);
    m_settings.setValue(SettingKey::SkipNewVersionString, QStringLiteral("v3.0.10"));
    m_actions->check(VersionActions::Kind::Manual);
    m_check.answer(Newer);
    ASSERT_TRUE(form().isVisible());
    EXPECT_EQ(
        widget<QLabel>("_lSkipVersionNr")->text(), QStringLiteral("Messages about new version v3.0.10 are skipped"));
    EXPECT_EQ(widget<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("Faster start\nNew dialog"));
    // Skip stays enabled even for the release that is already skipped.
    EXPECT_TRUE(widget<QPushButton>("bSkipVersion")->isEnabled());
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(VersionActionsTest, AFailedCheckIsShownOnlyWhenManualAndLeavesTheLastDate)
{
    const QString text = QStringLiteral("Unable to complete Kestrow Version Check (Host refused - try later)");
    m_actions->check(VersionActions::Kind::Automatic);
    // The CR LF inside the error becomes " - " in the logged text, and an automatic failure shows
    // no message.
    m_check.fail(QStringLiteral("Host refused\r\ntry later"));
    EXPECT_EQ(logTexts().last(), text);
    EXPECT_TRUE(m_ui.messages().empty());

    m_actions->check(VersionActions::Kind::Manual);
    // An answer with only the header and the end marker is invalid, and a manual check reports
    // that as information.
    m_check.answer(QStringLiteral("Kestrow Version Info\n---end---\n"));
    EXPECT_EQ(m_ui.texts(Kind::Information),
        QStringList {QStringLiteral("Unable to complete Kestrow Version Check (info invalid)")});
    // Neither check succeeded, so no last date was stored.
    EXPECT_FALSE(m_settings.contains(LastDateName));
    EXPECT_FALSE(form().isVisible());
}

TEST_F(VersionActionsTest, TheDialogStoresTheSkipTheDaysAndOpensTheDownloadPage)
{
    m_actions->check(VersionActions::Kind::Manual);
    m_check.answer(Newer);
    ASSERT_TRUE(form().isVisible());
    EXPECT_FALSE(widget<QPushButton>("bReset")->isEnabled());
    widget<QSpinBox>("_SpinEdit1")->setValue(7);
    // The spin box stores the days as soon as its value changes, with no button pressed.
    EXPECT_EQ(m_settings.intValue(SettingKey::AutoCheckDays), 7);
    // Skip stores the offered release as number and string and closes the dialog.
    widget<QPushButton>("bSkipVersion")->click();
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(m_settings.intValue(SettingKey::SkipNewVersion), 3010);
    EXPECT_EQ(m_settings.stringValue(SettingKey::SkipNewVersionString), QStringLiteral("v3.0.10"));

    m_actions->check(VersionActions::Kind::Manual);
    m_check.answer(Newer);
    // Reset is enabled only while a skip is stored.
    ASSERT_TRUE(widget<QPushButton>("bReset")->isEnabled());
    widget<QPushButton>("bReset")->click();
    EXPECT_EQ(m_settings.intValue(SettingKey::SkipNewVersion), 0);
    EXPECT_EQ(m_settings.stringValue(SettingKey::SkipNewVersionString), QString());
    EXPECT_EQ(widget<QLabel>("_lSkipVersionNr")->text(), QString());
    // Reset clears both settings and the label, then disables itself.
    EXPECT_FALSE(widget<QPushButton>("bReset")->isEnabled());

    UrlCatcher catcher;
    m_settings.setValue(SettingKey::DownloadPageAddress, QStringLiteral("https://127.0.0.1/download"));
    // The https handler sends the open to the catcher instead of a browser; it is unset right
    // after so nothing else is caught.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    widget<QPushButton>("bGotoDL")->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.opened, QList<QUrl> {QUrl(QStringLiteral("https://127.0.0.1/download"))});
    // Opening the download page also closes the dialog.
    EXPECT_FALSE(form().isVisible());
}

TEST_F(VersionActionsTest, TheReleaseNotesComeOnceAndAgainWhenTheFileChanges)
{
    QTemporaryDir data;
    // Declared after the temporary directory, so it is destroyed first and restores the variable
    // before the directory goes.
    const DataHome home(data.path());
    ASSERT_TRUE(QDir().mkpath(DataFiles::userDirectory()));
    const QString path = QDir(DataFiles::userDirectory()).filePath(VersionActions::fileName());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Kestrow Version Info\n3.0.2\n<b>Fixed</b>\n---end---\n");
    file.close();
    // A fixed modification time makes the fingerprint the same on every run; the fingerprint
    // follows this time, as the change below shows.
    const QDateTime written(QDate(2026, 12, 14), QTime(12, 34, 56));
    {
        QFile touch(path);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touch.setFileTime(written, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(VersionActions::fingerprint(path), 1569612892);
    // The check question and any fetch are turned off, so the only question asked is the one about
    // the notes.
    answered(false);
    // The key that holds the stored fingerprint for the installed version.
    const QString name = QStringLiteral("First time 3.0.2");

    // Yes keeps them coming; No stores the file's fingerprint.
    m_ui.queueAnswer(Ui::Answer::Yes);
    m_actions->startUp();
    ASSERT_EQ(m_ui.count(Kind::Confirm), 1);
    EXPECT_TRUE(m_ui.texts(Kind::Confirm).first().contains(QStringLiteral("<b>Fixed</b>")));
    EXPECT_FALSE(m_settings.contains(name));
    m_ui.queueAnswer(Ui::Answer::No);
    m_actions->startUp();
    EXPECT_EQ(m_settings.value(name, QVariant()).toInt(), 1569612892);
    // The stored fingerprint matches the file, so this start asks nothing and the count stays at
    // 2.
    m_actions->startUp();
    EXPECT_EQ(m_ui.count(Kind::Confirm), 2);

    {
        QFile touch(path);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        // Moving the time by a day changes the fingerprint, so the next start asks again and
        // stores the new value.
        ASSERT_TRUE(touch.setFileTime(written.addDays(1), QFileDevice::FileModificationTime));
    }
    m_ui.queueAnswer(Ui::Answer::No);
    m_actions->startUp();
    EXPECT_EQ(m_ui.count(Kind::Confirm), 3);
    EXPECT_EQ(m_settings.value(name, QVariant()).toInt(), VersionActions::fingerprint(path));

    // From the menu, Yes asks to see them again at the next start.
    m_ui.queueAnswer(Ui::Answer::Yes);
    m_actions->readVersionNotes();
    // Yes from the menu removes the stored fingerprint.
    EXPECT_FALSE(m_settings.contains(name));

    ASSERT_TRUE(QFile::remove(path));
    m_actions->readVersionNotes();
    EXPECT_EQ(m_ui.count(Kind::Error), 1);
    // With the file gone the menu action reports an error naming the file.
    EXPECT_TRUE(m_ui.texts(Kind::Error).first().contains(QStringLiteral("\"kestrowversion.txt\" not found")));
}

TEST(VersionActionsInWindow, TheMenusStartTheCheckAndTheNotes)
{
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings(backend, secrets);
    // Refused before any connection is made.
    settings.setValue(SettingKey::VersionCheckAddress, QStringLiteral("http://127.0.0.1/kestrowversion.txt"));
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    FormMain window(settings, log, messages, &ui);
    const WindowActions &items = window.mainActions().items();
    for (QAction *action : {items.menu.checkForNewVersion, items.logo.checkForNewVersion}) {
        ui.clear();
        action->trigger();
        // Waits up to five seconds, because the result comes back through the event loop.
        EXPECT_TRUE(QTest::qWaitFor([&ui] { return ui.count(Kind::Information) == 1; }, 5000));
        EXPECT_TRUE(ui.texts(Kind::Information)
                        .first()
                        .startsWith(QStringLiteral("Unable to complete Kestrow Version Check (not an https address")));
    }
    ui.clear();
    items.logo.readVersionNotes->trigger();
    EXPECT_EQ(ui.count(Kind::Error), 1);
}

} // namespace

#include "versionactions_test.moc"
