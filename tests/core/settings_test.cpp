/*
 * Tests the Settings layer over two kinds of SettingsBackend, one in memory and one QSettings ini
 * file in a temporary directory, each paired with a MemorySecretStore that holds passwords. Each
 * test builds a backend and a store and constructs Settings over both. Most tests then call
 * readAll(), which writes first-start defaults and runs migrations, before checking two things:
 * what the Settings API returns, and what the backend itself holds. The checks cover default
 * values, names that differ only in case, text-to-type conversion, rewriting profiles and word
 * lists, migration of old type-list defaults, and where passwords are kept. A store built with
 * true reports passwordsPersistent(), and one set to fail writes keeps passwords for the run only.
 */
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/qsettingsbackend.h"
#include "core/setinfo.h"
#include "core/settings.h"

#include <QSettings>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kestrow;

namespace {

// Reads the backend directly, past Settings, so a test sees the exact stored text, such as
// "2\r\n10" for a list.
QString raw(const SettingsBackend &backend, const QString &name)
{
    // A missing name becomes an invalid QVariant, whose text is empty, so a missing name and a
    // stored empty string look the same here.
    return backend.value(name).value_or(QVariant()).toString();
}

// No stored value may hold the text, under any name.
bool backendHoldsText(const SettingsBackend &backend, const QString &text)
{
    // Every stored name is scanned, so a password stored under an unexpected or differently cased
    // name is still caught.
    const QStringList names = backend.allNames();
    for (const QString &name : names) {
        // This is a substring match, so a password embedded in a longer value also counts as held.
        if (backend.value(name).value_or(QVariant()).toString().contains(text))
            return true;
    }
    return false;
}

} // namespace

// The definitions table is indexed by SettingKey, so entry i must carry key i. Names are compared
// in lower case because both stores treat names without regard to case. A table entry that is
// missing or out of order fails the first check for that index.
TEST(SettingsTable, DeclaresEveryKeyOnceUnderDistinctNames)
{
    const auto &table = Settings::definitions();
    QSet<QString> names;
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(table[i].key), i) << table[i].name.toStdString();
        EXPECT_FALSE(names.contains(table[i].name.toLower())) << table[i].name.toStdString();
        names.insert(table[i].name.toLower());
    }
    // ConfigVersion must be the last key: with it at index n, the table has n + 1 entries.
    EXPECT_EQ(table.size(), static_cast<size_t>(SettingKey::ConfigVersion) + 1);
}

