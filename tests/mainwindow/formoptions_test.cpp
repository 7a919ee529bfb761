/*
 * Drives the Options dialog of the main window without showing it modally. It covers Save and
 * Cancel, the default buttons, connection profiles, field checks, where passwords are stored, and
 * the connection tests. Each test seeds a real settings file in a temporary directory and wraps it
 * in `RecordingBackend`, which logs every name written or removed. `MemorySecretStore` stands in
 * for the keychain; it can be non-persistent, fail its writes or be unreachable. `ScriptedUi`
 * collects every message the window gives, and the controls are reached by object name.
 */
#include "ftpserver.h"

#include "core/connectionprofile.h"
#include "core/memorysecretstore.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/qsettingsbackend.h"
#include "core/settings.h"
#include "dialogs/formoptions.h"
#include "dialogs/profilespage.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "support/scriptedui.h"
#include "support/testset.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kestrow;

namespace {

using Kind = ScriptedUi::Kind;
using Field = ProfilesPage::Field;

// The settings file of the run, with the names written to it in order.
class RecordingBackend final : public SettingsBackend
{
public:
    // Passes every call to a `QSettingsBackend` on the file and logs writes and removals in
    // `written`, so the order of a save can be checked.
    explicit RecordingBackend(const QString &iniFile)
        : m_file(iniFile)
    { }

    [[nodiscard]] std::optional<QVariant> value(const QString &name) const override { return m_file.value(name); }
    void setValue(const QString &name, const QVariant &value) override
    {
        written.append(name);
        m_file.setValue(name, value);
    }
    void remove(const QString &name) override
    {
        // A removal is logged as its name with a leading `-`, which keeps it apart from a write of
        // the same name.
        written.append(QStringLiteral("-") + name);
        m_file.remove(name);
    }
    [[nodiscard]] QStringList allNames() const override { return m_file.allNames(); }
    // Not part of the `SettingsBackend` interface; tests call it to flush the file before reading
    // it as text.
    [[nodiscard]] bool sync() { return m_file.sync(); }

    QStringList written;

private:
    QSettingsBackend m_file;
};

// Holds one window and everything it depends on. `window` is declared last, so it is destroyed
// first.
class FormOptionsTest : public ::testing::Test
{
protected:
    // The window on a settings file holding these values, with a keychain
    // or, when not persistent, a store for the run only.
    void start(bool persistentStore, const QList<std::pair<QString, QVariant>> &stored = {}, bool locked = false)
    {
        {
            // The seeding backend lives in its own scope, so the file is synced and released
            // before `RecordingBackend` opens it.
            QSettingsBackend seed(iniPath());
            for (const auto &[name, value] : stored)
                seed.setValue(name, value);
            ASSERT_TRUE(seed.sync());
        }
        backend = std::make_unique<RecordingBackend>(iniPath());
        secrets = std::make_unique<MemorySecretStore>(persistentStore);
        // When `locked` is set, keychain writes fail from the start, as with a locked keychain.
        secrets->setFailWrites(locked);
        startWindow();
    }

    // Kept apart from `start` so a test can destroy the window and build a new one on the same
    // file and store, like a second run of the program.
    void startWindow()
    {
        settings = std::make_unique<Settings>(*backend, *secrets);
        window = std::make_unique<FormMain>(*settings, log, messages, &ui);
    }

    void TearDown() override
    {
        // Messages a test did not look at are faults of their own.
        window.reset();
    }

