#pragma once

#include "core/connectionprofile.h"

#include <QList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace kestrow {

class Context;

// The Profiles tab of the options dialog: the list of connection profiles
// and the edits of the one selected. The profiles live here until the
// dialog saves them; the edits go into a profile when it loses the
// selection, and a profile that gains it is loaded into the edits.
class ProfilesPage : public QWidget
{
    Q_OBJECT

public:
    // How many characters of a name the list shows before it shortens one.
    static constexpr int MaxListedNameChars = 40;

    enum class Field { Address, HttpPort, FtpPort, TelnetPort };

    ProfilesPage(const Context &context, QWidget *parent = nullptr);

    // Lists the stored profiles, selecting the one named as the active one,
    // and fills the edits from the active connection.
    void fill(const QList<ConnectionProfile> &stored, const ConnectionProfile &active);
    // Puts the edits into the selected profile, paths normalised first.
    void storeEdits();
    [[nodiscard]] const QList<ConnectionProfile> &profiles() const { return m_profiles; }
    // The connection the edits show, named by the name edit.
    [[nodiscard]] ConnectionProfile edited() const;
    [[nodiscard]] int selectedRow() const;
    void selectRow(int row);

    // "New Profile": a copy of the profile on show, named "New profile".
    void newProfile();
    // "Delete Profile".
    void deleteProfile();

    void setHidePassword(bool hide);
    // While the keychain cannot be reached a password that reads as the
    // default may be one kept there: its field shows empty rather than a
    // password that is likely wrong, and a field left empty leaves the
    // password as it was. Set before fill().
    void setPasswordsUnknown(bool unknown) { m_passwordsUnknown = unknown; }
    [[nodiscard]] bool storePasswordInSettings() const;
    void setStorePasswordInSettings(bool store);

    // The first value of a profile that cannot be used to connect, as a
    // message naming its field; the edits show that profile and the field
    // has the focus. Nothing when all are fine.
    [[nodiscard]] std::optional<QString> firstInvalidValue();
    // The message of a field whose value is not valid.
    [[nodiscard]] QString invalidMessage(Field field) const;

    [[nodiscard]] QListWidget *lvProfiles() const { return m_lvProfiles; }
    [[nodiscard]] QLineEdit *edit(Field field) const;
    [[nodiscard]] QPushButton *testConnectionButton() const { return m_bTestIP; }
    [[nodiscard]] QPushButton *testLoginButton() const { return m_bTestLogin; }
    [[nodiscard]] QPushButton *cancelTestButton() const { return m_bCancelTest; }

signals:
    // A path defaults button was pressed; the prompt is empty when it stays.
    void pathsReset(const QString &prompt);

private:
    void buildLayout();
    // Widens the list to its longest name, up to MaxListedNameChars.
    void fitList();
    void onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void storeInto(int row, const QString &caption);
    void load(int row);
    void showPassword(const QString &password);
    void normalisePaths();
    void resetConnection();
    void resetPaths(
        const QString &services, const QString &userBouquets, const QString &satellites, const QString &prompt);
    // The checks of a field: on every change those that hold while typing,
    // on leaving it all of them.
    [[nodiscard]] std::optional<QString> editedProblem(QLineEdit *field) const;
    [[nodiscard]] std::optional<QString> leftProblem(QLineEdit *field) const;
    // Shows the problem and puts the focus back, once for the same text of a field.
    void report(QLineEdit *field, const std::optional<QString> &problem);
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;

    const Context &m_context;
    QList<ConnectionProfile> m_profiles;
    // While filling, neither the selection nor the blank-field check acts.
    bool m_filling = false;
    QLineEdit *m_reportedField = nullptr;
    QString m_reportedText;

    QListWidget *m_lvProfiles = nullptr;
    QLineEdit *m_eProfilename = nullptr;
    QLineEdit *m_eIP = nullptr;
    QLineEdit *m_eHTTPPort = nullptr;
    QLineEdit *m_eUsername = nullptr;
    QLineEdit *m_ePassword = nullptr;
    bool m_passwordsUnknown = false;
    QLineEdit *m_eFTPPort = nullptr;
    QLineEdit *m_eTelnetPort = nullptr;
    QRadioButton *m_rbPassive = nullptr;
    QRadioButton *m_rbActive = nullptr;
    QCheckBox *m_cbStorePassword = nullptr;
    QLineEdit *m_ePathServices = nullptr;
    QLineEdit *m_ePathUserBouquets = nullptr;
    QLineEdit *m_ePathSatellites = nullptr;
    QPushButton *m_bTestIP = nullptr;
    QPushButton *m_bTestLogin = nullptr;
    QPushButton *m_bCancelTest = nullptr;
};

} // namespace kestrow