// Starts with an empty backend, so readAll() treats this as the first start. It writes every
// default under its stored name and builds profile 0 from the active connection values.
TEST(Settings, FirstStartWritesTheDefaultsAndOneDefaultProfile)
{
    MemorySettingsBackend backend;
    MemorySecretStore secrets(true);
    Settings settings(backend, secrets);
    settings.readAll();

    // Stored as the receiver program did: booleans 0/1, lists as CR LF text.
    const struct
    {
        const char *name;
        QVariant value;
    } expected[] = {
        {"Profiles Name", QStringLiteral("(Default)")},
        {"Dreambox IP Address", QStringLiteral("192.168.0.100")},
        {"Dreambox HTTP Port Number", QStringLiteral("80")},
        {"Dreambox FTP Port Number", QStringLiteral("21")},
        {"Telnet Port", QStringLiteral("23")},
        {"Dreambox Username", QStringLiteral("root")},
        {"FTP Type Passive", 1},
        {"Path Services", QStringLiteral("/var/tuxbox/config/enigma/")},
        {"Path UserBouquets", QStringLiteral("/var/tuxbox/config/enigma/")},
        {"Path Satellites", QStringLiteral("/var/etc/")},
        {"Telnet Port", QStringLiteral("23")},
        {"ShowServiceDetails", 1},
        {"AutoloadAtStart", 0},
        {"Save TV and Radio Checkbox", 0},
        {"SortUseServicename", 1},
        {"Enable ZAP function", 0},
        {"ZAP Key", 26},
        {"Disable ZAP Error Checking", 0},
        {"AutoCheckDays", 0},
        {"HidePassword", 0},
        {"ShowResultMessages", 1},
        {"ConfirmBeforeDelete", 1},
        {"Show Details Hint", 1},
        {"ConfirmBeforeSort", 1},
        {"User Telnet Command", QString()},
        {"Dreambox Command Prompt", QStringLiteral("~ >")},
        {"QuickFTP Enabled", 0},
        {"QuickFTP Reload", 1},
        {"QuickFTP Reboot", 0},
        {"QuickFTP Custom Command", 0},
        {"QuickFTP Nothing", 0},
        {"Reload Enigma2 Through Telnet", 0},
        {"MainDisplayColor", 16378331},
        {"MainSplitterColor", 15780518},
        {"NewSatXMLBottom", 0},
        {"AllowDuplicates", 0},
        {"Show Reboot Option", 0},
        {"FormatWordsListCount", 0},
        {"TVTypes", QStringLiteral("1\r\n4\r\n17\r\n22\r\n24\r\n25\r\n27\r\n31\r\n134\r\n195")},
        {"RDTypes", QStringLiteral("2\r\n10")},
        {"AcceptServicesVersion4", 1},
        {"StorePasswordInSettings", 0},
        {"Language", QStringLiteral("English")},
        {"Profiles", 1},
        {"Profiles Name 0", QStringLiteral("(Default)")},
        {"Profiles IP Address 0", QStringLiteral("192.168.0.100")},
        {"Profiles FTP Type Passive 0", 1},
        {"Profiles Path Userbouquets 0", QStringLiteral("/var/tuxbox/config/enigma/")},
        {"Profiles Telnet Port 0", QStringLiteral("23")},
    };
    // Values are compared as text, so int 1 matches "1" and 26 matches "26", whether the backend
    // kept a number or a string.
    for (const auto &value : expected) {
        const QString name = QString::fromLatin1(value.name);
        const auto stored = backend.value(name);
        // ASSERT stops this test at the first missing name, because dereferencing an empty
        // optional on the next line would be undefined.
        ASSERT_TRUE(stored.has_value()) << value.name;
        EXPECT_EQ(stored->toString(), value.value.toString()) << value.name;
    }
    // Asked for at the first start, and only read.
    EXPECT_FALSE(backend.contains(QStringLiteral("AutoCheckVersion")));
    // A name read only with a fallback must not be written at the first start.
    EXPECT_FALSE(backend.contains(QStringLiteral("LastUsedDirectory")));
    // The default password is returned by stringValue below but must not reach any backend value.
    EXPECT_FALSE(backendHoldsText(backend, QStringLiteral("pelmoxit")));

    // Profile 0 must equal both the active profile and a default-constructed ConnectionProfile, so
    // ConnectionProfile's defaults have to match the table's.
    EXPECT_EQ(settings.profileCount(), 1);
    EXPECT_EQ(settings.profile(0), settings.activeProfile());
    EXPECT_EQ(settings.activeProfile(), ConnectionProfile {});
    EXPECT_EQ(settings.stringValue(SettingKey::DreamboxPassword), QStringLiteral("pelmoxit"));
    EXPECT_EQ(settings.stringListValue(SettingKey::TVTypes), SetInfo::defaultTvTypes());
    EXPECT_TRUE(settings.migrationNotes().isEmpty());
    // The stored text "16378331" read through intValue equals 0xF9E9DB, the same number in hex.
    EXPECT_EQ(settings.intValue(SettingKey::MainDisplayColor), 0xF9E9DB);

    // A second start finds everything and adds nothing.
    const QStringList before = backend.allNames();
    // Changes the active address after the first start. Profile 0 keeps the address it was given
    // then.
    settings.setValue(SettingKey::DreamboxIpAddress, QStringLiteral("10.0.0.7"));
    Settings again(backend, secrets);
    again.readAll();
    // An equal name count shows the second readAll() rewrote no defaults and added no profile.
    EXPECT_EQ(backend.allNames().size(), before.size());
    EXPECT_EQ(again.profileCount(), 1);
    EXPECT_EQ(again.profile(0).address, QStringLiteral("192.168.0.100"));
    EXPECT_EQ(again.stringValue(SettingKey::DreamboxIpAddress), QStringLiteral("10.0.0.7"));
}

// Values already in the backend count as stored. The first-start defaults must not overwrite them.
TEST(Settings, KeepsValuesAlreadyStoredAtFirstStart)
{
    MemorySettingsBackend backend;
    backend.setValue(QStringLiteral("Dreambox IP Address"), QStringLiteral("10.1.1.1"));
    backend.setValue(QStringLiteral("ShowResultMessages"), 0);
    MemorySecretStore secrets(true);
    Settings settings(backend, secrets);
    settings.readAll();
    // The stored int 0 reads as false.
    EXPECT_FALSE(settings.boolValue(SettingKey::ShowResultMessages));
    // Profile 0 is made from the active values as they stand.
    EXPECT_EQ(settings.profile(0).address, QStringLiteral("10.1.1.1"));
}

