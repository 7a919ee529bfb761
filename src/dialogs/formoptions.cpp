/*
 * Builds the tabbed options dialog, loads it from Settings and writes it back on Save. showOptions
 * calls load before exec, so each showing starts from the stored values. save checks the profiles
 * and writes every field; it accepts the dialog unless ZAP was enabled without an address, in
 * which case the values are still written but the dialog stays open. Colour choices go out through
 * coloursChanged as soon as they are picked; the m_shown pair holds the last saved colours, and
 * done sends that pair again when the dialog closes without Save. Connection tests run through
 * ConnectionTester inside runTest, which disables the test buttons and sets m_testing so that a
 * close can cancel a test.
 */
#include "dialogs/formoptions.h"

#include "core/connectiontester.h"
#include "core/connectionvalues.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/setinfo.h"
#include "core/settings.h"
#include "core/ui.h"
#include "dialogs/formposition.h"
#include "dialogs/profilespage.h"
#include "lang/formtexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormOptions");
// The defaults are in the stored order, blue in the high byte and red in the low byte, as
// fromStored reads them.
constexpr int DefaultMainColour = 0xF9E9DB;
constexpr int DefaultSplitterColour = 0xF0CAA6;
// "ZAP Key" of the items Ctrl+Z, Spacebar and Double Click.
constexpr int ZapKeys[] = {26, 32, 0};

QColor fromStored(int bgr)
{
    // For example, 0xF9E9DB gives red 0xDB, green 0xE9 and blue 0xF9, because the low byte is red.
    return {bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF};
}

int toStored(const QColor &colour)
{
    // The inverse of fromStored; the alpha channel is not stored.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QPlainTextEdit *memo(const char *objectName, const QString &hint, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setToolTip(hint);
    return edit;
}

QPushButton *button(const char *objectName, const QString &caption, QWidget *parent)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(QString::fromLatin1(objectName));
    result->setAutoDefault(false);
    return result;
}

