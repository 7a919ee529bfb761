#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace kestrow {

class ConnectionTester;
class Context;
class FileSet;
class ProfilesPage;
class Settings;

// The options dialog: every user setting and the connection profiles.
// Showing it reads the settings; Save writes them and makes the profile on
// show the active connection; Cancel leaves them as they were. Passwords
// go through the settings to the SecretStore, never to the settings file
// unless the user ticks "Store the password in the settings file".
class FormOptions : public QDialog
{
    Q_OBJECT

public:
    FormOptions(
        const Context &context, Settings &settings, FileSet &set, ConnectionTester &tester, QWidget *parent = nullptr);

    // Fills every control from the settings and shows the dialog modally;
    // true when the settings were saved.
    bool showOptions();
    // Fills every control from the settings (done by showOptions()).
    void load();
    // The Save button: refuses a profile that cannot be used to connect,
    // else writes everything and tells the window.
    void save();

    void testConnection();
    void testLogin();
    // A colour chosen for a panel; the window shows it at once.
    void setMainColour(int bgr);
    void setSplitterColour(int bgr);

    [[nodiscard]] ProfilesPage &profilesPage() const { return *m_profiles; }

    void done(int result) override;

signals:
    // The window takes the saved settings: columns, Quick FTP buttons,
    // status bar, colours.
    void saved();
    // Colours, stored as 0x00BBGGRR, for the window to show at once.
    void coloursChanged(int display, int splitter);
    void listWidthsResetRequested();

private:
    void buildLayout();
    QWidget *buildGeneralPage();
    QWidget *buildMessagesPage();
    QWidget *buildTelnetPage();
    QWidget *buildColourPage();
    QWidget *buildAdvancedPage();
    QCheckBox *checkBox(const char *objectName, const QString &caption, QWidget *parent);
    void resetGeneralOptions();
    void onPathsReset(const QString &prompt);
    void chooseColour(bool main);
    void showColours();
    // Runs a test with the test buttons off and Cancel on; returns its result.
    template<typename Test>
    auto runTest(Test test);
    // Tells once in a run that passwords last only for the run.
    void tellPasswordsForTheRun();
    // Tells once in a run, when the dialog opens, that the keychain cannot be
    // reached and the passwords it keeps are not shown.
    void tellKeychainUnreachable();
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;

    const Context &m_context;
    Settings &m_settings;
    FileSet &m_set;
    ConnectionTester &m_tester;
    int m_mainColour = 0;
    int m_splitterColour = 0;
    int m_shownMainColour = 0;
    int m_shownSplitterColour = 0;
    bool m_testing = false;
    bool m_toldPasswordsForTheRun = false;

    QTabWidget *m_tabs = nullptr;
    ProfilesPage *m_profiles = nullptr;
    QCheckBox *m_cbShowDetails = nullptr;
    QCheckBox *m_cbAutoload = nullptr;
    QCheckBox *m_cbSaveTVRadio = nullptr;
    QCheckBox *m_cbSortUseService = nullptr;
    QCheckBox *m_cbEnableZAP = nullptr;
    QComboBox *m_cbZAPKey = nullptr;
    QCheckBox *m_cbZAPNoErrorCheck = nullptr;
    QCheckBox *m_cbAutoCheckVersion = nullptr;
    QSpinBox *m_days = nullptr;
    QCheckBox *m_cbHidePassword = nullptr;
    QCheckBox *m_cbShowResult = nullptr;
    QCheckBox *m_cbConfirmDelete = nullptr;
    QCheckBox *m_cbShowDetHint = nullptr;
    QCheckBox *m_cbConfirmSort = nullptr;
    QLineEdit *m_eUserTelnetCmd = nullptr;
    QLineEdit *m_eDreamboxCmdPrompt = nullptr;
    QCheckBox *m_cbQuickFTP = nullptr;
    QRadioButton *m_rbReload = nullptr;
    QRadioButton *m_rbReboot = nullptr;
    QRadioButton *m_rbCustomCmd = nullptr;
    QRadioButton *m_rbNothing = nullptr;
    QCheckBox *m_cbReloadThroughTelnet = nullptr;
    QSpinBox *m_maxSetFile = nullptr;
    QPushButton *m_pMainColor = nullptr;
    QPushButton *m_pSplitterColor = nullptr;
    QCheckBox *m_cbNewSatXMLBottom = nullptr;
    QCheckBox *m_cbAllowDuplicates = nullptr;
    QCheckBox *m_cbShowReboot = nullptr;
    QCheckBox *m_cbAcceptVersion4 = nullptr;
    QPlainTextEdit *m_mWordList = nullptr;
    QPlainTextEdit *m_mTVTypes = nullptr;
    QPlainTextEdit *m_mRDTypes = nullptr;
    QPushButton *m_bSave = nullptr;
    QPushButton *m_bCancel = nullptr;
};

} // namespace kestrow