// Both stores must let differently written names reach one value.
class SettingsNames : public ::testing::TestWithParam<bool>
{
protected:
    // The parameter picks the backend: true gives an ini file inside m_dir, false gives the memory
    // backend.
    void SetUp() override
    {
        if (GetParam()) {
            ASSERT_TRUE(m_dir.isValid());
            m_backend = std::make_unique<QSettingsBackend>(m_dir.filePath(QStringLiteral("kestrow.ini")));
        } else {
            m_backend = std::make_unique<MemorySettingsBackend>();
        }
        // Settings is built here, after the backend exists, and takes the secret store member.
        m_settings = std::make_unique<Settings>(*m_backend, m_secrets);
    }

    // Members are destroyed in reverse order of declaration. So m_settings goes first, then
    // m_backend, then m_secrets, and the temporary directory goes last.
    QTemporaryDir m_dir;
    MemorySecretStore m_secrets {true};
    std::unique_ptr<SettingsBackend> m_backend;
    std::unique_ptr<Settings> m_settings;
};

// A setter given a differently cased name reaches the declared key. The bool is stored as 0, and a
// lookup by the all-capitals name finds it.
TEST_P(SettingsNames, CompareWithoutRegardToCase)
{
    m_settings->setValue(QStringLiteral("Show details Hint"), false);
    EXPECT_FALSE(m_settings->boolValue(SettingKey::ShowDetailsHint));
    EXPECT_EQ(m_backend->value(QStringLiteral("SHOW DETAILS HINT"))->toInt(), 0);

    m_settings->setValue(SettingKey::PathUserBouquets, QStringLiteral("/a/"));
    // Writing the same key under a second spelling replaces the value. The case-insensitive filter
    // finds one name, not two.
    m_settings->setValue(QStringLiteral("Path Userbouquets"), QStringLiteral("/b/"));
    EXPECT_EQ(m_settings->stringValue(SettingKey::PathUserBouquets), QStringLiteral("/b/"));
    EXPECT_EQ(m_backend->allNames().filter(QStringLiteral("path userbouquets"), Qt::CaseInsensitive).size(), 1);

    // After removing the name under yet another spelling, contains() is false and stringValue
    // falls back to the declared default.
    m_settings->remove(QStringLiteral("PATH USERBOUQUETS"));
    EXPECT_FALSE(m_settings->contains(SettingKey::PathUserBouquets));
    EXPECT_EQ(m_settings->stringValue(SettingKey::PathUserBouquets), QStringLiteral("/var/tuxbox/config/enigma/"));
}

// For a name the table does not declare, value(name, default) stores the default on the first
// read, so true is stored as 1. Later reads return the stored value and ignore the default passed
// in.
TEST_P(SettingsNames, FreeFormValuesWriteTheirDefaultOnce)
{
    EXPECT_EQ(m_settings->value(QStringLiteral("CleanUpDreambox"), true).toInt(), 1);
    EXPECT_EQ(m_backend->value(QStringLiteral("cleanupdreambox"))->toInt(), 1);
    m_settings->setValue(QStringLiteral("CLEANUPDREAMBOX"), false);
    EXPECT_EQ(m_settings->value(QStringLiteral("CleanUpDreambox"), true).toInt(), 0);

    // Positions are read without writing.
    EXPECT_EQ(m_settings->formPosition(QStringLiteral("FormLog")), QPoint(300, 200));
    // formPosition gives the fallback (300, 200) without writing either coordinate.
    EXPECT_FALSE(m_backend->contains(QStringLiteral("FormLog.Top")));
    // The point is stored under "<form>.Left" and "<form>.Top", with x in Left and y in Top:
    // QPoint(12, 34) gives Left 12 and Top 34.
    m_settings->setFormPosition(QStringLiteral("FormLog"), QPoint(12, 34));
    EXPECT_EQ(m_backend->value(QStringLiteral("formlog.top"))->toInt(), 34);
    EXPECT_EQ(m_backend->value(QStringLiteral("FormLog.Left"))->toInt(), 12);
    EXPECT_EQ(m_settings->formPosition(QStringLiteral("FORMLOG")), QPoint(12, 34));
}

// Runs every SettingsNames test once per backend. The generator names the runs Memory and
// QSettings in test output.
INSTANTIATE_TEST_SUITE_P(Backends, SettingsNames, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "QSettings" : "Memory"; });

