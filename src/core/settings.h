#pragma once

#include "core/connectionprofile.h"
#include "core/settingkey.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace kestrow {

class SecretStore;
class SettingsBackend;

// The program's settings: every known value declared once with its stored
// name, type and default, typed access to them, the numbered connection
// profiles, and free-form values by name for dialogs and single commands.
// Booleans are stored as 0 or 1, whole numbers as 32-bit integers, lists as
// one text with CR LF between the lines. Passwords never reach the settings
// store in clear: they go to the SecretStore; where that cannot keep them
// beyond the run they are kept for the run only, unless the user allowed them
// in the settings file ("StorePasswordInSettings").
class Settings
{
public:
    enum class Type { Bool, Int, String, StringList };

    struct Definition
    {
        SettingKey key;
        QString name;
        Type type;
        QVariant defaultValue;
        // Written back at start when missing. The version check asks before
        // it stores its switch, and the last directory is only read.
        bool writeDefault = true;
        // Kept in the SecretStore, never in the settings store in clear.
        bool secret = false;
    };

    // Version of the layout of the stored values; migrate() brings older stores up to it.
    static constexpr int CurrentConfigVersion = 1;
    // Stored names of the values of a numbered profile, followed by a blank and the index.
    static const QStringList &profileValuePrefixes();

    Settings(SettingsBackend &backend, SecretStore &secrets);

    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    [[nodiscard]] static const std::vector<Definition> &definitions();
    [[nodiscard]] static const Definition &definition(SettingKey key);
    [[nodiscard]] static QString name(SettingKey key) { return definition(key).name; }

    // Start of the program: brings an older store up to date, writes the
    // default of every missing value at once, and on the first start makes
    // the active connection the profile "(Default)".
    void readAll();
    // The version ladder; readAll() runs it first.
    void migrate();

    // What migrate() changed that the user should read of: each a message
    // text with its values, for the log.
    struct Note
    {
        QString text;
        QStringList values;
    };
    [[nodiscard]] const QList<Note> &migrationNotes() const { return m_migrationNotes; }

    // The stored value, or its default when missing or unreadable.
    [[nodiscard]] bool boolValue(SettingKey key) const;
    [[nodiscard]] int intValue(SettingKey key) const;
    [[nodiscard]] QString stringValue(SettingKey key) const;
    [[nodiscard]] QStringList stringListValue(SettingKey key) const;

    // A value of another type is converted to the key's type; one that cannot
    // be converted is not stored.
    void setValue(SettingKey key, bool value);
    void setValue(SettingKey key, int value);
    void setValue(SettingKey key, const QString &value);
    void setValue(SettingKey key, const QStringList &value);
    // A literal would silently pick the bool overload.
    void setValue(SettingKey key, const char *value) = delete;

    [[nodiscard]] bool contains(SettingKey key) const;
    void remove(SettingKey key);

    // Free-form values (window layout, values of single commands). A missing
    // value is stored with the given default, which is returned.
    [[nodiscard]] QVariant value(const QString &name, const QVariant &defaultValue);
    void setValue(const QString &name, const QVariant &value);
    [[nodiscard]] bool contains(const QString &name) const;
    void remove(const QString &name);

    // A dialog's position from "<form>.Left" and "<form>.Top" (defaults 300
    // and 200); x is the left, y the top. Reading writes nothing.
    [[nodiscard]] QPoint formPosition(const QString &formName) const;
    void setFormPosition(const QString &formName, const QPoint &position);

    // The numbered profiles "Profiles Name 0" and so on; "Profiles" holds the count.
    [[nodiscard]] int profileCount() const;
    [[nodiscard]] ConnectionProfile profile(int index) const;
    [[nodiscard]] QList<ConnectionProfile> profiles() const;
    // Writes profile index; an index at or past the count makes the count index + 1.
    void setProfile(int index, const ConnectionProfile &profile);
    // Replaces every stored profile, so none is left behind at an index past the new count.
    void setProfiles(const QList<ConnectionProfile> &profiles);

    [[nodiscard]] ConnectionProfile activeProfile() const;
    void setActiveProfile(const ConnectionProfile &profile);
    // Makes the first stored profile whose name equals profileName without
    // regard to case the active connection, under the name as given; false
    // when no stored profile has that name.
    [[nodiscard]] bool activateProfile(const QString &profileName);

    // The words of "FormatWordsList0" .. n-1, n being "FormatWordsListCount".
    [[nodiscard]] QStringList wordList() const;
    // Blank lines are left out; no value of an earlier, longer list stays behind.
    void setWordList(const QStringList &words);

    // True when passwords outlive the run: a persistent SecretStore, or the
    // user allowed them in the settings file.
    [[nodiscard]] bool passwordsPersistent() const;
    // True when the keychain cannot be reached in this run: a password not
    // known otherwise may be in it, and reads as the default only for want
    // of a better answer.
    [[nodiscard]] bool keychainUnreachable() const;
    // Whether a stored name is one of the passwords.
    [[nodiscard]] static bool isPasswordName(const QString &name);

private:
    [[nodiscard]] std::optional<QVariant> stored(const Definition &definition) const;
    [[nodiscard]] QVariant typedValue(const Definition &definition) const;
    void store(const Definition &definition, const QVariant &value);

    [[nodiscard]] QString readString(const QString &name, const QString &defaultValue) const;
    [[nodiscard]] int readInt(const QString &name, int defaultValue) const;
    [[nodiscard]] bool readBool(const QString &name, bool defaultValue) const;

    [[nodiscard]] std::optional<QString> storedPassword(const QString &name) const;
    [[nodiscard]] QString password(const QString &name) const;
    void writePassword(const QString &name, const QString &password);
    void removePassword(const QString &name);
    // Applies the current "StorePasswordInSettings" choice to every known password.
    void reapplyPasswordPolicy();
    // Moves passwords stored in clear by older versions into the SecretStore;
    // false when one had to stay where it was.
    [[nodiscard]] bool moveClearPasswords();
    // Moves type lists still at the defaults of older versions to today's.
    void moveOldTypeDefaults();
    [[nodiscard]] QStringList passwordNames() const;

    SettingsBackend &m_backend;
    SecretStore &m_secrets;
    // Passwords looked up in this run, by lower-case name, so the store is asked once.
    mutable QHash<QString, std::optional<QString>> m_passwords;
    QList<Note> m_migrationNotes;
};

} // namespace kestrow
