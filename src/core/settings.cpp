/*
 * Maps each SettingKey to a stored name, a value type and a default, and reads and writes values
 * through the SettingsBackend, converting each to the form the store keeps: flags as 1 or 0, lists
 * as lines joined by CRLF. Passwords take a separate path. They are cached by lowercased name, go
 * to the SecretStore, and are kept in the backend only when the user allows it and the secret
 * store did not keep them for good. readAll first runs migrate, then writes missing defaults and,
 * on a first start, copies the active connection into profile 0. Numbered profiles and the word
 * list are stored as names with a trailing index, plus a count.
 */
#include "core/settings.h"

#include "core/numbers.h"
#include "core/secretstore.h"
#include "core/setinfo.h"
#include "core/settingsbackend.h"

#include <QMetaType>

#include <algorithm>

namespace kestrow {

namespace {

using Type = Settings::Type;

// Stored names that are needed outside the definitions table as well.
const QString ProfileCountName = QStringLiteral("Profiles");
const QString WordCountName = QStringLiteral("FormatWordsListCount");
const QString WordName = QStringLiteral("FormatWordsList");
const QString DreamboxPasswordName = QStringLiteral("Dreambox Password");
// A profile's password is stored as this prefix followed by digits, for example "Profiles Password
// 3".
const QString ProfilePasswordPrefix = QStringLiteral("Profiles Password ");

// Each entry gives key, stored name, type and default, then optionally whether readAll writes the
// default and whether the value is a secret. The connection values take their defaults from a
// default-constructed ConnectionProfile, so the two stay in step.
std::vector<Settings::Definition> buildDefinitions()
{
    const ConnectionProfile first;
    const auto s = [](const char *text) { return QString::fromLatin1(text); };
    std::vector<Settings::Definition> table = {
        {SettingKey::ProfilesName, s("Profiles Name"), Type::String, first.name},
        {SettingKey::DreamboxIpAddress, s("Dreambox IP Address"), Type::String, first.address},
        {SettingKey::DreamboxHttpPort, s("Dreambox HTTP Port Number"), Type::String, first.httpPort},
        {SettingKey::DreamboxFtpPort, s("Dreambox FTP Port Number"), Type::String, first.ftpPort},
        {SettingKey::DreamboxUsername, s("Dreambox Username"), Type::String, first.username},
        {SettingKey::DreamboxPassword, DreamboxPasswordName, Type::String, first.password, true, true},
        {SettingKey::FtpTypePassive, s("FTP Type Passive"), Type::Bool, first.passive},
        {SettingKey::PathServices, s("Path Services"), Type::String, first.pathServices},
        {SettingKey::PathUserBouquets, s("Path UserBouquets"), Type::String, first.pathUserBouquets},
        {SettingKey::PathSatellites, s("Path Satellites"), Type::String, first.pathSatellites},
        {SettingKey::TelnetPort, s("Telnet Port"), Type::String, first.telnetPort},
        // Written by the first start together with profile 0.
        {SettingKey::ProfileCount, ProfileCountName, Type::Int, 0, false},

        {SettingKey::ShowServiceDetails, s("ShowServiceDetails"), Type::Bool, true},
        {SettingKey::AutoloadAtStart, s("AutoloadAtStart"), Type::Bool, false},
        {SettingKey::SaveTvAndRadioCheckbox, s("Save TV and Radio Checkbox"), Type::Bool, false},
        {SettingKey::SortUseServicename, s("SortUseServicename"), Type::Bool, true},
        {SettingKey::EnableZapFunction, s("Enable ZAP function"), Type::Bool, false},
        {SettingKey::ZapKey, s("ZAP Key"), Type::Int, 26},
        {SettingKey::DisableZapErrorChecking, s("Disable ZAP Error Checking"), Type::Bool, false},
        // The user is asked when it is missing; until then no automatic check.
        {SettingKey::AutoCheckVersion, s("AutoCheckVersion"), Type::Bool, false, false},
        {SettingKey::AutoCheckDays, s("AutoCheckDays"), Type::Int, 0},
        // Missing until the first start, which asks whether to check.
        {SettingKey::AutoCheckVersionLastVersionChecked, s("AutoCheckVersionLastVersionChecked"), Type::String,
            QString(), false},
        {SettingKey::SkipNewVersion, s("Skip new version"), Type::Int, 0, false},
        {SettingKey::SkipNewVersionString, s("Skip new version string"), Type::String, QString(), false},
        // Not written at start, so that a release that moves the page reaches
        // every user who did not choose an address of their own.
        {SettingKey::VersionCheckAddress, s("VersionCheckAddress"), Type::String,
            s("https://kestrow.varnell.org/kestrowversion.txt"), false},
        {SettingKey::DownloadPageAddress, s("DownloadPageAddress"), Type::String,
            s("https://kestrow.varnell.org/download"), false},
        {SettingKey::HidePassword, s("HidePassword"), Type::Bool, false},
        {SettingKey::ShowResultMessages, s("ShowResultMessages"), Type::Bool, true},
        {SettingKey::ConfirmBeforeDelete, s("ConfirmBeforeDelete"), Type::Bool, true},
        {SettingKey::ShowDetailsHint, s("Show Details Hint"), Type::Bool, true},
        {SettingKey::ConfirmBeforeSort, s("ConfirmBeforeSort"), Type::Bool, true},
        {SettingKey::UserTelnetCommand, s("User Telnet Command"), Type::String, QString()},
        {SettingKey::DreamboxCommandPrompt, s("Dreambox Command Prompt"), Type::String, s("~ >")},
        {SettingKey::QuickFtpEnabled, s("QuickFTP Enabled"), Type::Bool, false},
        {SettingKey::QuickFtpReload, s("QuickFTP Reload"), Type::Bool, true},
        {SettingKey::QuickFtpReboot, s("QuickFTP Reboot"), Type::Bool, false},
        {SettingKey::QuickFtpCustomCommand, s("QuickFTP Custom Command"), Type::Bool, false},
        {SettingKey::QuickFtpNothing, s("QuickFTP Nothing"), Type::Bool, false},
        {SettingKey::ReloadEnigma2ThroughTelnet, s("Reload Enigma2 Through Telnet"), Type::Bool, false},
        // Colours as 0x00BBGGRR.
        {SettingKey::MainDisplayColor, s("MainDisplayColor"), Type::Int, 16378331},
        {SettingKey::MainSplitterColor, s("MainSplitterColor"), Type::Int, 15780518},
        {SettingKey::NewSatXmlBottom, s("NewSatXMLBottom"), Type::Bool, false},
        {SettingKey::AllowDuplicates, s("AllowDuplicates"), Type::Bool, false},
        {SettingKey::ShowRebootOption, s("Show Reboot Option"), Type::Bool, false},
        {SettingKey::FormatWordsListCount, WordCountName, Type::Int, 0},
        {SettingKey::TVTypes, s("TVTypes"), Type::StringList, SetInfo::defaultTvTypes()},
        {SettingKey::RDTypes, s("RDTypes"), Type::StringList, SetInfo::defaultRadioTypes()},
        {SettingKey::AcceptServicesVersion4, s("AcceptServicesVersion4"), Type::Bool, true},
        {SettingKey::StorePasswordInSettings, s("StorePasswordInSettings"), Type::Bool, false},
        {SettingKey::CleanUpDreambox, s("CleanUpDreambox"), Type::Bool, true},
        // A file larger than this is refused by a receive (a hostile receiver could send without end).
        {SettingKey::MaxSetFileMiB, s("MaxSetFileMiB"), Type::Int, 256},
        {SettingKey::FtpReceiveServices, s("FTP Receive Services"), Type::Bool, false},
        {SettingKey::FtpReceiveBouquets, s("FTP Receive Bouquets"), Type::Bool, false},
        {SettingKey::FtpReceiveUserBouquetsTv, s("FTP Receive User Bouquets TV"), Type::Bool, false},
        {SettingKey::FtpReceiveUserBouquetsRadio, s("FTP Receive User Bouquets Radio"), Type::Bool, false},
        {SettingKey::FtpReceiveSatellitesXml, s("FTP Receive satellitesXML"), Type::Bool, false},

        {SettingKey::LastUsedDirectory, s("LastUsedDirectory"), Type::String, QString(), false},
        {SettingKey::Language, s("Language"), Type::String, s("English")},
        {SettingKey::TvAndRadioServicesSelection, s("TV and Radio Services Selection"), Type::Int, 0},

        // Written by migrate().
        {SettingKey::ServiceTypesOfToday, s("ServiceTypesOfToday"), Type::Bool, false, false},
        {SettingKey::ConfigVersion, s("ConfigVersion"), Type::Int, 0, false},
    };
    // Sorting by key lets definition() index the table by the enum's number. This works only while
    // each SettingKey appears exactly once in the list.
    std::sort(table.begin(), table.end(),
        [](const Settings::Definition &a, const Settings::Definition &b) { return a.key < b.key; });
    return table;
}

const QHash<QString, int> &definitionIndex()
{
    // Built once, on first use, from lowercased names, so findDefinition ignores case.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> byName;
        const auto &table = Settings::definitions();
        for (size_t i = 0; i < table.size(); ++i)
            byName.insert(table[i].name.toLower(), static_cast<int>(i));
        return byName;
    }();
    return index;
}

const Settings::Definition *findDefinition(const QString &name)
{
    const int at = definitionIndex().value(name.toLower(), -1);
    return at < 0 ? nullptr : &Settings::definitions()[static_cast<size_t>(at)];
}

bool isListVariant(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QStringList;
}

// A bool gives 1 or 0. Anything else is trimmed and parsed as a decimal, so " 26 " gives 26; text
// that does not parse gives nothing.
std::optional<int> toInt(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    const QString text = value.toString().trimmed();
    const auto number = numbers::parseDecimal(QStringView(text));
    if (number)
        return *number;
    return std::nullopt;
}

// Accepts "true" and "false" in any case, or a number, where any non-zero value is true. For
// example, "2" gives true and "0" gives false.
std::optional<bool> toBool(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const auto number = numbers::parseDecimal(QStringView(text));
    if (number)
        return *number != 0;
    return std::nullopt;
}

// Trimming also strips the '\r' left by splitting CRLF text on '\n'. For example, "1\r\n\r\n 4 "
// splits into "1\r", "\r" and " 4 ", and the result is ["1", "4"], with blank lines dropped.
QStringList toLines(const QVariant &value)
{
    const QStringList raw = isListVariant(value) ? value.toStringList() : value.toString().split(QLatin1Char('\n'));
    QStringList lines;
    for (const QString &line : raw) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

// The value as the store keeps it for the type, or nothing when it cannot be converted.
std::optional<QVariant> normalized(Type type, const QVariant &value)
{
    // Bool and Int yield nothing when the value does not convert, and store() then leaves the old
    // value in place.
    switch (type) {
    case Type::Bool:
        if (const auto flag = toBool(value))
            return QVariant(*flag ? 1 : 0);
        return std::nullopt;
    case Type::Int:
        if (const auto number = toInt(value))
            return QVariant(*number);
        return std::nullopt;
    case Type::String:
        if (isListVariant(value))
            return QVariant(value.toStringList().join(QLatin1String("\r\n")));
        return QVariant(value.toString());
    // Lists are stored as one text of cleaned lines joined by CRLF, and toLines reads them back.
    case Type::StringList: return QVariant(toLines(value).join(QLatin1String("\r\n")));
    }
    // Reached only for a Type value outside the enumerators.
    return std::nullopt;
}

// Meant for names that isPasswordName accepts. It gives the main password its own spelling, and
// otherwise rewrites the prefix in canonical case while keeping the number, so "profiles password
// 2" becomes "Profiles Password 2".
QString canonicalPasswordName(const QString &name)
{
    if (name.compare(DreamboxPasswordName, Qt::CaseInsensitive) == 0)
        return DreamboxPasswordName;
    return ProfilePasswordPrefix + name.mid(ProfilePasswordPrefix.size());
}

// For example, "Profiles Name" and 3 give "Profiles Name 3".
QString profileName(const QString &prefix, int index)
{
    return prefix + QLatin1Char(' ') + QString::number(index);
}

} // namespace

// What a password reads as when none is stored anywhere.
QString defaultPassword()
{
    return QStringLiteral("pelmoxit");
}

const QStringList &Settings::profileValuePrefixes()
{
    // The order matters: profile() and setProfile() address these by position 0 to 10, and
    // position 4 is the password.
    static const QStringList prefixes {
        QStringLiteral("Profiles Name"),
        QStringLiteral("Profiles IP Address"),
        QStringLiteral("Profiles HTTP Port"),
        QStringLiteral("Profiles Username"),
        QStringLiteral("Profiles Password"),
        QStringLiteral("Profiles FTP Port"),
        QStringLiteral("Profiles FTP Type Passive"),
        QStringLiteral("Profiles Path Services"),
        QStringLiteral("Profiles Path Userbouquets"),
        QStringLiteral("Profiles Path Satellites"),
        QStringLiteral("Profiles Telnet Port"),
    };
    return prefixes;
}

Settings::Settings(SettingsBackend &backend, SecretStore &secrets)
    : m_backend(backend)
    , m_secrets(secrets)
{ }

const std::vector<Settings::Definition> &Settings::definitions()
{
    static const std::vector<Definition> table = buildDefinitions();
    return table;
}

const Settings::Definition &Settings::definition(SettingKey key)
{
    // Relies on the sort in buildDefinitions.
    return definitions()[static_cast<size_t>(key)];
}

// ---------------------------------------------------------------------------
// Start and migration

void Settings::readAll()
{
    // Runs before the defaults are written, so moveOldTypeDefaults can tell a stored list from a
    // missing one. On a first start both lists are missing and get today's defaults below.
    migrate();
    // Decided before the loop below writes missing defaults.
    const bool firstStart = !m_backend.contains(name(SettingKey::ProfilesName));
    for (const Definition &entry : definitions()) {
        // A missing password reads as its default; there is nothing to store.
        if (entry.writeDefault && !entry.secret && !m_backend.contains(entry.name))
            store(entry, entry.defaultValue);
    }
    // On a first start the active connection is named "(Default)" and copied to profile 0, and the
    // count becomes 1.
    if (firstStart) {
        setValue(SettingKey::ProfilesName, QStringLiteral("(Default)"));
        setProfile(0, activeProfile());
        setValue(SettingKey::ProfileCount, 1);
    }
}

void Settings::migrate()
{
    // Apart from the version ladder: its password step waits for a keychain,
    // the types must not.
    if (!boolValue(SettingKey::ServiceTypesOfToday)) {
        moveOldTypeDefaults();
        setValue(SettingKey::ServiceTypesOfToday, true);
    }
    // Each step raises the stored version only once it has fully succeeded.
    int version = intValue(SettingKey::ConfigVersion);
    // Version 0 kept passwords in clear; version 1 keeps them in the SecretStore.
    if (version < 1) {
        // ConfigVersion stays 0 in that case, so the whole password step runs again.
        if (!moveClearPasswords())
            return; // tried again at the next start
        version = 1;
        setValue(SettingKey::ConfigVersion, version);
    }
}

// Replaces only a stored list that equals the old default once sorted. For example, "4" and "1"
// sort to ["1", "4"] and are replaced by today's TV types. Each replacement records a note with
// the old and the new list joined by ", ".
void Settings::moveOldTypeDefaults()
{
    struct Move
    {
        SettingKey key;
        QStringList oldDefault;
        const char *note;
    };
    const Move moves[] = {
        {SettingKey::TVTypes, {QStringLiteral("1"), QStringLiteral("4")}, "TV service types changed from % to %"},
        {SettingKey::RDTypes, {QStringLiteral("2")}, "Radio service types changed from % to %"},
    };
    for (const Move &move : moves) {
        if (!contains(move.key))
            continue; // a first start writes today's default
        QStringList stored = stringListValue(move.key);
        stored.sort();
        if (stored != move.oldDefault)
            continue; // the user's own choice
        const Definition &entry = definition(move.key);
        store(entry, entry.defaultValue);
        const QString separator = QStringLiteral(", ");
        m_migrationNotes.append({QString::fromLatin1(move.note),
            {move.oldDefault.join(separator), entry.defaultValue.toStringList().join(separator)}});
    }
}

bool Settings::moveClearPasswords()
{
    // Clear passwords stay in the backend only when the user chose that and the secret store does
    // not persist.
    const bool allowedInSettings = boolValue(SettingKey::StorePasswordInSettings) && !m_secrets.isPersistent();
    bool done = true;
    const QStringList names = m_backend.allNames();
    // Scans every stored name, so passwords of any profile number are found, including those
    // beyond the profile count.
    for (const QString &stored : names) {
        if (!isPasswordName(stored))
            continue;
        const auto clear = m_backend.value(stored);
        if (!clear)
            continue;
        const QString name = canonicalPasswordName(stored);
        const QString password = clear->toString();
        // Cached under the lowercased canonical name, so later reads do not ask the secret store.
        m_passwords.insert(name.toLower(), password);
        // The user chose the settings file for them; leave them there.
        if (allowedInSettings)
            continue;
        // The backend copy is removed only after the secret store has accepted the password for
        // good.
        if (m_secrets.isPersistent() && m_secrets.writePassword(name, password)) {
            m_backend.remove(stored);
            continue;
        }
        // No place that outlives the run: removing it would lose it.
        done = false;
    }
    return done;
}

// ---------------------------------------------------------------------------
// Typed values

std::optional<QVariant> Settings::stored(const Definition &entry) const
{
    // Nothing when the name is missing or its value does not convert to the entry's type, so
    // typedValue falls back to the default.
    const auto raw = m_backend.value(entry.name);
    if (!raw)
        return std::nullopt;
    return normalized(entry.type, *raw);
}

QVariant Settings::typedValue(const Definition &entry) const
{
    // Secret entries never read the typed backend value; password() looks in the cache, then the
    // secret store, then the backend, then uses the default.
    if (entry.secret)
        return password(entry.name);
    return stored(entry).value_or(entry.defaultValue);
}

bool Settings::boolValue(SettingKey key) const
{
    // A value that does not convert reads as false, and intValue's reads as 0.
    return toBool(typedValue(definition(key))).value_or(false);
}

int Settings::intValue(SettingKey key) const
{
    return toInt(typedValue(definition(key))).value_or(0);
}

QString Settings::stringValue(SettingKey key) const
{
    const QVariant value = typedValue(definition(key));
    // List values, such as a StringList default, come back as one CRLF-joined text.
    return isListVariant(value) ? value.toStringList().join(QLatin1String("\r\n")) : value.toString();
}

QStringList Settings::stringListValue(SettingKey key) const
{
    return toLines(typedValue(definition(key)));
}

void Settings::store(const Definition &entry, const QVariant &value)
{
    if (entry.secret) {
        writePassword(entry.name, value.toString());
        return;
    }
    // An unconvertible value is dropped, for example "abc" for an Int, and the stored value stays
    // unchanged.
    const auto converted = normalized(entry.type, value);
    if (!converted)
        return;
    // Writing StorePasswordInSettings may change where passwords belong. When the flag actually
    // flips, every known password is written again, so it moves into or out of the backend.
    const bool policyChange = entry.key == SettingKey::StorePasswordInSettings;
    const bool before = policyChange && boolValue(entry.key);
    m_backend.setValue(entry.name, *converted);
    if (policyChange && before != boolValue(entry.key))
        reapplyPasswordPolicy();
}

void Settings::setValue(SettingKey key, bool value)
{
    store(definition(key), QVariant(value));
}

void Settings::setValue(SettingKey key, int value)
{
    store(definition(key), QVariant(value));
}

void Settings::setValue(SettingKey key, const QString &value)
{
    store(definition(key), QVariant(value));
}

void Settings::setValue(SettingKey key, const QStringList &value)
{
    store(definition(key), QVariant(value));
}

bool Settings::contains(SettingKey key) const
{
    const Definition &entry = definition(key);
    if (entry.secret)
        return storedPassword(entry.name).has_value();
    return m_backend.contains(entry.name);
}

void Settings::remove(SettingKey key)
{
    remove(name(key));
}

// ---------------------------------------------------------------------------
// Free-form values

QVariant Settings::value(const QString &name, const QVariant &defaultValue)
{
    // Password names bypass the backend lookup. A known name that is missing from the store gets
    // the caller's default written, converted to the entry's type, and is then read back typed. An
    // unknown missing name gets the default written only when that default is valid.
    if (isPasswordName(name)) {
        if (const auto known = storedPassword(name))
            return *known;
        return defaultValue;
    }
    if (const Definition *entry = findDefinition(name)) {
        if (!m_backend.contains(entry->name))
            store(*entry, defaultValue);
        return typedValue(*entry);
    }
    if (const auto raw = m_backend.value(name))
        return *raw;
    if (defaultValue.isValid())
        setValue(name, defaultValue);
    return defaultValue;
}

void Settings::setValue(const QString &name, const QVariant &value)
{
    if (isPasswordName(name)) {
        writePassword(name, value.toString());
        return;
    }
    if (const Definition *entry = findDefinition(name)) {
        store(*entry, value);
        return;
    }
    // Bools are stored as 1 or 0, the same as in typed entries.
    if (value.metaType().id() == QMetaType::Bool)
        m_backend.setValue(name, value.toBool() ? 1 : 0);
    else
        m_backend.setValue(name, value);
}

bool Settings::contains(const QString &name) const
{
    if (isPasswordName(name))
        return storedPassword(name).has_value();
    return m_backend.contains(name);
}

void Settings::remove(const QString &name)
{
    if (isPasswordName(name)) {
        removePassword(name);
        return;
    }
    // Removing the flag makes it read as its default, false. So passwords need moving only when it
    // was true before the removal.
    const bool policyChange
        = name.compare(Settings::name(SettingKey::StorePasswordInSettings), Qt::CaseInsensitive) == 0;
    const bool before = policyChange && boolValue(SettingKey::StorePasswordInSettings);
    m_backend.remove(name);
    if (policyChange && before)
        reapplyPasswordPolicy();
}

// The raw readers skip the definitions. They serve numbered names such as profiles, words and
// window positions, and fall back to the given default when the name is missing or does not
// convert.
QString Settings::readString(const QString &name, const QString &defaultValue) const
{
    const auto raw = m_backend.value(name);
    return raw ? raw->toString() : defaultValue;
}

int Settings::readInt(const QString &name, int defaultValue) const
{
    const auto raw = m_backend.value(name);
    return raw ? toInt(*raw).value_or(defaultValue) : defaultValue;
}

bool Settings::readBool(const QString &name, bool defaultValue) const
{
    const auto raw = m_backend.value(name);
    return raw ? toBool(*raw).value_or(defaultValue) : defaultValue;
}

QPoint Settings::formPosition(const QString &formName) const
{
    // A window with no stored position is placed at (300, 200).
    return {readInt(formName + QLatin1String(".Left"), 300), readInt(formName + QLatin1String(".Top"), 200)};
}

void Settings::setFormPosition(const QString &formName, const QPoint &position)
{
    m_backend.setValue(formName + QLatin1String(".Top"), position.y());
    m_backend.setValue(formName + QLatin1String(".Left"), position.x());
}

// ---------------------------------------------------------------------------
// Profiles

int Settings::profileCount() const
{
    // A negative stored count reads as 0.
    return std::max(0, intValue(SettingKey::ProfileCount));
}

// Missing values fall back to a default-constructed profile; a missing password reads as
// defaultPassword().
ConnectionProfile Settings::profile(int index) const
{
    const QStringList &prefix = profileValuePrefixes();
    const ConnectionProfile defaults;
    ConnectionProfile result;
    result.name = readString(profileName(prefix[0], index), defaults.name);
    result.address = readString(profileName(prefix[1], index), defaults.address);
    result.httpPort = readString(profileName(prefix[2], index), defaults.httpPort);
    result.username = readString(profileName(prefix[3], index), defaults.username);
    result.password = password(profileName(prefix[4], index));
    result.ftpPort = readString(profileName(prefix[5], index), defaults.ftpPort);
    result.passive = readBool(profileName(prefix[6], index), defaults.passive);
    result.pathServices = readString(profileName(prefix[7], index), defaults.pathServices);
    result.pathUserBouquets = readString(profileName(prefix[8], index), defaults.pathUserBouquets);
    result.pathSatellites = readString(profileName(prefix[9], index), defaults.pathSatellites);
    result.telnetPort = readString(profileName(prefix[10], index), defaults.telnetPort);
    return result;
}

QList<ConnectionProfile> Settings::profiles() const
{
    QList<ConnectionProfile> result;
    const int count = profileCount();
    for (int i = 0; i < count; ++i)
        result.append(profile(i));
    return result;
}

void Settings::setProfile(int index, const ConnectionProfile &profile)
{
    if (index < 0)
        return;
    const QStringList &prefix = profileValuePrefixes();
    m_backend.setValue(profileName(prefix[0], index), profile.name);
    m_backend.setValue(profileName(prefix[1], index), profile.address);
    m_backend.setValue(profileName(prefix[2], index), profile.httpPort);
    m_backend.setValue(profileName(prefix[3], index), profile.username);
    writePassword(profileName(prefix[4], index), profile.password);
    m_backend.setValue(profileName(prefix[5], index), profile.ftpPort);
    m_backend.setValue(profileName(prefix[6], index), profile.passive ? 1 : 0);
    m_backend.setValue(profileName(prefix[7], index), profile.pathServices);
    m_backend.setValue(profileName(prefix[8], index), profile.pathUserBouquets);
    m_backend.setValue(profileName(prefix[9], index), profile.pathSatellites);
    m_backend.setValue(profileName(prefix[10], index), profile.telnetPort);
    // The count grows to cover the written index and never shrinks here.
    if (index >= profileCount())
        setValue(SettingKey::ProfileCount, index + 1);
}

void Settings::setProfiles(const QList<ConnectionProfile> &list)
{
    const QStringList &prefix = profileValuePrefixes();
    const int oldCount = profileCount();
    // Every value of every old profile is removed first, so profiles beyond the new list's length
    // do not linger. Their passwords also leave the secret store through removePassword.
    for (int i = 0; i < oldCount; ++i) {
        for (const QString &valueName : prefix) {
            const QString full = profileName(valueName, i);
            if (isPasswordName(full))
                removePassword(full);
            else
                m_backend.remove(full);
        }
    }
    // With the count at 0, each setProfile call below raises it to its index + 1.
    setValue(SettingKey::ProfileCount, 0);
    for (int i = 0; i < list.size(); ++i)
        setProfile(i, list.at(i));
    setValue(SettingKey::ProfileCount, static_cast<int>(list.size()));
}

ConnectionProfile Settings::activeProfile() const
{
    ConnectionProfile result;
    result.name = stringValue(SettingKey::ProfilesName);
    result.address = stringValue(SettingKey::DreamboxIpAddress);
    result.httpPort = stringValue(SettingKey::DreamboxHttpPort);
    result.username = stringValue(SettingKey::DreamboxUsername);
    result.password = stringValue(SettingKey::DreamboxPassword);
    result.ftpPort = stringValue(SettingKey::DreamboxFtpPort);
    result.passive = boolValue(SettingKey::FtpTypePassive);
    result.pathServices = stringValue(SettingKey::PathServices);
    result.pathUserBouquets = stringValue(SettingKey::PathUserBouquets);
    result.pathSatellites = stringValue(SettingKey::PathSatellites);
    result.telnetPort = stringValue(SettingKey::TelnetPort);
    return result;
}

void Settings::setActiveProfile(const ConnectionProfile &profile)
{
    setValue(SettingKey::ProfilesName, profile.name);
    setValue(SettingKey::DreamboxIpAddress, profile.address);
    setValue(SettingKey::DreamboxHttpPort, profile.httpPort);
    setValue(SettingKey::DreamboxUsername, profile.username);
    setValue(SettingKey::DreamboxPassword, profile.password);
    setValue(SettingKey::DreamboxFtpPort, profile.ftpPort);
    setValue(SettingKey::FtpTypePassive, profile.passive);
    setValue(SettingKey::PathServices, profile.pathServices);
    setValue(SettingKey::PathUserBouquets, profile.pathUserBouquets);
    setValue(SettingKey::PathSatellites, profile.pathSatellites);
    setValue(SettingKey::TelnetPort, profile.telnetPort);
}

// Takes the first profile whose name matches without regard to case and copies it into the active
// connection values.
bool Settings::activateProfile(const QString &profileName)
{
    const int count = profileCount();
    for (int i = 0; i < count; ++i) {
        ConnectionProfile chosen = profile(i);
        if (chosen.name.compare(profileName, Qt::CaseInsensitive) != 0)
            continue;
        // The active profile goes by the name as it was chosen.
        chosen.name = profileName;
        setActiveProfile(chosen);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Word list

QStringList Settings::wordList() const
{
    QStringList words;
    const int count = intValue(SettingKey::FormatWordsListCount);
    // Words are stored as "FormatWordsList0", "FormatWordsList1", and so on, up to the count.
    for (int i = 0; i < count; ++i)
        words.append(readString(WordName + QString::number(i), QString()));
    return words;
}

void Settings::setWordList(const QStringList &words)
{
    // Old entries are removed first. Blank words are skipped without leaving gaps, so ["a", " ",
    // "b"] stores "a" at 0 and "b" at 1 with a count of 2.
    const int oldCount = intValue(SettingKey::FormatWordsListCount);
    for (int i = 0; i < oldCount; ++i)
        m_backend.remove(WordName + QString::number(i));
    int kept = 0;
    for (const QString &word : words) {
        if (word.trimmed().isEmpty())
            continue;
        m_backend.setValue(WordName + QString::number(kept), word);
        ++kept;
    }
    setValue(SettingKey::FormatWordsListCount, kept);
}

// ---------------------------------------------------------------------------
// Passwords

bool Settings::isPasswordName(const QString &name)
{
    if (name.compare(DreamboxPasswordName, Qt::CaseInsensitive) == 0)
        return true;
    // Besides the main name, accepts only the prefix followed by one or more digits: "Profiles
    // Password 12" matches, while "Profiles Password " and "Profiles Password x" do not.
    if (!name.startsWith(ProfilePasswordPrefix, Qt::CaseInsensitive) || name.size() == ProfilePasswordPrefix.size())
        return false;
    for (qsizetype i = ProfilePasswordPrefix.size(); i < name.size(); ++i) {
        if (!name.at(i).isDigit())
            return false;
    }
    return true;
}

bool Settings::passwordsPersistent() const
{
    // Passwords outlive the run when the secret store persists or the user allows them in the
    // settings file.
    return m_secrets.isPersistent() || boolValue(SettingKey::StorePasswordInSettings);
}

bool Settings::keychainUnreachable() const
{
    return m_secrets.isUnreachable();
}

std::optional<QString> Settings::storedPassword(const QString &name) const
{
    // Looks in the cache first, then the secret store, then clear text in the backend.
    const QString account = canonicalPasswordName(name);
    const QString key = account.toLower();
    if (const auto it = m_passwords.constFind(key); it != m_passwords.cend())
        return *it;
    std::optional<QString> found = m_secrets.readPassword(account);
    // Stored in clear by an older version, or by the user's choice.
    if (!found) {
        if (const auto clear = m_backend.value(account))
            found = clear->toString();
    }
    // Remembered even when absent: a keychain may be slow to ask.
    m_passwords.insert(key, found);
    return found;
}

QString Settings::password(const QString &name) const
{
    return storedPassword(name).value_or(defaultPassword());
}

void Settings::writePassword(const QString &name, const QString &password)
{
    const QString account = canonicalPasswordName(name);
    // The well-known default reads back by itself; no need to hand it to a keychain.
    if (password == defaultPassword() && !storedPassword(account))
        return;
    m_passwords.insert(account.toLower(), password);
    const bool kept = m_secrets.writePassword(account, password);
    // A password the secret store kept for good loses its backend copy. Otherwise it goes to the
    // backend when the user allows that. Failing both, the backend copy is removed, and the
    // password lives only in the cache and whatever the secret store holds for this run.
    if (kept && m_secrets.isPersistent())
        m_backend.remove(account);
    else if (boolValue(SettingKey::StorePasswordInSettings))
        m_backend.setValue(account, password);
    else
        m_backend.remove(account); // for this run only
}

void Settings::removePassword(const QString &name)
{
    const QString account = canonicalPasswordName(name);
    // Cached as absent, so a later read does not ask the secret store again.
    m_passwords.insert(account.toLower(), std::nullopt);
    m_secrets.removePassword(account);
    m_backend.remove(account);
}

QStringList Settings::passwordNames() const
{
    // Lists the main password and one per counted profile, then any other password names found in
    // the backend, such as those of profiles beyond the count.
    QStringList names {DreamboxPasswordName};
    const int count = profileCount();
    for (int i = 0; i < count; ++i)
        names.append(ProfilePasswordPrefix + QString::number(i));
    const QStringList stored = m_backend.allNames();
    for (const QString &name : stored) {
        if (isPasswordName(name) && !names.contains(name, Qt::CaseInsensitive))
            names.append(canonicalPasswordName(name));
    }
    return names;
}

void Settings::reapplyPasswordPolicy()
{
    // Writes each known password again, so that writePassword puts it where the current policy
    // says.
    const QStringList names = passwordNames();
    for (const QString &name : names) {
        if (const auto known = storedPassword(name))
            writePassword(name, *known);
    }
}

} // namespace kestrow