QStringList lines(const QPlainTextEdit *edit)
{
    // Splits on newlines only; an empty edit gives one empty string, and empty lines, trailing
    // ones included, are kept as empty entries.
    return edit->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

FormOptions::FormOptions(
    const Context &context, Settings &settings, FileSet &set, ConnectionTester &tester, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_settings(settings)
    , m_set(set)
    , m_tester(tester)
{
    setObjectName(FormName);
    setModal(true);
    buildLayout();
    FormTexts::translate(*this, m_context.messages());
}

QString FormOptions::msg(const QString &text, const QStringList &values) const
{
    return m_context.msg(text, values, FormName);
}

QCheckBox *FormOptions::checkBox(const char *objectName, const QString &caption, QWidget *parent)
{
    // The caption is translated here, so callers pass the untranslated text.
    auto *box = new QCheckBox(msg(caption), parent);
    box->setObjectName(QString::fromLatin1(objectName));
    return box;
}

void FormOptions::buildLayout()
{
    auto *top = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    // Profiles is the first tab, the one load always selects.
    m_profiles = new ProfilesPage(m_context, m_tabs);
    m_tabs->addTab(m_profiles, msg(QStringLiteral("Profiles")));
    m_tabs->addTab(buildGeneralPage(), msg(QStringLiteral("General")));
    m_tabs->addTab(buildMessagesPage(), msg(QStringLiteral("Messages")));
    // The doubled ampersand shows one literal "&" in the tab title instead of marking a shortcut.
    m_tabs->addTab(buildTelnetPage(), msg(QStringLiteral("FTP && Telnet")));
    m_tabs->addTab(buildColourPage(), msg(QStringLiteral("Color scheme")));
    m_tabs->addTab(buildAdvancedPage(), msg(QStringLiteral("Advanced")));
    top->addWidget(m_tabs, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_bSave = new QPushButton(msg(QStringLiteral("Save")), this);
    m_bSave->setObjectName(QStringLiteral("bSave"));
    m_bSave->setToolTip(msg(QStringLiteral("Save changes and go back to the main panel")));
    m_bSave->setDefault(true);
    m_bCancel = new QPushButton(msg(QStringLiteral("Cancel")), this);
    m_bCancel->setObjectName(QStringLiteral("bCancel"));
    m_bCancel->setToolTip(msg(QStringLiteral("Go back without saving any changes")));
    m_bCancel->setAutoDefault(false);
    buttons->addWidget(m_bSave);
    buttons->addWidget(m_bCancel);
    top->addLayout(buttons);

    connect(m_bSave, &QPushButton::clicked, this, &FormOptions::save);
    connect(m_bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // pathsReset from the Profiles page may change the command prompt field and mark the loaded
    // set as changed.
    connect(m_profiles, &ProfilesPage::pathsReset, this, &FormOptions::onPathsReset);
    connect(m_profiles->testConnectionButton(), &QPushButton::clicked, this, &FormOptions::testConnection);
    connect(m_profiles->testLoginButton(), &QPushButton::clicked, this, &FormOptions::testLogin);
    // Cancel asks the tester to stop; it is enabled only while runTest waits for a result.
    connect(m_profiles->cancelTestButton(), &QPushButton::clicked, this, [this] { m_tester.cancel(); });
}

QWidget *FormOptions::buildGeneralPage()
{
    auto *page = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(page);
    m_cbShowDetails = checkBox("cbShowDetails", QStringLiteral("Show all service details in the services list"), page);
    m_cbAutoload
        = checkBox("cbAutoload", QStringLiteral("Automatically load the last used file-set at program start"), page);
    m_cbSaveTVRadio
        = checkBox("cbSaveTVRadio", QStringLiteral("Save mainscreen All / TV / Radio / Data selection"), page);
    m_cbSortUseService = checkBox(
        "cbSortUseService", QStringLiteral("Always include the servicenames when sorting the serviceslist"), page);
    m_cbEnableZAP = checkBox("cbEnableZAP", QStringLiteral("Enable ZAP function on key:"), page);
    m_cbZAPKey = new QComboBox(page);
    m_cbZAPKey->setObjectName(QStringLiteral("cbZAPKey"));
    // The item order must match ZapKeys and the index mapping in load: 0 is Ctrl+Z, 1 is Spacebar
    // and 2 is Double Click. Only "Ctrl+Z" is left untranslated.
    m_cbZAPKey->addItems(
        {QStringLiteral("Ctrl+Z"), msg(QStringLiteral("Spacebar")), msg(QStringLiteral("Double Click"))});
    m_cbZAPNoErrorCheck
        = checkBox("cbZAPNoErrorCheck", QStringLiteral("Disable ZAP function return message error checking"), page);
    m_cbAutoCheckVersion = checkBox("cbAutoCheckVersion",
        QStringLiteral("Automaticaly check for a newer version of Kestrow at program start"), page);
    m_days = new QSpinBox(page);
    m_days->setObjectName(QStringLiteral("_SpinEdit1"));
    m_days->setRange(0, 31);
    m_cbHidePassword
        = checkBox("cbHidePassword", QStringLiteral("Hide password on options screen (replace with asterisks)"), page);
    auto *reset = button("bResetGeneral", msg(QStringLiteral("Reset all general options to defaults")), page);

    layout->addWidget(m_cbShowDetails);
    layout->addWidget(m_cbAutoload);
    layout->addWidget(m_cbSaveTVRadio);
    layout->addWidget(m_cbSortUseService);
    auto *zapRow = new QHBoxLayout;
    zapRow->addWidget(m_cbEnableZAP);
    zapRow->addWidget(m_cbZAPKey);
    zapRow->addStretch(1);
    layout->addLayout(zapRow);
    layout->addWidget(m_cbZAPNoErrorCheck);
    layout->addWidget(m_cbAutoCheckVersion);
    auto *daysRow = new QHBoxLayout;
    daysRow->addWidget(new QLabel(msg(QStringLiteral("Number of days between automatic checks")), page));
    daysRow->addWidget(m_days);
    daysRow->addStretch(1);
    layout->addLayout(daysRow);
    layout->addWidget(m_cbHidePassword);
    layout->addStretch(1);
    layout->addWidget(reset, 0, Qt::AlignLeft);
    connect(reset, &QPushButton::clicked, this, &FormOptions::resetGeneralOptions);
    return page;
}

QWidget *FormOptions::buildMessagesPage()
{
    auto *page = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(page);
    m_cbShowResult
        = checkBox("cbShowResult", QStringLiteral("Always show a message with the result of an action"), page);
    m_cbConfirmDelete
        = checkBox("cbConfirmDelete", QStringLiteral("Ask for confirmation before deleting something"), page);
    m_cbShowDetHint = checkBox("cbShowDetHint", QStringLiteral("Show detail info as hint in details list"), page);
    m_cbConfirmSort = checkBox(
        "cbConfirmSort", QStringLiteral("Ask for confirmation before sorting services within bouquets"), page);
    // The Messages page holds only check boxes, added in this order.
    for (QCheckBox *box : {m_cbShowResult, m_cbConfirmDelete, m_cbShowDetHint, m_cbConfirmSort})
        layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

QWidget *FormOptions::buildTelnetPage()
{
    auto *page = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(msg(QStringLiteral("User configurable telnet command for use from FTP panel")), page));
    m_eUserTelnetCmd = new QLineEdit(page);
    m_eUserTelnetCmd->setObjectName(QStringLiteral("eUserTelnetCmd"));
    layout->addWidget(m_eUserTelnetCmd);
    layout->addWidget(new QLabel(
        msg(QStringLiteral("Extra Dreambox command prompt (or part of) to check for in telnet sessions")), page));
    m_eDreamboxCmdPrompt = new QLineEdit(page);
    m_eDreamboxCmdPrompt->setObjectName(QStringLiteral("eDreamboxCmdPrompt"));
    layout->addWidget(m_eDreamboxCmdPrompt);
    m_cbQuickFTP = checkBox("cbQuickFTP", QStringLiteral("Enable Quick FTP buttons on mainscreen toolbar"), page);
    layout->addWidget(m_cbQuickFTP);
    // The button group makes the four follow-up radios exclusive.
    auto *followUp = new QButtonGroup(page);
    const auto radio = [&](const char *objectName, const QString &caption) {
        auto *button = new QRadioButton(msg(caption), page);
        button->setObjectName(QString::fromLatin1(objectName));
        followUp->addButton(button);
        layout->addWidget(button);
        return button;
    };
    m_rbReload = radio("rbReload", QStringLiteral("Issue Reload Settings Command"));
    m_rbReboot = radio("rbReboot", QStringLiteral("Issue Reboot Command"));
    m_rbCustomCmd = radio("rbCustomCmd", QStringLiteral("Issue custom Telnet Command"));
    m_rbNothing = radio("rbNothing", QStringLiteral("Do nothing"));
    m_cbReloadThroughTelnet = checkBox("cbReloadThroughTelnet",
        QStringLiteral("Reload Enigma 2 receivers through Telnet (restarts the receiver's program)"), page);
    layout->addWidget(m_cbReloadThroughTelnet);
    m_maxSetFile = new QSpinBox(page);
    m_maxSetFile->setObjectName(QStringLiteral("seMaxSetFileMiB"));
    // The size limit runs from 1 to 65536 MiB, so it can never be zero.
    m_maxSetFile->setRange(1, 65536);
    m_maxSetFile->setToolTip(msg(QStringLiteral("A file from the Dreambox larger than this is refused")));
    auto *maxSetFileRow = new QHBoxLayout;
    maxSetFileRow->addWidget(new QLabel(msg(QStringLiteral("Largest set file to receive (MiB)")), page));
    maxSetFileRow->addWidget(m_maxSetFile);
    maxSetFileRow->addStretch(1);
    layout->addLayout(maxSetFileRow);
    layout->addStretch(1);
    return page;
}

QWidget *FormOptions::buildColourPage()
{
    auto *page = new QWidget(m_tabs);
    auto *layout = new QGridLayout(page);
    // The colour buttons have no caption; showColours paints their face with the current colour.
    m_pMainColor = button("pMainColor", QString(), page);
    m_pSplitterColor = button("pSplitterColor", QString(), page);
    for (QPushButton *panel : {m_pMainColor, m_pSplitterColor})
        panel->setMinimumSize(80, 24);
    layout->addWidget(new QLabel(msg(QStringLiteral("Basic Color")), page), 0, 0);
    layout->addWidget(m_pMainColor, 0, 1);
    layout->addWidget(new QLabel(msg(QStringLiteral("Splitter Color")), page), 1, 0);
    layout->addWidget(m_pSplitterColor, 1, 1);
    auto *resetColours = button("bResetColors", msg(QStringLiteral("Reset to default colors")), page);
    auto *resetWidths
        = button("bResetWidths", msg(QStringLiteral("Reset width of mainscreen lists to defaults")), page);
    layout->addWidget(resetColours, 2, 0, 1, 2, Qt::AlignLeft);
    layout->addWidget(resetWidths, 3, 0, 1, 2, Qt::AlignLeft);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(2, 1);
    connect(m_pMainColor, &QPushButton::clicked, this, [this] { chooseColour(true); });
    connect(m_pSplitterColor, &QPushButton::clicked, this, [this] { chooseColour(false); });
    // A reset is previewed at once, like a picked colour; closing without Save still restores the
    // saved pair through done.
    connect(resetColours, &QPushButton::clicked, this, [this] {
        m_mainColour = DefaultMainColour;
        m_splitterColour = DefaultSplitterColour;
        showColours();
        emit coloursChanged(m_mainColour, m_splitterColour);
    });
    // The request is only forwarded as a signal; the dialog itself keeps no list widths.
    connect(resetWidths, &QPushButton::clicked, this, &FormOptions::listWidthsResetRequested);
    return page;
}

QWidget *FormOptions::buildAdvancedPage()
{
    auto *page = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(page);
    m_cbNewSatXMLBottom = checkBox(
        "cbNewSatXMLBottom", QStringLiteral("Add new transponders at bottom when updating SATELLITES.XML"), page);
    m_cbAllowDuplicates
        = checkBox("cbAllowDuplicates", QStringLiteral("Allow duplicate entries in (user) bouquets"), page);
    m_cbShowReboot = checkBox("cbShowReboot", QStringLiteral("Display \"Reboot Dreambox\" option on FTP screen"), page);
    m_cbAcceptVersion4 = checkBox("cbAcceptVersion4", QStringLiteral("Accept version 4 services files"), page);
    for (QCheckBox *box : {m_cbNewSatXMLBottom, m_cbAllowDuplicates, m_cbShowReboot, m_cbAcceptVersion4})
        layout->addWidget(box);

    auto *lists = new QHBoxLayout;
    auto *words = new QGroupBox(msg(QStringLiteral("Servicename Format Wordlist")), page);
    auto *wordsLayout = new QVBoxLayout(words);
    m_mWordList = memo("mWordList", msg(QStringLiteral("One word per line")), words);
    wordsLayout->addWidget(m_mWordList);
    lists->addWidget(words);
    // Each group's reset button refills only its own edit, with the default list captured by
    // value; nothing is stored until Save.
    const auto typeGroup = [&](const QString &title, const char *memoName, const QString &hint, const char *buttonName,
                               const QStringList &defaults) {
        auto *group = new QGroupBox(msg(title), page);
        auto *groupLayout = new QVBoxLayout(group);
        QPlainTextEdit *types = memo(memoName, msg(hint), group);
        auto *reset = button(buttonName, msg(QStringLiteral("Set to Defaults")), group);
        groupLayout->addWidget(types);
        groupLayout->addWidget(reset);
        connect(reset, &QPushButton::clicked, this,
            [types, defaults] { types->setPlainText(defaults.join(QLatin1Char('\n'))); });
        lists->addWidget(group);
        return types;
    };
    m_mTVTypes = typeGroup(QStringLiteral("TV service types"), "mTVTypes",
        QStringLiteral("One service type number per line (default: 1, 4, 17, 22, 24, 25, 27, 31, 134 and 195)"),
        "bTVTypesDefaults", SetInfo::defaultTvTypes());
    m_mRDTypes = typeGroup(QStringLiteral("Radio service types"), "mRDTypes",
        QStringLiteral("One service type number per line (default: 2 and 10)"), "bRDTypesDefaults",
        SetInfo::defaultRadioTypes());
    layout->addLayout(lists, 1);
    return page;
}

bool FormOptions::showOptions()
{
    load();
    // load runs before every exec, so edits from a showing that was closed without Save are
    // discarded.
    return exec() == QDialog::Accepted;
}

void FormOptions::load()
{
    setWindowTitle(msg(QStringLiteral("Kestrow Options")));
    FormPosition::restore(*this, m_settings, FormName);
    // The dialog always opens on the Profiles tab, whatever tab was last shown.
    m_tabs->setCurrentIndex(0);

    const Settings &s = m_settings;
    m_cbShowDetails->setChecked(s.boolValue(SettingKey::ShowServiceDetails));
    m_cbAutoload->setChecked(s.boolValue(SettingKey::AutoloadAtStart));
    m_cbSaveTVRadio->setChecked(s.boolValue(SettingKey::SaveTvAndRadioCheckbox));
    m_cbSortUseService->setChecked(s.boolValue(SettingKey::SortUseServicename));
    m_cbEnableZAP->setChecked(s.boolValue(SettingKey::EnableZapFunction));
    m_cbZAPNoErrorCheck->setChecked(s.boolValue(SettingKey::DisableZapErrorChecking));
    m_cbAutoCheckVersion->setChecked(s.boolValue(SettingKey::AutoCheckVersion));
    m_cbHidePassword->setChecked(s.boolValue(SettingKey::HidePassword));
    m_cbShowResult->setChecked(s.boolValue(SettingKey::ShowResultMessages));
    m_cbConfirmDelete->setChecked(s.boolValue(SettingKey::ConfirmBeforeDelete));
    m_cbShowDetHint->setChecked(s.boolValue(SettingKey::ShowDetailsHint));
    m_cbConfirmSort->setChecked(s.boolValue(SettingKey::ConfirmBeforeSort));
    m_cbNewSatXMLBottom->setChecked(s.boolValue(SettingKey::NewSatXmlBottom));
    m_cbAllowDuplicates->setChecked(s.boolValue(SettingKey::AllowDuplicates));
    m_cbShowReboot->setChecked(s.boolValue(SettingKey::ShowRebootOption));
    m_cbAcceptVersion4->setChecked(s.boolValue(SettingKey::AcceptServicesVersion4));
    m_days->setValue(s.intValue(SettingKey::AutoCheckDays));
    const int zapKey = s.intValue(SettingKey::ZapKey);
    // Any stored key other than 26 or 32 shows as Double Click, index 2. save maps the index back
    // through ZapKeys, so such a key is stored as 0 on the next save.
    m_cbZAPKey->setCurrentIndex(zapKey == 26 ? 0 : zapKey == 32 ? 1 : 2);
    // Password hiding follows the stored check box, before the profiles are filled into the page.
    m_profiles->setHidePassword(m_cbHidePassword->isChecked());
    m_profiles->setStorePasswordInSettings(s.boolValue(SettingKey::StorePasswordInSettings));
    m_mainColour = s.intValue(SettingKey::MainDisplayColor);
    m_splitterColour = s.intValue(SettingKey::MainSplitterColor);
    // The loaded colours are the pair that done sends again if the dialog closes without Save.
    m_shownMainColour = m_mainColour;
    m_shownSplitterColour = m_splitterColour;
    showColours();

    m_profiles->setPasswordsUnknown(s.keychainUnreachable());
    m_profiles->fill(s.profiles(), s.activeProfile());
    m_eUserTelnetCmd->setText(s.stringValue(SettingKey::UserTelnetCommand));
    m_eDreamboxCmdPrompt->setText(s.stringValue(SettingKey::DreamboxCommandPrompt));
    m_cbQuickFTP->setChecked(s.boolValue(SettingKey::QuickFtpEnabled));
    m_rbReload->setChecked(s.boolValue(SettingKey::QuickFtpReload));
    m_rbReboot->setChecked(s.boolValue(SettingKey::QuickFtpReboot));
    m_rbCustomCmd->setChecked(s.boolValue(SettingKey::QuickFtpCustomCommand));
    m_rbNothing->setChecked(s.boolValue(SettingKey::QuickFtpNothing));
    m_cbReloadThroughTelnet->setChecked(s.boolValue(SettingKey::ReloadEnigma2ThroughTelnet));
    m_maxSetFile->setValue(s.intValue(SettingKey::MaxSetFileMiB));
    m_mWordList->setPlainText(s.wordList().join(QLatin1Char('\n')));
    m_mTVTypes->setPlainText(s.stringListValue(SettingKey::TVTypes).join(QLatin1Char('\n')));
    m_mRDTypes->setPlainText(s.stringListValue(SettingKey::RDTypes).join(QLatin1Char('\n')));
    // Runs last, once the fields are filled; its notice appears at most once in this dialog
    // object's life, shared with tellPasswordsForTheRun.
    tellKeychainUnreachable();
}

void FormOptions::save()
{
    // The page's fields are stored into its profiles first, so that edited(), firstInvalidValue()
    // and profiles() all see what is typed.
    m_profiles->storeEdits();
    const ConnectionProfile active = m_profiles->edited();
    // Only a warning: the values are still saved below, and the dialog just stays open at the end.
    const bool zapWithoutAddress = m_cbEnableZAP->isChecked() && active.address.trimmed().isEmpty();
    if (zapWithoutAddress) {
        m_context.ui().error(msg(
            QStringLiteral("If you want to enable the ZAP function, you must enter the IP address of the Dreambox!")));
    }
    // A profile that cannot reach a receiver is not stored, not even in part.
    if (const std::optional<QString> problem = m_profiles->firstInvalidValue()) {
        // The Profiles tab is brought forward so the reported field is in sight; no setting has
        // been written at this point.
        m_tabs->setCurrentWidget(m_profiles);
        m_context.ui().error(*problem);
        return;
    }

    Settings &s = m_settings;
    s.setValue(SettingKey::MainDisplayColor, m_mainColour);
    s.setValue(SettingKey::MainSplitterColor, m_splitterColour);
    s.setValue(SettingKey::ShowServiceDetails, m_cbShowDetails->isChecked());
    s.setValue(SettingKey::ConfirmBeforeDelete, m_cbConfirmDelete->isChecked());
    s.setValue(SettingKey::ConfirmBeforeSort, m_cbConfirmSort->isChecked());
    s.setValue(SettingKey::ShowResultMessages, m_cbShowResult->isChecked());
    s.setValue(SettingKey::AutoloadAtStart, m_cbAutoload->isChecked());
    s.setValue(SettingKey::SaveTvAndRadioCheckbox, m_cbSaveTVRadio->isChecked());
    s.setValue(SettingKey::AllowDuplicates, m_cbAllowDuplicates->isChecked());
    s.setValue(SettingKey::ShowRebootOption, m_cbShowReboot->isChecked());
    s.setValue(SettingKey::SortUseServicename, m_cbSortUseService->isChecked());
    s.setValue(SettingKey::ShowDetailsHint, m_cbShowDetHint->isChecked());
    s.setValue(SettingKey::AutoCheckVersion, m_cbAutoCheckVersion->isChecked());
    s.setValue(SettingKey::AutoCheckDays, m_days->value());
    s.setValue(SettingKey::NewSatXmlBottom, m_cbNewSatXMLBottom->isChecked());
    s.setValue(SettingKey::EnableZapFunction, m_cbEnableZAP->isChecked());
    // The clamp turns an index of -1, the value of a combo box with nothing selected, into 0,
    // which is Ctrl+Z.
    s.setValue(SettingKey::ZapKey, ZapKeys[std::clamp(m_cbZAPKey->currentIndex(), 0, 2)]);
    s.setValue(SettingKey::DisableZapErrorChecking, m_cbZAPNoErrorCheck->isChecked());
    s.setValue(SettingKey::HidePassword, m_cbHidePassword->isChecked());
    s.setValue(SettingKey::AcceptServicesVersion4, m_cbAcceptVersion4->isChecked());
    // Before the passwords are written, so they go where the user chose.
    s.setValue(SettingKey::StorePasswordInSettings, m_profiles->storePasswordInSettings());
    // The page follows the saved hide choice at once, since the dialog may stay open.
    m_profiles->setHidePassword(m_cbHidePassword->isChecked());

    // All profiles are written before the active one.
    s.setProfiles(m_profiles->profiles());

    s.setActiveProfile(active);
    s.setValue(SettingKey::UserTelnetCommand, m_eUserTelnetCmd->text());
    s.setValue(SettingKey::DreamboxCommandPrompt, m_eDreamboxCmdPrompt->text());

    s.setValue(SettingKey::QuickFtpEnabled, m_cbQuickFTP->isChecked());
    s.setValue(SettingKey::QuickFtpReload, m_rbReload->isChecked());
    s.setValue(SettingKey::QuickFtpReboot, m_rbReboot->isChecked());
    s.setValue(SettingKey::QuickFtpCustomCommand, m_rbCustomCmd->isChecked());
    s.setValue(SettingKey::QuickFtpNothing, m_rbNothing->isChecked());
    s.setValue(SettingKey::ReloadEnigma2ThroughTelnet, m_cbReloadThroughTelnet->isChecked());
    s.setValue(SettingKey::MaxSetFileMiB, m_maxSetFile->value());

    // The word list is stored line by line as typed, without trimming.
    s.setWordList(lines(m_mWordList));

    // Each type list is trimmed line by line, shown back trimmed in its edit and stored; empty
    // lines are kept as they are.
    for (QPlainTextEdit *types : {m_mTVTypes, m_mRDTypes}) {
        QStringList trimmed = lines(types);
        for (QString &line : trimmed)
            line = line.trimmed();
        types->setPlainText(trimmed.join(QLatin1Char('\n')));
        s.setValue(types == m_mTVTypes ? SettingKey::TVTypes : SettingKey::RDTypes, trimmed);
    }

    // The saved colours become the pair that done keeps.
    m_shownMainColour = m_mainColour;
    m_shownSplitterColour = m_splitterColour;
    // saved is emitted before the dialog closes, and also when it stays open for the ZAP warning.
    emit saved();
    // May give the notice about passwords kept for this run only, now that they have been saved.
    tellPasswordsForTheRun();
    if (!zapWithoutAddress)
        accept();
}

void FormOptions::tellKeychainUnreachable()
{
    // Nothing is said when a notice has already been given or when the keychain can be reached.
    if (m_toldPasswordsForTheRun || !m_settings.keychainUnreachable())
        return;
    // A password equal to defaultPassword() counts as unknown; the notice appears only when the
    // active profile or some stored profile has such a password.
    const auto unknown = [](const ConnectionProfile &profile) { return profile.password == defaultPassword(); };
    const QList<ConnectionProfile> stored = m_settings.profiles();
    if (!unknown(m_settings.activeProfile()) && std::none_of(stored.cbegin(), stored.cend(), unknown))
        return;
    // Said when the dialog opens: the empty fields would otherwise pass for passwords that are gone.
    m_toldPasswordsForTheRun = true;
    m_context.ui().information(msg(QStringLiteral(
        "The keychain cannot be reached: the passwords kept in it cannot be read, so their fields are empty. A field "
        "left empty keeps its password as it is; passwords entered now are kept only until Kestrow ends.~Tick "
        "\"Store the password in the settings file\" to keep them in the settings file.")));
}

void FormOptions::tellPasswordsForTheRun()
{
    // Skipped when passwords are kept beyond the run, or when a notice was already given in this
    // dialog's life.
    if (m_toldPasswordsForTheRun || m_settings.passwordsPersistent())
        return;
    // Here a password differing from defaultPassword() counts as chosen; with none chosen there is
    // nothing to lose, so nothing is said.
    const auto chosen = [](const ConnectionProfile &profile) { return profile.password != defaultPassword(); };
    const QList<ConnectionProfile> &profiles = m_profiles->profiles();
    if (!chosen(m_profiles->edited()) && std::none_of(profiles.cbegin(), profiles.cend(), chosen))
        return;
    m_toldPasswordsForTheRun = true;
    m_context.ui().information(msg(QStringLiteral(
        "No keychain is available: the passwords are kept only until Kestrow ends.~Tick \"Store the password in the "
        "settings file\" to keep them in the settings file.")));
}

void FormOptions::resetGeneralOptions()
{
    // Some of these boxes sit on the Messages and Advanced pages; the day count, the text fields
    // and the type lists are left as they are. Nothing is stored until Save.
    for (QCheckBox *on :
        {m_cbShowDetails, m_cbConfirmDelete, m_cbConfirmSort, m_cbShowResult, m_cbSortUseService, m_cbShowDetHint})
        on->setChecked(true);
    for (QCheckBox *off : {m_cbAutoload, m_cbEnableZAP, m_cbZAPNoErrorCheck, m_cbSaveTVRadio, m_cbAllowDuplicates,
             m_cbShowReboot, m_cbAutoCheckVersion, m_cbNewSatXMLBottom, m_cbHidePassword})
        off->setChecked(false);
    m_cbZAPKey->setCurrentIndex(0);
}

void FormOptions::onPathsReset(const QString &prompt)
{
    // An empty prompt leaves the field as it is.
    if (!prompt.isEmpty())
        m_eDreamboxCmdPrompt->setText(prompt);
    // An Enigma 1 set keeps the remote paths in its own settings.
    if (m_set.info().version == 2 && !m_set.services().isEmpty())
        m_set.setState(FileSet::State::Changed);
}

void FormOptions::chooseColour(bool main)
{
    // The colour dialog starts from the current colour and returns an invalid colour on cancel,
    // which changes nothing.
    const QColor chosen = QColorDialog::getColor(fromStored(main ? m_mainColour : m_splitterColour), this);
    if (!chosen.isValid())
        return;
    if (main)
        setMainColour(toStored(chosen));
    else
        setSplitterColour(toStored(chosen));
}

void FormOptions::setMainColour(int bgr)
{
    // The new colour is sent out at once for the preview; done undoes it if the dialog closes
    // without Save.
    m_mainColour = bgr;
    showColours();
    emit coloursChanged(m_mainColour, m_splitterColour);
}

void FormOptions::setSplitterColour(int bgr)
{
    m_splitterColour = bgr;
    showColours();
    emit coloursChanged(m_mainColour, m_splitterColour);
}

void FormOptions::showColours()
{
    // The button face shows the colour through a style sheet, written as #rrggbb by QColor::name.
    m_pMainColor->setStyleSheet(QStringLiteral("background-color: %1").arg(fromStored(m_mainColour).name()));
    m_pSplitterColor->setStyleSheet(QStringLiteral("background-color: %1").arg(fromStored(m_splitterColour).name()));
}

template<typename Test>
auto FormOptions::runTest(Test test)
{
    // m_testing tells done to cancel a test that is still waiting; while a test waits, only the
    // Cancel button is enabled.
    m_testing = true;
    m_profiles->testConnectionButton()->setEnabled(false);
    m_profiles->testLoginButton()->setEnabled(false);
    m_profiles->cancelTestButton()->setEnabled(true);
    m_context.ui().setBusy(true);
    // Blocks here until the tester returns a result or the test is cancelled.
    const auto result = test();
    m_context.ui().setBusy(false);
    m_profiles->cancelTestButton()->setEnabled(false);
    m_profiles->testConnectionButton()->setEnabled(true);
    m_profiles->testLoginButton()->setEnabled(true);
    m_testing = false;
    return result;
}

void FormOptions::testConnection()
{
    // The address and port are read from the fields, so unsaved text is tested. They are checked
    // in order: both filled, then both valid.
    const QString address = m_profiles->edit(ProfilesPage::Field::Address)->text().trimmed();
    const QString port = m_profiles->edit(ProfilesPage::Field::HttpPort)->text().trimmed();
    if (address.isEmpty()) {
        m_context.ui().error(msg(QStringLiteral("You must first enter the Dreambox IP Address.")));
        return;
    }
    if (port.isEmpty()) {
        m_context.ui().error(msg(QStringLiteral("You must enter the Dreambox HTTP port (normally 80).")));
        return;
    }
    if (!connectionvalues::isValidAddress(address)) {
        m_context.ui().error(m_profiles->invalidMessage(ProfilesPage::Field::Address));
        return;
    }
    if (!connectionvalues::isValidPort(port)) {
        m_context.ui().error(m_profiles->invalidMessage(ProfilesPage::Field::HttpPort));
        return;
    }
    // A cancelled test ends silently; any result other than Connected counts as a failed
    // connection.
    const auto result = runTest([&] { return m_tester.testConnection(address, static_cast<quint16>(port.toUInt())); });
    if (result == ConnectionTester::Result::Cancelled)
        return;
    if (result == ConnectionTester::Result::Connected) {
        m_context.ui().information(
            msg(QStringLiteral("Successfully connected to the Dreambox on IP address % (port %)"), {address, port}));
    } else {
        m_context.ui().error(
            msg(QStringLiteral("Failed to connect to the Dreambox on IP address % (port %)"), {address, port}));
    }
}

void FormOptions::testLogin()
{
    // The login test uses the edited profile, with the address and the FTP port trimmed; the HTTP
    // port is not checked here.
    ConnectionProfile profile = m_profiles->edited();
    profile.address = profile.address.trimmed();
    profile.ftpPort = profile.ftpPort.trimmed();
    if (!connectionvalues::isValidAddress(profile.address)) {
        m_context.ui().error(m_profiles->invalidMessage(ProfilesPage::Field::Address));
        return;
    }
    if (!connectionvalues::isValidPort(profile.ftpPort)) {
        m_context.ui().error(m_profiles->invalidMessage(ProfilesPage::Field::FtpPort));
        return;
    }
    // A cancelled test ends silently; each of the other three results gets its own message.
    switch (runTest([&] { return m_tester.testFtpLogin(profile, profile.password); })) {
    case ConnectionTester::Result::Cancelled: return;
    case ConnectionTester::Result::ConnectFailed:
        m_context.ui().error(msg(QStringLiteral("Could not connect to the Dreambox on address %, port %.~~Check the IP "
                                                "address and the port number and try again."),
            {profile.address, profile.ftpPort}));
        return;
    case ConnectionTester::Result::LoginFailed:
        // The password is never shown, whatever the edit shows.
        m_context.ui().error(msg(QStringLiteral("Could not login to the Dreambox with username \"%\" and password "
                                                "\"%\".~~Check the username and password and try again."),
            {profile.username, PasswordMask}));
        return;
    case ConnectionTester::Result::Connected:
        m_context.ui().information(
            msg(QStringLiteral("Successfully connected to the Dreambox FTP server!~IP address, FTP "
                               "port number, username and password are correct.")));
        return;
    }
}

void FormOptions::done(int result)
{
    // Closing the dialog ends a test still waiting for an answer.
    if (m_testing)
        m_tester.cancel();
    // Any close other than Save undoes the colour preview by sending the saved pair again; nothing
    // is sent when the colours did not change.
    if (result != QDialog::Accepted
        && (m_mainColour != m_shownMainColour || m_splitterColour != m_shownSplitterColour)) {
        m_mainColour = m_shownMainColour;
        m_splitterColour = m_shownSplitterColour;
        emit coloursChanged(m_mainColour, m_splitterColour);
    }
    // The position is stored however the dialog closes.
    FormPosition::store(*this, m_settings, FormName);
    QDialog::done(result);
}

} // namespace kestrow