// Type lists still at the defaults of older versions listed today's HD
// services as Data: they move to today's defaults, once; the user's own stay.
TEST(Settings, OldTypeDefaultsMoveToTodaysOnce)
{
    // Note texts keep their % placeholders. The old and new lists travel separately in
    // Note::values.
    const QString tvNote = QStringLiteral("TV service types changed from % to %");
    const QString radioNote = QStringLiteral("Radio service types changed from % to %");
    const QStringList tvToday = SetInfo::defaultTvTypes();
    const QStringList radioToday = SetInfo::defaultRadioTypes();
    const QStringList own {QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("25")};
    struct Case
    {
        const char *name;
        QString tv;
        QString radio;
        QStringList tvAfter;
        QStringList radioAfter;
        QStringList notes;
    };
    // Case one has both old defaults, so both lists move and the notes come in TV-then-radio
    // order. Case two matches the old TV default despite a different order, mixed line ends and a
    // trailing empty line, while radio "10" is not an old default and stays. Case three holds the
    // user's own lists, so nothing moves and there are no notes.
    const Case cases[] = {
        {"both old defaults", QStringLiteral("1\r\n4"), QStringLiteral("2"), tvToday, radioToday, {tvNote, radioNote}},
        {"old default in another order and line end", QStringLiteral("4\n1\r\n"), QStringLiteral("10"), tvToday,
            {QStringLiteral("10")}, {tvNote}},
        {"the user's own lists", QStringLiteral("1\r\n4\r\n25"), QStringLiteral("2\r\n3"), own,
            {QStringLiteral("2"), QStringLiteral("3")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsBackend backend;
        // Seeded so the store looks written before. Only the two type lists differ between cases.
        backend.setValue(QStringLiteral("Profiles Name"), QStringLiteral("(Default)"));
        backend.setValue(QStringLiteral("TVTypes"), c.tv);
        backend.setValue(QStringLiteral("RDTypes"), c.radio);
        MemorySecretStore secrets(true);
        Settings settings(backend, secrets);
        settings.readAll();
        EXPECT_EQ(settings.stringListValue(SettingKey::TVTypes), c.tvAfter);
        EXPECT_EQ(settings.stringListValue(SettingKey::RDTypes), c.radioAfter);
        QStringList notes;
        for (const Settings::Note &note : settings.migrationNotes())
            notes.append(note.text);
        EXPECT_EQ(notes, c.notes);
    }

    // Once moved, "1, 4" chosen again is the user's, even where the version
    // ladder waits for a keychain to take a clear password.
    MemorySettingsBackend backend;
    backend.setValue(QStringLiteral("TVTypes"), QStringLiteral("1\r\n4"));
    backend.setValue(QStringLiteral("Dreambox Password"), QStringLiteral("old-pw"));
    MemorySecretStore secrets;
    {
        Settings first(backend, secrets);
        first.readAll();
        ASSERT_EQ(first.migrationNotes().size(), 1);
        // Each list appears in the note joined with ", ", old list first and new list second.
        EXPECT_EQ(first.migrationNotes().first().values,
            (QStringList {QStringLiteral("1, 4"), QStringLiteral("1, 4, 17, 22, 24, 25, 27, 31, 134, 195")}));
        // The user chooses the old default again, after it has already moved once.
        first.setValue(SettingKey::TVTypes, QStringList {QStringLiteral("1"), QStringLiteral("4")});
    }
    Settings later(backend, secrets);
    later.readAll();
    // The version is still 0, yet the list below is not moved again. So the test requires the type
    // move to be recorded apart from ConfigVersion.
    EXPECT_EQ(later.intValue(SettingKey::ConfigVersion), 0);
    EXPECT_EQ(later.stringListValue(SettingKey::TVTypes), (QStringList {QStringLiteral("1"), QStringLiteral("4")}));
    EXPECT_TRUE(later.migrationNotes().isEmpty());
}

// No readAll() here, so each getter reads what the test wrote straight into the backend.
TEST(Settings, ReadsStoredTextsAsTheirTypeAndFallsBackOnGarbage)
{
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings(backend, secrets);
    // "false" reads as false and " 1 " is trimmed to true. "abc" falls back to the default 26, and
    // "99999999999" overflows int and falls back to 0. "-5" is accepted as it stands. The list's
    // mixed line ends, blank lines and padding reduce it to 1, 4, 25.
    backend.setValue(QStringLiteral("ShowServiceDetails"), QStringLiteral("false"));
    backend.setValue(QStringLiteral("AllowDuplicates"), QStringLiteral(" 1 "));
    backend.setValue(QStringLiteral("ZAP Key"), QStringLiteral("abc"));
    backend.setValue(QStringLiteral("AutoCheckDays"), QStringLiteral("99999999999"));
    backend.setValue(QStringLiteral("MainSplitterColor"), QStringLiteral("-5"));
    backend.setValue(QStringLiteral("TVTypes"), QStringLiteral("1\n4\r\n\r\n 25 \r\n"));
    EXPECT_FALSE(settings.boolValue(SettingKey::ShowServiceDetails));
    EXPECT_TRUE(settings.boolValue(SettingKey::AllowDuplicates));
    EXPECT_EQ(settings.intValue(SettingKey::ZapKey), 26);
    EXPECT_EQ(settings.intValue(SettingKey::AutoCheckDays), 0);
    EXPECT_EQ(settings.intValue(SettingKey::MainSplitterColor), -5);
    EXPECT_EQ(settings.stringListValue(SettingKey::TVTypes),
        (QStringList {QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("25")}));

    // Setters convert to the declared type, and refuse what does not convert.
    settings.setValue(SettingKey::ZapKey, QStringLiteral("32"));
    // The string "32" is converted to the key's declared int type before it is stored.
    EXPECT_EQ(backend.value(QStringLiteral("ZAP Key"))->metaType().id(), QMetaType::Int);
    EXPECT_EQ(settings.intValue(SettingKey::ZapKey), 32);
    // "space" does not convert to int, so the write is refused and 32 remains.
    settings.setValue(SettingKey::ZapKey, QStringLiteral("space"));
    EXPECT_EQ(settings.intValue(SettingKey::ZapKey), 32);
    settings.setValue(SettingKey::HidePassword, true);
    // A bool is stored as 1 or 0, as at the first start.
    EXPECT_EQ(backend.value(QStringLiteral("HidePassword"))->toInt(), 1);
    settings.setValue(SettingKey::RDTypes, QStringList {QStringLiteral("2"), QStringLiteral("10")});
    // A list is stored as one text joined with CR LF.
    EXPECT_EQ(raw(backend, QStringLiteral("RDTypes")), QStringLiteral("2\r\n10"));
}

TEST(Settings, ProfilesAreRewrittenWithoutLeftovers)
{
    MemorySettingsBackend backend;
    MemorySecretStore secrets(true);
    Settings settings(backend, secrets);
    settings.readAll();

    QList<ConnectionProfile> three;
    for (int i = 0; i < 3; ++i) {
        ConnectionProfile profile;
        profile.name = QStringLiteral("Box %1").arg(i);
        profile.address = QStringLiteral("10.0.0.%1").arg(i + 1);
        profile.password = QStringLiteral("pw%1").arg(i);
        // Only index 1 is not passive, so its stored flag reads "0" below.
        profile.passive = i != 1;
        // Telnet ports 2300, 2301 and 2302 for indexes 0 to 2.
        profile.telnetPort = QString::number(2300 + i);
        three.append(profile);
    }
    settings.setProfiles(three);
    EXPECT_EQ(settings.profiles(), three);
    EXPECT_EQ(raw(backend, QStringLiteral("Profiles FTP Type Passive 1")), QStringLiteral("0"));

    // Deleting the second of three renumbers the third to 1.
    const QList<ConnectionProfile> two {three.at(0), three.at(2)};
    // Saving two profiles must drop every index-2 name that the three-profile save wrote.
    settings.setProfiles(two);
    EXPECT_EQ(settings.profileCount(), 2);
    EXPECT_EQ(settings.profiles(), two);
    const QStringList names = backend.allNames();
    for (const QString &name : names)
        EXPECT_FALSE(name.startsWith(QLatin1String("Profiles")) && name.endsWith(QLatin1String(" 2")))
            << name.toStdString();
    // The removed profile's password also leaves the secret store.
    EXPECT_FALSE(secrets.readPassword(QStringLiteral("Profiles Password 2")).has_value());

    // Switching the active profile takes all its values, the Telnet port too.
    settings.setActiveProfile(settings.profile(1));
    // Index 1 now holds the former third profile.
    EXPECT_EQ(settings.activeProfile(), three.at(2));
    // Activating a profile copies its values into the active settings, so the Telnet Port becomes
    // 2302.
    EXPECT_EQ(raw(backend, QStringLiteral("Telnet Port")), QStringLiteral("2302"));
}

// Blank entries such as "   " are dropped before numbering. "ZDF info" therefore lands at
// FormatWordsList1 and the count is 2.
TEST(Settings, WordListKeepsNoStaleValues)
{
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings(backend, secrets);
    settings.setWordList({QStringLiteral("ARD"), QStringLiteral("   "), QStringLiteral("ZDF info")});
    EXPECT_EQ(raw(backend, QStringLiteral("FormatWordsList1")), QStringLiteral("ZDF info"));
    EXPECT_EQ(settings.intValue(SettingKey::FormatWordsListCount), 2);
    settings.setWordList({QStringLiteral("RTL")});
    EXPECT_EQ(settings.wordList(), QStringList {QStringLiteral("RTL")});
    // Shrinking the list to one entry removes the now unused FormatWordsList1.
    EXPECT_FALSE(backend.contains(QStringLiteral("FormatWordsList1")));
}

// --- Passwords -------------------------------------------------------------

TEST(SettingsPasswords, GoToTheSecretStoreNeverToTheSettings)
{
    // The store reports persistence, so every password below goes only to it.
    MemorySettingsBackend backend;
    MemorySecretStore secrets(true);
    Settings settings(backend, secrets);
    settings.readAll();

    settings.setValue(SettingKey::DreamboxPassword, QStringLiteral("s3cret"));
    ConnectionProfile profile;
    profile.password = QStringLiteral("other-pw");
    // setProfile's password takes the same route as the active password.
    settings.setProfile(1, profile);
    // Reaching a password by its name must not open a way around the store.
    settings.setValue(QStringLiteral("profiles PASSWORD 0"), QStringLiteral("third-pw"));

    // Each password is searched for as a substring of every stored value.
    EXPECT_FALSE(backendHoldsText(backend, QStringLiteral("s3cret")));
    EXPECT_FALSE(backendHoldsText(backend, QStringLiteral("other-pw")));
    EXPECT_FALSE(backendHoldsText(backend, QStringLiteral("third-pw")));
    // The store files passwords under the declared spelling, "Profiles Password 0", even when they
    // were written as "profiles PASSWORD 0".
    EXPECT_EQ(secrets.readPassword(QStringLiteral("Dreambox Password")), QStringLiteral("s3cret"));
    EXPECT_EQ(secrets.readPassword(QStringLiteral("Profiles Password 1")), QStringLiteral("other-pw"));
    EXPECT_EQ(secrets.readPassword(QStringLiteral("Profiles Password 0")), QStringLiteral("third-pw"));

    // A later run reads them back from the store.
    Settings later(backend, secrets);
    later.readAll();
    EXPECT_EQ(later.stringValue(SettingKey::DreamboxPassword), QStringLiteral("s3cret"));
    EXPECT_EQ(later.profile(1).password, QStringLiteral("other-pw"));
    // A read by name in another case also comes from the store.
    EXPECT_EQ(later.value(QStringLiteral("Dreambox password"), QString()).toString(), QStringLiteral("s3cret"));
    EXPECT_TRUE(later.passwordsPersistent());
}

// A default-constructed store does not persist. Its password lasts while it exists, and a fresh
// store in the next run is empty, so the default password comes back.
TEST(SettingsPasswords, WithoutAKeychainLastForTheRunOnly)
{
    MemorySettingsBackend backend;
    {
        MemorySecretStore session;
        Settings settings(backend, session);
        settings.readAll();
        EXPECT_FALSE(settings.passwordsPersistent());
        settings.setValue(SettingKey::DreamboxPassword, QStringLiteral("s3cret"));
        EXPECT_EQ(settings.stringValue(SettingKey::DreamboxPassword), QStringLiteral("s3cret"));
        EXPECT_FALSE(backendHoldsText(backend, QStringLiteral("s3cret")));
    }
    MemorySecretStore nextRun;
    Settings settings(backend, nextRun);
    settings.readAll();
    EXPECT_EQ(settings.stringValue(SettingKey::DreamboxPassword), QStringLiteral("pelmoxit"));
}

// When store writes fail, the password is still returned for this run and is not stored in the
// backend instead.
TEST(SettingsPasswords, AFailingKeychainKeepsThePasswordForTheRun)
{
    MemorySettingsBackend backend;
    MemorySecretStore locked(true);
    locked.setFailWrites(true);
    Settings settings(backend, locked);
    settings.readAll();
    settings.setValue(SettingKey::DreamboxPassword, QStringLiteral("s3cret"));
    EXPECT_EQ(settings.stringValue(SettingKey::DreamboxPassword), QStringLiteral("s3cret"));
    EXPECT_FALSE(backendHoldsText(backend, QStringLiteral("s3cret")));
}

// A session store does not put the password in the backend, until StorePasswordInSettings is set.
TEST(SettingsPasswords, GoIntoTheSettingsFileOnlyByExplicitChoice)
{
    MemorySettingsBackend backend;
    MemorySecretStore session;
    Settings settings(backend, session);
    settings.readAll();
    settings.setValue(SettingKey::DreamboxPassword, QStringLiteral("s3cret"));
    EXPECT_FALSE(backend.contains(QStringLiteral("Dreambox Password")));

    // Choosing the settings file stores the passwords known so far.
    settings.setValue(SettingKey::StorePasswordInSettings, true);
    // Turning the choice on writes the passwords known so far into the backend, and
    // passwordsPersistent() becomes true even over a session store.
    EXPECT_TRUE(settings.passwordsPersistent());
    EXPECT_EQ(raw(backend, QStringLiteral("Dreambox Password")), QStringLiteral("s3cret"));
    {
        MemorySecretStore nextRun;
        Settings later(backend, nextRun);
        later.readAll();
        EXPECT_EQ(later.stringValue(SettingKey::DreamboxPassword), QStringLiteral("s3cret"));
        // A new run with an empty store reads the password from the file. ConfigVersion is at
        // CurrentConfigVersion even though the file holds a clear password.
        EXPECT_EQ(later.intValue(SettingKey::ConfigVersion), Settings::CurrentConfigVersion);
    }

    // Taking the choice back removes them from the file, not from the run.
    settings.setValue(SettingKey::StorePasswordInSettings, false);
    // Turning the choice off deletes the file copy, while the running Settings keeps the value.
    EXPECT_FALSE(backend.contains(QStringLiteral("Dreambox Password")));
    EXPECT_EQ(settings.stringValue(SettingKey::DreamboxPassword), QStringLiteral("s3cret"));
}

// Seeds an older store with three clear passwords, one of them under a lower-case name. readAll()
// moves them into the keychain, clears them from the backend and sets ConfigVersion to 1.
TEST(SettingsPasswords, ClearPasswordsOfAnOlderStoreMoveIntoTheKeychain)
{
    MemorySettingsBackend backend;
    backend.setValue(QStringLiteral("Profiles Name"), QStringLiteral("Living room"));
    backend.setValue(QStringLiteral("Dreambox Password"), QStringLiteral("old-pw"));
    backend.setValue(QStringLiteral("Profiles"), 2);
    backend.setValue(QStringLiteral("Profiles Name 0"), QStringLiteral("Living room"));
    backend.setValue(QStringLiteral("Profiles Password 0"), QStringLiteral("pw-0"));
    backend.setValue(QStringLiteral("Profiles Name 1"), QStringLiteral("Bedroom"));
    // Written in lower case, and still found by the move.
    backend.setValue(QStringLiteral("profiles password 1"), QStringLiteral("pw-1"));

    MemorySecretStore keychain(true);
    Settings settings(backend, keychain);
    settings.readAll();

    EXPECT_FALSE(backendHoldsText(backend, QStringLiteral("old-pw")));
    EXPECT_FALSE(backendHoldsText(backend, QStringLiteral("pw-0")));
    EXPECT_FALSE(backendHoldsText(backend, QStringLiteral("pw-1")));
    EXPECT_EQ(keychain.readPassword(QStringLiteral("Dreambox Password")), QStringLiteral("old-pw"));
    // It is filed under the declared spelling, whatever spelling the backend used.
    EXPECT_EQ(keychain.readPassword(QStringLiteral("Profiles Password 1")), QStringLiteral("pw-1"));
    EXPECT_EQ(settings.intValue(SettingKey::ConfigVersion), 1);
    EXPECT_EQ(settings.stringValue(SettingKey::DreamboxPassword), QStringLiteral("old-pw"));
    EXPECT_EQ(settings.profile(1).password, QStringLiteral("pw-1"));
    // Not a first start: the stored profiles stay as they were.
    EXPECT_EQ(settings.profileCount(), 2);
    EXPECT_EQ(settings.profile(1).name, QStringLiteral("Bedroom"));
}

// The move needs a store that persists and accepts writes. Until one is present, the clear
// password stays and ConfigVersion stays 0.
TEST(SettingsPasswords, ClearPasswordsStayWhenNothingCouldKeepThem)
{
    MemorySettingsBackend backend;
    backend.setValue(QStringLiteral("Profiles Name"), QStringLiteral("(Default)"));
    backend.setValue(QStringLiteral("Dreambox Password"), QStringLiteral("old-pw"));
    {
        // Moving it into a store that forgets it at exit would lose it.
        MemorySecretStore session;
        Settings settings(backend, session);
        settings.readAll();
        EXPECT_EQ(settings.stringValue(SettingKey::DreamboxPassword), QStringLiteral("old-pw"));
        EXPECT_EQ(raw(backend, QStringLiteral("Dreambox Password")), QStringLiteral("old-pw"));
        EXPECT_EQ(settings.intValue(SettingKey::ConfigVersion), 0);
    }
    {
        MemorySecretStore locked(true);
        locked.setFailWrites(true);
        Settings settings(backend, locked);
        settings.readAll();
        // A persistent store that fails writes also leaves the clear password in place.
        EXPECT_EQ(raw(backend, QStringLiteral("Dreambox Password")), QStringLiteral("old-pw"));
    }
    // The first start with a working keychain completes the move.
    MemorySecretStore keychain(true);
    Settings settings(backend, keychain);
    settings.readAll();
    EXPECT_FALSE(backend.contains(QStringLiteral("Dreambox Password")));
    EXPECT_EQ(keychain.readPassword(QStringLiteral("Dreambox Password")), QStringLiteral("old-pw"));
    EXPECT_EQ(settings.intValue(SettingKey::ConfigVersion), 1);
}

// --- The QSettings store on disk -----------------------------------------------

TEST(QSettingsBackend, KeepsValuesAndSpellingsAcrossRuns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Kestrow.ini"));
    {
        QSettingsBackend backend(path);
        MemorySecretStore keychain(true);
        Settings settings(backend, keychain);
        settings.readAll();
        settings.setValue(QStringLiteral("Show details Hint"), false);
        settings.setValue(SettingKey::UserTelnetCommand, QStringLiteral("ls -l, then ; init 4"));
        settings.setValue(SettingKey::TVTypes, QStringList {QStringLiteral("1"), QStringLiteral("25")});
        settings.setValue(SettingKey::DreamboxPassword, QStringLiteral("s3cret"));
        // Writes the file to disk before the raw bytes are read, and the ASSERT keeps the later
        // checks from reading a stale file.
        ASSERT_TRUE(backend.sync());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The password never appears in the file bytes.
    EXPECT_FALSE(file.readAll().contains("s3cret"));

    QSettingsBackend backend(path);
    // The first start wrote the declared spelling "Show Details Hint". The later write as "Show
    // details Hint" kept that existing name.
    EXPECT_TRUE(backend.allNames().contains(QStringLiteral("Show Details Hint")));
    MemorySecretStore keychain(true);
    Settings settings(backend, keychain);
    settings.readAll();
    EXPECT_FALSE(settings.boolValue(SettingKey::ShowDetailsHint));
    // Values written at the first start come back from disk with their types: the passive flag as
    // true and the color as an int.
    EXPECT_TRUE(settings.boolValue(SettingKey::FtpTypePassive));
    EXPECT_EQ(settings.intValue(SettingKey::MainDisplayColor), 16378331);
    // Commas and semicolons have meaning in ini syntax. The check makes sure the text still comes
    // back as one string.
    EXPECT_EQ(settings.stringValue(SettingKey::UserTelnetCommand), QStringLiteral("ls -l, then ; init 4"));
    EXPECT_EQ(settings.stringListValue(SettingKey::TVTypes), (QStringList {QStringLiteral("1"), QStringLiteral("25")}));
    EXPECT_EQ(settings.profile(0), settings.activeProfile());
}

TEST(QSettingsBackend, RemovingANameRemovesEverySpellingOfIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Kestrow.ini"));
    {
        // Plain QSettings writes both spellings into the file, as an older store could have.
        QSettings older(path, QSettings::IniFormat);
        older.setValue(QStringLiteral("Path UserBouquets"), QStringLiteral("/a/"));
        older.setValue(QStringLiteral("Path Userbouquets"), QStringLiteral("/b/"));
    }
    QSettingsBackend backend(path);
    // QSettingsBackend folds the two spellings into one name, and a lookup in capitals finds it.
    EXPECT_EQ(backend.allNames().size(), 1);
    ASSERT_TRUE(backend.value(QStringLiteral("PATH USERBOUQUETS")).has_value());
    // Removing under any spelling drops every spelling, so once synced and reread the file holds
    // no keys.
    backend.remove(QStringLiteral("path userbouquets"));
    EXPECT_FALSE(backend.contains(QStringLiteral("Path UserBouquets")));
    ASSERT_TRUE(backend.sync());
    QSettings reread(path, QSettings::IniFormat);
    EXPECT_TRUE(reread.allKeys().isEmpty());
}