    [[nodiscard]] QString iniPath() const { return dir.filePath(QStringLiteral("Kestrow.ini")); }
    // Syncs first, so the text read includes everything written so far.
    [[nodiscard]] QString iniText()
    {
        EXPECT_TRUE(backend->sync());
        QFile file(iniPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
    // Every stored setting except the dialog's own position keys, as strings, for before/after
    // comparisons.
    [[nodiscard]] QHash<QString, QString> storedValues() const
    {
        QHash<QString, QString> values;
        for (const QString &name : backend->allNames()) {
            // Where the dialog was is no setting.
            if (!name.startsWith(QStringLiteral("FormOptions.")))
                values.insert(name, backend->value(name)->toString());
        }
        return values;
    }

    // The dialog as showing it fills it.
    FormOptions &options()
    {
        FormOptions &form = window->formOptions();
        // `load()` fills the controls from the settings as showing the dialog would, without
        // starting its modal loop.
        form.load();
        return form;
    }
    ProfilesPage &page() { return window->formOptions().profilesPage(); }
    template<typename Widget = QLineEdit>
    Widget *control(const char *name)
    {
        // A missing control fails the current test with its name, but null is still returned; the
        // next use of that pointer ends the test.
        Widget *widget = window->formOptions().findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void type(const char *name, const QString &text) { control(name)->setText(text); }
    void click(const char *name) { control<QPushButton>(name)->click(); }
    [[nodiscard]] QStringList profileNames() const
    {
        QStringList names;
        // `page()` is non-const, hence the casts inside this const helper.
        for (int row = 0; row < const_cast<FormOptionsTest *>(this)->page().lvProfiles()->count(); ++row)
            names.append(const_cast<FormOptionsTest *>(this)->page().lvProfiles()->item(row)->text());
        return names;
    }
    [[nodiscard]] QString statusPanel(int panel) const
    {
        return window->findChild<QLabel *>(QStringLiteral("_sbPanel%1").arg(panel))->text();
    }
    // Three stored profiles, the second one active.
    static QList<std::pair<QString, QVariant>> threeProfiles()
    {
        QList<std::pair<QString, QVariant>> values
            = {{QStringLiteral("Profiles"), 3}, {QStringLiteral("Profiles Name"), QStringLiteral("Bedroom")},
                {QStringLiteral("Dreambox IP Address"), QStringLiteral("127.0.0.2")}};
        const char *names[] = {"Living room", "Bedroom", "Attic"};
        for (int i = 0; i < 3; ++i) {
            values.append({QStringLiteral("Profiles Name %1").arg(i), QString::fromLatin1(names[i])});
            values.append({QStringLiteral("Profiles IP Address %1").arg(i), QStringLiteral("127.0.0.%1").arg(i + 1)});
            values.append({QStringLiteral("Profiles FTP Port %1").arg(i), QStringLiteral("%1").arg(2100 + i)});
        }
        return values;
    }

    QTemporaryDir dir;
    std::unique_ptr<RecordingBackend> backend;
    std::unique_ptr<MemorySecretStore> secrets;
    std::unique_ptr<Settings> settings;
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    std::unique_ptr<FormMain> window;
};

// --- Save and Cancel -------------------------------------------------------

TEST_F(FormOptionsTest, SaveWritesTheValuesInTheirOrderAndTheWindowTakesThem)
{
    start(true);
    options();
    control<QCheckBox>("cbShowDetails")->setChecked(false);
    control<QCheckBox>("cbQuickFTP")->setChecked(true);
    control<QCheckBox>("cbReloadThroughTelnet")->setChecked(true);
    control<QComboBox>("cbZAPKey")->setCurrentIndex(1);
    type("eIP", QStringLiteral("dreambox.local"));
    type("eFTPPort", QStringLiteral("2121"));
    type("eProfilename", QStringLiteral("Living room"));
    control<QPlainTextEdit>("mTVTypes")->setPlainText(QStringLiteral(" 1 \n\n 25"));
    // The log is cleared so only the names the save writes are checked.
    backend->written.clear();
    click("bSave");

    EXPECT_TRUE(ui.texts(Kind::Error).isEmpty()) << ui.texts(Kind::Error).join(u'|').toStdString();
    const QStringList order = {QStringLiteral("MainDisplayColor"), QStringLiteral("MainSplitterColor"),
        QStringLiteral("ShowServiceDetails"), QStringLiteral("ConfirmBeforeDelete"),
        QStringLiteral("ConfirmBeforeSort"), QStringLiteral("ShowResultMessages"), QStringLiteral("AutoloadAtStart"),
        QStringLiteral("Save TV and Radio Checkbox"), QStringLiteral("AllowDuplicates"),
        QStringLiteral("Show Reboot Option"), QStringLiteral("SortUseServicename"), QStringLiteral("Show Details Hint"),
        QStringLiteral("AutoCheckVersion"), QStringLiteral("AutoCheckDays"), QStringLiteral("NewSatXMLBottom"),
        QStringLiteral("Enable ZAP function"), QStringLiteral("ZAP Key"), QStringLiteral("Disable ZAP Error Checking"),
        QStringLiteral("HidePassword"), QStringLiteral("Profiles Name 0"), QStringLiteral("Profiles"),
        QStringLiteral("Profiles Name"), QStringLiteral("Dreambox IP Address"),
        QStringLiteral("Dreambox FTP Port Number"), QStringLiteral("User Telnet Command"),
        QStringLiteral("Dreambox Command Prompt"), QStringLiteral("QuickFTP Enabled"),
        QStringLiteral("QuickFTP Nothing"), QStringLiteral("FormatWordsListCount"), QStringLiteral("TVTypes"),
        QStringLiteral("RDTypes")};
    // Each expected name must be found after the previous one. `indexOf` returns -1 for a missing
    // name, which fails `ASSERT_GT` just as an out-of-order name does.
    qsizetype at = -1;
    for (const QString &name : order) {
        const qsizetype next = backend->written.indexOf(name, at + 1);
        ASSERT_GT(next, at) << name.toStdString()
                            << " written out of order: " << backend->written.join(u',').toStdString();
        at = next;
    }

    EXPECT_FALSE(settings->boolValue(SettingKey::ShowServiceDetails));
    EXPECT_TRUE(settings->boolValue(SettingKey::ReloadEnigma2ThroughTelnet));
    // Index 1 of the ZAP key box is stored as 32.
    EXPECT_EQ(settings->intValue(SettingKey::ZapKey), 32);
    EXPECT_EQ(
        settings->stringListValue(SettingKey::TVTypes), (QStringList {QStringLiteral("1"), QStringLiteral("25")}));
    // The edited text was tidied on save: each line is trimmed, and blank lines stay in the edit
    // but are left out of the stored list.
    EXPECT_EQ(control<QPlainTextEdit>("mTVTypes")->toPlainText(), QStringLiteral("1\n\n25"));
    const ConnectionProfile active = settings->activeProfile();
    EXPECT_EQ(active.name, QStringLiteral("Living room"));
    EXPECT_EQ(active.address, QStringLiteral("dreambox.local"));
    EXPECT_EQ(settings->profile(0), active);
    EXPECT_EQ(window->formOptions().result(), QDialog::Accepted);

    // The window follows at once.
    auto *services = window->findChild<QTreeView *>(QStringLiteral("lvServ"));
    // With service details off, column 7 of the services list is hidden and column 6 stays
    // visible.
    EXPECT_TRUE(services->isColumnHidden(7));
    EXPECT_FALSE(services->isColumnHidden(6));
    EXPECT_TRUE(window->mainActions().items().toolBar.fastFtpDownload->isVisible());
    EXPECT_EQ(statusPanel(0), QStringLiteral("Profile: Living room"));
    // The status bar shows the new profile at once; the HTTP port is the untouched 80.
    EXPECT_EQ(statusPanel(1), QStringLiteral("IP Address: dreambox.local / FTP Port: 2121 / HTTP Port: 80"));
}

TEST_F(FormOptionsTest, CancelLeavesSettingsAndWindowAsTheyWere)
{
    start(true, threeProfiles());
    const QHash<QString, QString> before = storedValues();
    const QColor toolBarColour = window->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->palette().window().color();
    options();
    control<QCheckBox>("cbConfirmDelete")->setChecked(false);
    type("eIP", QStringLiteral("127.0.0.9"));
    click("bNewProfile");
    click("bDeleteProfile");
    // Sets the main colour from the dialog, which previews it on the toolbar at once. The stored
    // integer is read low byte first, so 0x0000FF shows as red.
    window->formOptions().setMainColour(0x0000FF);
    EXPECT_EQ(window->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->palette().window().color(), QColor(255, 0, 0));
    click("bCancel");

    // Cancel must not write anything, even after a new and a deleted profile and a changed
    // address.
    EXPECT_EQ(storedValues(), before);
    EXPECT_EQ(window->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->palette().window().color(), toolBarColour);
    // The next showing starts from the settings again.
    options();
    EXPECT_EQ(profileNames(),
        (QStringList {QStringLiteral("Living room"), QStringLiteral("Bedroom"), QStringLiteral("Attic")}));
    EXPECT_EQ(control("eIP")->text(), QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(control<QCheckBox>("cbConfirmDelete")->isChecked());
}

TEST_F(FormOptionsTest, ShowingReadsZapKeyWordsAndPathsAndSaveWritesThemBack)
{
    // The stored ZAP key 13 selects index 2 of the box; the word list is stored as a count
    // followed by numbered entries.
    start(true,
        {{QStringLiteral("ZAP Key"), 13}, {QStringLiteral("FormatWordsListCount"), 3},
            {QStringLiteral("FormatWordsList0"), QStringLiteral("RTL")},
            {QStringLiteral("FormatWordsList1"), QStringLiteral("ZDF")},
            {QStringLiteral("FormatWordsList2"), QStringLiteral("BBC")}});
    options();
    EXPECT_EQ(control<QComboBox>("cbZAPKey")->currentIndex(), 2);
    EXPECT_EQ(control<QPlainTextEdit>("mWordList")->toPlainText(), QStringLiteral("RTL\nZDF\nBBC"));
    // The blank middle line is dropped on save, so the count falls to 2 and `FormatWordsList2` is
    // removed.
    control<QPlainTextEdit>("mWordList")->setPlainText(QStringLiteral("RTL\n  \nBBC"));
    // The services path is trimmed and gets a leading and a trailing slash. The empty satellites
    // path falls back to `/var/etc/`.
    type("ePathServices", QStringLiteral(" etc/enigma2"));
    type("ePathSatellites", QString());
    click("bSave");

    // Saved from index 2, the ZAP key is stored as 0.
    EXPECT_EQ(settings->intValue(SettingKey::ZapKey), 0);
    EXPECT_EQ(settings->wordList(), (QStringList {QStringLiteral("RTL"), QStringLiteral("BBC")}));
    EXPECT_FALSE(backend->contains(QStringLiteral("FormatWordsList2")));
    EXPECT_EQ(settings->stringValue(SettingKey::PathServices), QStringLiteral("/etc/enigma2/"));
    EXPECT_EQ(settings->stringValue(SettingKey::PathSatellites), QStringLiteral("/var/etc/"));
    EXPECT_EQ(control("ePathServices")->text(), QStringLiteral("/etc/enigma2/"));
}

TEST_F(FormOptionsTest, ZapWithoutAnAddressIsToldAndTheDialogStaysOpen)
{
    start(true);
    options();
    control<QCheckBox>("cbEnableZAP")->setChecked(true);
    type("eIP", QString());
    click("bSave");
    const QStringList errors = ui.texts(Kind::Error);
    // Two errors come up, the first about the missing address. The dialog is not accepted and ZAP
    // stays off.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("If you want to enable the ZAP function")));
    EXPECT_NE(window->formOptions().result(), QDialog::Accepted);
    EXPECT_FALSE(settings->boolValue(SettingKey::EnableZapFunction));
}

TEST_F(FormOptionsTest, OptionsActionOpensTheDialogModally)
{
    start(true);
    const QAction *action = window->mainActions().items().toolBar.options;
    ASSERT_TRUE(action->isEnabled());
    bool shown = false;
    // Runs inside the dialog's modal loop: it checks that the dialog is the modal widget and
    // visible, then closes it with Cancel.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        shown = modal == &window->formOptions() && modal->isVisible();
        window->formOptions().findChild<QPushButton *>(QStringLiteral("bCancel"))->click();
    });
    window->mainActions().items().menu.options->trigger();
    EXPECT_TRUE(shown);
}

// --- Default buttons -------------------------------------------------------

TEST_F(FormOptionsTest, DefaultButtonsResetTheirOwnFieldsOnly)
{
    start(true);
    options();
    type("eIP", QStringLiteral("127.0.0.5"));
    type("eHTTPPort", QStringLiteral("8080"));
    type("eTelnetPort", QStringLiteral("2323"));
    type("ePassword", QStringLiteral("mine"));
    type("eUsername", QStringLiteral("admin"));
    control<QRadioButton>("rbActive")->setChecked(true);
    type("ePathServices", QStringLiteral("/mine/"));
    // TCP/IP reset restores the address, the ports, the user, the password and passive mode, and
    // leaves the typed services path alone.
    click("bResetTCPIP");
    EXPECT_EQ(page().edited().address, ConnectionProfile().address);
    EXPECT_EQ(page().edited().httpPort, QStringLiteral("80"));
    EXPECT_EQ(page().edited().telnetPort, QStringLiteral("23"));
    EXPECT_EQ(page().edited().username, QStringLiteral("root"));
    EXPECT_EQ(page().edited().password, QStringLiteral("pelmoxit"));
    EXPECT_TRUE(page().edited().passive);
    EXPECT_EQ(page().edited().pathServices, QStringLiteral("/mine/"));

    // For each path button, the three paths and the command prompt it must set.
    const struct
    {
        const char *button;
        const char *services;
        const char *userBouquets;
        const char *satellites;
        const char *prompt;
    } paths[] = {
        {"bPathVersion3", "/etc/enigma2/", "/etc/enigma2/", "/etc/tuxbox/", "~ #"},
        {"bPathCable", "/var/tuxbox/config/enigma/", "/var/tuxbox/config/enigma/cable/", "/var/etc/", "~ #"},
        {"bPathSatellite", "/var/tuxbox/config/enigma/", "/var/tuxbox/config/enigma/", "/var/etc/", "~ >"},
    };
    for (const auto &reset : paths) {
        click(reset.button);
        EXPECT_EQ(page().edited().pathServices, QString::fromLatin1(reset.services)) << reset.button;
        EXPECT_EQ(page().edited().pathUserBouquets, QString::fromLatin1(reset.userBouquets)) << reset.button;
        EXPECT_EQ(page().edited().pathSatellites, QString::fromLatin1(reset.satellites)) << reset.button;
        EXPECT_EQ(control("eDreamboxCmdPrompt")->text(), QString::fromLatin1(reset.prompt)) << reset.button;
    }

    // Both type lists are overwritten before the default buttons put their lists back.
    control<QPlainTextEdit>("mTVTypes")->setPlainText(QStringLiteral("7"));
    control<QPlainTextEdit>("mRDTypes")->setPlainText(QStringLiteral("7"));
    click("bTVTypesDefaults");
    click("bRDTypesDefaults");
    EXPECT_EQ(
        control<QPlainTextEdit>("mTVTypes")->toPlainText(), QStringLiteral("1\n4\n17\n22\n24\n25\n27\n31\n134\n195"));
    EXPECT_EQ(control<QPlainTextEdit>("mRDTypes")->toPlainText(), QStringLiteral("2\n10"));

    control<QCheckBox>("cbShowDetails")->setChecked(false);
    control<QCheckBox>("cbHidePassword")->setChecked(true);
    control<QCheckBox>("cbAllowDuplicates")->setChecked(true);
    control<QComboBox>("cbZAPKey")->setCurrentIndex(2);
    control<QSpinBox>("_SpinEdit1")->setValue(7);
    control<QCheckBox>("cbQuickFTP")->setChecked(true);
    // General reset restores the checkboxes and the ZAP key; the spin box and QuickFTP keep the
    // values set here.
    click("bResetGeneral");
    EXPECT_TRUE(control<QCheckBox>("cbShowDetails")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("cbHidePassword")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("cbAllowDuplicates")->isChecked());
    EXPECT_EQ(control<QComboBox>("cbZAPKey")->currentIndex(), 0);
    EXPECT_EQ(control<QSpinBox>("_SpinEdit1")->value(), 7);
    EXPECT_TRUE(control<QCheckBox>("cbQuickFTP")->isChecked());
}

TEST_F(FormOptionsTest, PathDefaultsChangeAnEnigma1SetWithServices)
{
    // The test needs the external corpus and is skipped without it.
    if (test::corpusDir().isEmpty())
        GTEST_SKIP() << "corpus not found";
    start(true);
    ASSERT_TRUE(window->openDirectory(QDir(test::corpusDir()).filePath(QStringLiteral("e1-djgueto-listadecanales"))));
    ASSERT_EQ(window->fileSet().info().version, 2);
    ASSERT_FALSE(window->fileSet().hasUnsavedChanges());
    options();
    click("bPathSatellite");
    // Resetting the paths changes this version-2 set, so it now has unsaved changes.
    EXPECT_TRUE(window->fileSet().hasUnsavedChanges());
    // Puts the state back so the window is destroyed with the set Loaded.
    window->fileSet().setState(FileSet::State::Loaded);
}

TEST_F(FormOptionsTest, ResetColoursAndListWidthsApplyToTheWindowAtOnce)
{
    // Stored as 0x0000FF, the main colour shows as red, as the first check confirms.
    start(true, {{QStringLiteral("MainDisplayColor"), 0x0000FF}});
    // Panes get their widths in a window on the screen.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto *toolBar = window->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    EXPECT_EQ(toolBar->palette().window().color(), QColor(255, 0, 0));
    auto *services = window->findChild<QTreeView *>(QStringLiteral("lvServ"));
    auto *details = window->findChild<QTreeView *>(QStringLiteral("lvDet"));
    services->setColumnWidth(0, 300);
    details->setColumnWidth(1, 90);
    // The second splitter pane is made narrow so its reset to 175 can be seen.
    window->findChild<QSplitter *>(QStringLiteral("Splitter2"))->setSizes({300, 60});
    options();
    click("bResetColors");
    // The default colour is 0xDB,0xE9,0xF9; saved as an integer, low byte first, that is 0xF9E9DB
    // = 16378331.
    EXPECT_EQ(toolBar->palette().window().color(), QColor(0xDB, 0xE9, 0xF9));
    click("bResetWidths");
    EXPECT_EQ(services->columnWidth(0), 100);
    EXPECT_EQ(services->columnWidth(7), 70);
    EXPECT_EQ(details->columnWidth(1), 40);
    EXPECT_EQ(window->findChild<QSplitter *>(QStringLiteral("Splitter2"))->sizes().value(1), 175);

    // Saved, the default colour stays; nothing else is reset.
    click("bSave");
    EXPECT_EQ(settings->intValue(SettingKey::MainDisplayColor), 16378331);
}

// --- Profiles --------------------------------------------------------------

TEST_F(FormOptionsTest, ProfilesAreAddedRenamedDeletedAndTheShownOneBecomesActive)
{
    start(true, threeProfiles());
    options();
    // The active profile is selected; the edits show the active connection.
    EXPECT_EQ(page().selectedRow(), 1);
    EXPECT_EQ(control("eIP")->text(), QStringLiteral("127.0.0.2"));

    // The typed user name goes into profile 1 when the selection moves, and the new profile starts
    // with the same value.
    type("eUsername", QStringLiteral("admin"));
    click("bNewProfile");
    EXPECT_EQ(profileNames().last(), QStringLiteral("New profile"));
    EXPECT_EQ(control("eProfilename")->text(), QStringLiteral("New profile"));
    EXPECT_EQ(control("eUsername")->text(), QStringLiteral("admin"));
    EXPECT_EQ(page().profiles().at(1).username, QStringLiteral("admin"));

    // Only one "New profile", whatever the case of its name.
    type("eProfilename", QStringLiteral("NEW PROFILE"));
    page().selectRow(0);
    EXPECT_EQ(profileNames().last(), QStringLiteral("NEW PROFILE"));
    click("bNewProfile");
    EXPECT_EQ(ui.texts(Kind::Error),
        QStringList {
            QStringLiteral("Can not add a new profile. A profile with the name \"New Profile\" already exists.")});
    EXPECT_EQ(profileNames().size(), 4);

    // Deleting the second renumbers the rest; the same row shows the next profile.
    page().selectRow(1);
    click("bDeleteProfile");
    EXPECT_EQ(profileNames(),
        (QStringList {QStringLiteral("Living room"), QStringLiteral("Attic"), QStringLiteral("NEW PROFILE")}));
    EXPECT_EQ(page().selectedRow(), 1);
    EXPECT_EQ(control("eIP")->text(), QStringLiteral("127.0.0.3"));
    type("eProfilename", QStringLiteral("Loft"));
    click("bSave");

    EXPECT_EQ(settings->profileCount(), 3);
    EXPECT_EQ(settings->profile(1).name, QStringLiteral("Loft"));
    // Loft keeps Attic's stored FTP port, and the former new profile, now at index 2, keeps the
    // user "admin".
    EXPECT_EQ(settings->profile(1).ftpPort, QStringLiteral("2102"));
    EXPECT_EQ(settings->profile(2).username, QStringLiteral("admin"));
    EXPECT_FALSE(backend->contains(QStringLiteral("Profiles Name 3")));
    // Saving makes the profile on show the active one; its old index-3 key is removed.
    EXPECT_EQ(settings->activeProfile(), settings->profile(1));
    EXPECT_EQ(statusPanel(0), QStringLiteral("Profile: Loft"));
}

// A name shows whole in the list up to a length of its own; a longer one is
// shortened in the list, and its tooltip tells it whole.
TEST_F(FormOptionsTest, ProfileNamesShowWholeInTheList)
{
    start(true, threeProfiles());
    options();
    QListWidget *list = page().lvProfiles();
    const QFontMetrics metrics = list->fontMetrics();
    const QString name = QStringLiteral("Vu+ Duo 4K, living room upstairs");
    // The name must fit within the length the list shows whole.
    ASSERT_LE(name.size(), ProfilesPage::MaxListedNameChars);
    type("eProfilename", name);
    page().selectRow(0);
    EXPECT_EQ(profileNames().at(1), name);
    // The list widens to fit the whole name plus both frame edges.
    EXPECT_GE(list->minimumWidth(), metrics.horizontalAdvance(name) + 2 * list->frameWidth());
    EXPECT_EQ(list->item(1)->toolTip(), name);

    const QString endless = name.repeated(5);
    type("eProfilename", endless);
    page().selectRow(1);
    // The list does not widen to fit a name five times as long; the tooltip still shows all of it.
    EXPECT_LT(list->minimumWidth(), metrics.horizontalAdvance(endless));
    EXPECT_EQ(list->item(0)->toolTip(), endless);
}

TEST_F(FormOptionsTest, AnActiveConnectionWithoutItsProfileChangesNoProfile)
{
    QList<std::pair<QString, QVariant>> stored = threeProfiles();
    // A later entry for the same key wins, so the active name becomes "Gone", which no profile
    // has.
    stored.append({QStringLiteral("Profiles Name"), QStringLiteral("Gone")});
    start(true, stored);
    options();
    // No row is selected, and the edits show the active connection alone.
    EXPECT_EQ(page().selectedRow(), -1);
    EXPECT_EQ(control("eProfilename")->text(), QStringLiteral("Gone"));
    type("eIP", QStringLiteral("127.0.0.7"));
    click("bSave");
    EXPECT_EQ(settings->activeProfile().address, QStringLiteral("127.0.0.7"));
    // Only the active connection took the new address; the three profiles keep theirs.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(settings->profile(i).address, QStringLiteral("127.0.0.%1").arg(i + 1));
}

TEST_F(FormOptionsTest, DeletingIsRefusedForTheLastProfile)
{
    start(true);
    options();
    // With a single profile, deleting is refused; with no row selected, the message asks for a
    // selection instead.
    click("bDeleteProfile");
    EXPECT_EQ(ui.texts(Kind::Error),
        QStringList {QStringLiteral("Delete not possible. There must always remain at least one profile.")});
    page().lvProfiles()->setCurrentItem(nullptr);
    click("bDeleteProfile");
    EXPECT_EQ(ui.texts(Kind::Error).last(), QStringLiteral("First select the profile you want to delete."));
}

TEST_F(FormOptionsTest, SwitchingTheActiveProfileFindsItWithoutRegardToCase)
{
    start(true, threeProfiles());
    // Lower-case "attic" finds Attic. The active connection takes the given spelling as its name,
    // with Attic's address and FTP port.
    EXPECT_TRUE(window->switchActiveProfile(QStringLiteral("attic")));
    const ConnectionProfile active = settings->activeProfile();
    EXPECT_EQ(active.name, QStringLiteral("attic"));
    EXPECT_EQ(active.address, QStringLiteral("127.0.0.3"));
    EXPECT_EQ(active.ftpPort, QStringLiteral("2102"));
    EXPECT_EQ(statusPanel(0), QStringLiteral("Profile: attic"));
    EXPECT_EQ(statusPanel(1), QStringLiteral("IP Address: 127.0.0.3 / FTP Port: 2102 / HTTP Port: 80"));

    // An unknown name returns false and leaves the active connection as it was.
    EXPECT_FALSE(window->switchActiveProfile(QStringLiteral("Cellar")));
    EXPECT_EQ(settings->activeProfile(), active);
}

// --- Validation ------------------------------------------------------------

TEST_F(FormOptionsTest, SaveRefusesAnAddressOrPortThatCannotBeUsed)
{
    // One bad value per case, and the field name the error must contain.
    struct Case
    {
        const char *field;
        const char *value;
        const char *named;
    } cases[] = {
        {"eIP", "root@dreambox", "IP address"},
        {"eIP", "dreambox/web", "IP address"},
        {"eIP", "dream box", "IP address"},
        {"eIP", "dreambox?x", "IP address"},
        {"eIP", "dreambox#x", "IP address"},
        {"eIP", "192.168.0", "IP address"},
        {"eIP", "192.168.0.256", "IP address"},
        {"eHTTPPort", "0", "HTTP Port"},
        {"eFTPPort", "65536", "FTP Port"},
        {"eFTPPort", "21a", "FTP Port"},
        {"eTelnetPort", "", "Telnet Port"},
    };
    start(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        // Each case starts with no messages and a dialog reloaded from settings, so only the value
        // typed in that case is wrong.
        ui.clear();
        options();
        type(c.field, QString::fromLatin1(c.value));
        backend->written.clear();
        click("bSave");
        // A refused Save writes nothing at all.
        EXPECT_TRUE(backend->written.isEmpty()) << backend->written.join(u',').toStdString();
        ASSERT_EQ(ui.texts(Kind::Error).size(), 1);
        EXPECT_TRUE(ui.texts(Kind::Error).first().contains(QString::fromLatin1(c.named)))
            << ui.texts(Kind::Error).first().toStdString();
        EXPECT_NE(window->formOptions().result(), QDialog::Accepted);
    }
    // Addresses and names that are fine.
    for (const char *address : {"192.168.0.100", "dreambox", "dm-7025.home.lan", "fe80::1"}) {
        ui.clear();
        options();
        type("eIP", QString::fromLatin1(address));
        click("bSave");
        EXPECT_TRUE(ui.texts(Kind::Error).isEmpty()) << address;
        EXPECT_EQ(settings->activeProfile().address, QString::fromLatin1(address));
    }
}

TEST_F(FormOptionsTest, AnInvalidProfileNotOnShowIsShownAndRefused)
{
    start(true, threeProfiles());
    options();
    page().selectRow(2);
    // Profile 2 gets an out-of-range port and is then left for row 0.
    type("eHTTPPort", QStringLiteral("99999"));
    page().selectRow(0);
    click("bSave");
    ASSERT_EQ(ui.texts(Kind::Error).size(), 1);
    // Save names the bad profile, shows it again and keeps its text, and nothing of it is stored.
    EXPECT_TRUE(ui.texts(Kind::Error).first().contains(QStringLiteral("\"Attic\"")));
    EXPECT_EQ(page().selectedRow(), 2);
    EXPECT_EQ(control("eHTTPPort")->text(), QStringLiteral("99999"));
    EXPECT_EQ(settings->profile(2).httpPort, QStringLiteral("80"));
}

TEST_F(FormOptionsTest, FieldChecksTellOnceAndKeepTheText)
{
    start(true);
    options();
    QLineEdit *port = control("eHTTPPort");
    port->clear();
    // A check runs when editing finishes; its error is given once and the text stays as typed.
    emit port->textEdited(QString());
    emit port->editingFinished();
    EXPECT_EQ(ui.texts(Kind::Error), QStringList {QStringLiteral("HTTP Port must be a numeric value (default is 80)")});
    EXPECT_TRUE(port->text().isEmpty());
    port->setText(QStringLiteral("70000"));
    // Editing alone gives no second error; the range error comes only when editing finishes.
    emit port->textEdited(port->text());
    EXPECT_EQ(ui.count(Kind::Error), 1);
    emit port->editingFinished();
    EXPECT_EQ(
        ui.texts(Kind::Error).last(), QStringLiteral("HTTP Port must be a number from 1 to 65535 (default is 80)"));
}

// --- Passwords -------------------------------------------------------------

TEST_F(FormOptionsTest, PasswordsGoToTheKeychainNeverIntoTheSettingsFile)
{
    start(true, threeProfiles());
    options();
    // Row 1 is shown first because it is active; moving to row 0 stores its password, then row 0's
    // own password is typed.
    type("ePassword", QStringLiteral("Shown-Pw-1"));
    page().selectRow(0);
    type("ePassword", QStringLiteral("Other-Pw-2"));
    click("bSave");

    const QString ini = iniText();
    EXPECT_FALSE(ini.contains(QStringLiteral("Shown-Pw-1")));
    EXPECT_FALSE(ini.contains(QStringLiteral("Other-Pw-2")));
    // No stored name may be a password name, whatever its value.
    for (const QString &name : backend->allNames())
        EXPECT_FALSE(Settings::isPasswordName(name)) << name.toStdString();
    EXPECT_EQ(secrets->readPassword(QStringLiteral("Profiles Password 1")), QStringLiteral("Shown-Pw-1"));
    EXPECT_EQ(secrets->readPassword(QStringLiteral("Profiles Password 0")), QStringLiteral("Other-Pw-2"));
    // Row 0 was on show at Save, so it became active and its password was also stored under the
    // active connection's name.
    EXPECT_EQ(secrets->readPassword(QStringLiteral("Dreambox Password")), QStringLiteral("Other-Pw-2"));
    EXPECT_EQ(ui.count(Kind::Information), 0);

    // The next run finds them in the keychain.
    window.reset();
    startWindow();
    options();
    EXPECT_EQ(control("ePassword")->text(), QStringLiteral("Other-Pw-2"));
    EXPECT_EQ(page().profiles().at(1).password, QStringLiteral("Shown-Pw-1"));
}

TEST_F(FormOptionsTest, AStoredPasswordMovesIntoTheKeychainAtTheFirstSave)
{
    // The last argument locks the keychain, so at start the passwords can only stay in the file.
    start(true,
        {{QStringLiteral("Profiles Name"), QStringLiteral("(Default)")},
            {QStringLiteral("Dreambox Password"), QStringLiteral("Old-Clear-Pw")}, {QStringLiteral("Profiles"), 1},
            {QStringLiteral("Profiles Name 0"), QStringLiteral("(Default)")},
            {QStringLiteral("Profiles Password 0"), QStringLiteral("Old-Clear-Pw")}},
        true);
    // The keychain was locked at start, so the password stayed where it was.
    ASSERT_TRUE(iniText().contains(QStringLiteral("Old-Clear-Pw")));
    // Unlocked again, the next Save can move the password and remove it from the file.
    secrets->setFailWrites(false);

    options();
    EXPECT_EQ(control("ePassword")->text(), QStringLiteral("Old-Clear-Pw"));
    click("bSave");
    EXPECT_FALSE(iniText().contains(QStringLiteral("Old-Clear-Pw")));
    EXPECT_EQ(secrets->readPassword(QStringLiteral("Dreambox Password")), QStringLiteral("Old-Clear-Pw"));
    EXPECT_EQ(secrets->readPassword(QStringLiteral("Profiles Password 0")), QStringLiteral("Old-Clear-Pw"));
}

TEST_F(FormOptionsTest, WithoutAKeychainThePasswordLastsForTheRunAndThatIsToldOnce)
{
    start(false);
    options();
    type("ePassword", QStringLiteral("Run-Pw-1"));
    click("bSave");
    // Without a persistent keychain, the first Save says once that passwords last for the run; a
    // second Save says nothing more.
    EXPECT_EQ(ui.count(Kind::Information), 1);
    EXPECT_TRUE(ui.texts(Kind::Information).first().contains(QStringLiteral("keychain")));
    EXPECT_FALSE(iniText().contains(QStringLiteral("Run-Pw-1")));
    EXPECT_EQ(settings->activeProfile().password, QStringLiteral("Run-Pw-1"));

    options();
    type("ePassword", QStringLiteral("Run-Pw-2"));
    click("bSave");
    EXPECT_EQ(ui.count(Kind::Information), 1);

    // Only the user's choice puts it into the settings file.
    options();
    // Only this checkbox writes the password into the settings file.
    control<QCheckBox>("cbStorePassword")->setChecked(true);
    click("bSave");
    EXPECT_TRUE(iniText().contains(QStringLiteral("Run-Pw-2")));
}

TEST_F(FormOptionsTest, AnUnreachableKeychainIsToldAtOnceAndItsPasswordsAreNotGuessed)
{
    start(true, threeProfiles());
    // Both names are stored while the keychain can still be reached, then the window is rebuilt
    // with the keychain unreachable.
    ASSERT_TRUE(secrets->writePassword(QStringLiteral("Profiles Password 1"), QStringLiteral("Kept-Pw")));
    ASSERT_TRUE(secrets->writePassword(QStringLiteral("Dreambox Password"), QStringLiteral("Kept-Pw")));
    window.reset();
    secrets->setUnreachable(true);
    startWindow();

    // Said when the dialog opens, not only at Save, and the default is not
    // shown in place of the password the keychain keeps.
    options();
    // The warning comes as soon as the dialog loads, and the password fields are left empty
    // instead of showing a default.
    ASSERT_EQ(ui.count(Kind::Information), 1);
    EXPECT_TRUE(ui.texts(Kind::Information).first().contains(QStringLiteral("keychain cannot be reached")));
    EXPECT_EQ(control("ePassword")->text(), QString());
    page().selectRow(0);
    EXPECT_EQ(control("ePassword")->text(), QString());

    // Fields left empty leave the passwords as they are; a typed one is used.
    type("ePassword", QStringLiteral("Typed-Pw"));
    click("bSave");
    EXPECT_EQ(ui.count(Kind::Information), 1);
    EXPECT_EQ(settings->activeProfile().password, QStringLiteral("Typed-Pw"));
    // Profile 1's field was left empty: its in-memory password is the default, that default is not
    // written to the file, and the keychain keeps the stored one.
    EXPECT_EQ(settings->profile(1).password, defaultPassword());
    EXPECT_FALSE(iniText().contains(QStringLiteral("pelmoxit")));
    secrets->setUnreachable(false);
    EXPECT_EQ(secrets->readPassword(QStringLiteral("Profiles Password 1")), QStringLiteral("Kept-Pw"));
}

TEST_F(FormOptionsTest, HidePasswordMasksTheEditOnceSaved)
{
    start(true, {{QStringLiteral("HidePassword"), 1}});
    options();
    // Stored as 1, HidePassword masks the edit; saving it off shows the text in the clear.
    EXPECT_EQ(control("ePassword")->echoMode(), QLineEdit::Password);
    control<QCheckBox>("cbHidePassword")->setChecked(false);
    click("bSave");
    EXPECT_EQ(control("ePassword")->echoMode(), QLineEdit::Normal);
}

// --- Connection tests ------------------------------------------------------

QString closedPort()
{
    // Asks the system for a free local port and frees it again, so a connect to that port is
    // expected to be refused.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(probe.serverPort());
    probe.close();
    return port;
}

TEST_F(FormOptionsTest, TestIpConnectionConnectsToTheAddressAndHttpPort)
{
    start(true);
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    options();
    type("eIP", QStringLiteral("127.0.0.1"));
    type("eHTTPPort", QString::number(server.serverPort()));
    // The test connects to the address and HTTP port typed in the edits; the listening server is
    // enough for success.
    click("bTestIP");
    EXPECT_EQ(ui.texts(Kind::Information),
        QStringList {QStringLiteral("Successfully connected to the Dreambox on IP address 127.0.0.1 (port %1)")
                         .arg(server.serverPort())});

    const QString refused = closedPort();
    type("eHTTPPort", refused);
    click("bTestIP");
    EXPECT_EQ(ui.texts(Kind::Error),
        QStringList {
            QStringLiteral("Failed to connect to the Dreambox on IP address 127.0.0.1 (port %1)").arg(refused)});

    // Nothing is tried without an address or a port.
    type("eHTTPPort", QString());
    click("bTestIP");
    EXPECT_EQ(ui.texts(Kind::Error).last(), QStringLiteral("You must enter the Dreambox HTTP port (normally 80)."));
    type("eIP", QString());
    click("bTestIP");
    EXPECT_EQ(ui.texts(Kind::Error).last(), QStringLiteral("You must first enter the Dreambox IP Address."));
}

TEST_F(FormOptionsTest, TestLoginLogsInAndNeverShowsThePassword)
{
    start(true);
    QTemporaryDir root;
    test::FtpServer server;
    ASSERT_TRUE(server.start(root.path()));
    options();
    type("eIP", QStringLiteral("127.0.0.1"));
    type("eFTPPort", QString::number(server.port()));
    type("eUsername", test::FtpServer::User);
    type("ePassword", test::FtpServer::Password);
    // The test logs in with the typed user and password against the local FTP server.
    click("bTestLogin");
    EXPECT_EQ(ui.texts(Kind::Information),
        QStringList {QStringLiteral("Successfully connected to the Dreambox FTP server!\rIP address, FTP port number, "
                                    "username and password are correct.")});
    EXPECT_TRUE(ui.texts(Kind::Error).isEmpty());

    type("ePassword", QStringLiteral("bad-pw"));
    click("bTestLogin");
    // A wrong password is reported with asterisks in place of the password.
    EXPECT_EQ(ui.texts(Kind::Error),
        QStringList {
            QStringLiteral("Could not login to the Dreambox with username \"root\" and password \"********\".\r\r"
                           "Check the username and password and try again.")});

    type("eFTPPort", closedPort());
    click("bTestLogin");
    EXPECT_TRUE(ui.texts(Kind::Error)
                    .last()
                    .startsWith(QStringLiteral("Could not connect to the Dreambox on address "
                                               "127.0.0.1, port ")));
    // Neither the messages nor the log may contain either password.
    EXPECT_FALSE(ui.texts(Kind::Error).join(u'|').contains(QStringLiteral("bad-pw")));
    EXPECT_FALSE(QString::fromUtf8(log.toText()).contains(QStringLiteral("-pw")));
    EXPECT_FALSE(QString::fromUtf8(log.toText()).contains(test::FtpServer::Password));
}

TEST_F(FormOptionsTest, ATestWaitingForAnAnswerCanBeCancelled)
{
    start(true);
    QTemporaryDir root;
    test::FtpServer silent;
    // With `--silent` the server never answers, so the login test waits until it is cancelled.
    ASSERT_TRUE(silent.start(root.path(), {QStringLiteral("--silent")}));
    options();
    type("eIP", QStringLiteral("127.0.0.1"));
    type("eFTPPort", QString::number(silent.port()));
    QPushButton *cancel = control<QPushButton>("bCancelTest");
    EXPECT_FALSE(cancel->isEnabled());
    bool enabledWhileTesting = false;
    // Fires while `click` below is still running: the test's wait loop processes timers. Cancel
    // must be enabled and Test Login disabled at that point.
    QTimer::singleShot(100, [&] {
        enabledWhileTesting = cancel->isEnabled() && !control<QPushButton>("bTestLogin")->isEnabled();
        cancel->click();
    });
    click("bTestLogin");
    EXPECT_TRUE(enabledWhileTesting);
    // A cancelled test gives no message, and Test Login is enabled again.
    EXPECT_TRUE(ui.texts(Kind::Error).isEmpty());
    EXPECT_TRUE(ui.texts(Kind::Information).isEmpty());
    EXPECT_TRUE(control<QPushButton>("bTestLogin")->isEnabled());
}

} // namespace
