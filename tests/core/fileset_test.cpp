#include "core/fileset.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

class FileSetTest : public ::testing::Test
{
protected:
    QStringList logTexts() const
    {
        QStringList texts;
        for (const LogEntry &entry : log.entries())
            texts.append(entry.Severity + QLatin1Char(':') + entry.Text);
        return texts;
    }

    bool validate(const char *pattern, const char *line)
    {
        const QByteArrayView bytes(line);
        return set.ValidateFields(
            QStringLiteral("/set/lamedb - Transponders"), bytes, QByteArrayView(pattern), SplitReference(bytes));
    }

    void addBouquet(char letter, const QString &fileName, qint32 setNr)
    {
        BouquetSection *section = set.tree.section(letter);
        if (!section)
            section = &set.tree.addSection(letter);
        section->children.append(
            {fileName.isEmpty() ? QStringLiteral("Bouquet %1").arg(setNr) : fileName, {fileName, setNr, false}});
    }

    static BouquetEntry entry(qint32 setNr, qint32 seqNr, const char *name, qint32 sid)
    {
        BouquetEntry e;
        e.SetNr = setNr;
        e.SeqNr = seqNr;
        e.Name = QString::fromLatin1(name);
        e.SID = sid;
        e.Uniq = 0xC00000;
        e.TSID = 0x437;
        e.NID = 1;
        e.ServType = 1;
        e.AceNr = sid;
        return e;
    }

    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    FileSet set {log, messages, ui};
};

} // namespace

TEST_F(FileSetTest, ServTypeTextLooksInTvThenRadioTypes)
{
    EXPECT_EQ(set.ServTypeText(1), QStringLiteral("TV"));
    EXPECT_EQ(set.ServTypeText(4), QStringLiteral("TV"));
    EXPECT_EQ(set.ServTypeText(2), QStringLiteral("Radio"));
    EXPECT_EQ(set.ServTypeText(25), QStringLiteral("Data"));
    EXPECT_EQ(set.ServTypeText(-1), QStringLiteral("Data"));
    set.setTypeLists({QStringLiteral("25"), QStringLiteral("1")}, {QStringLiteral("2"), QStringLiteral("25")});
    EXPECT_EQ(set.ServTypeText(25), QStringLiteral("TV"));
    EXPECT_EQ(set.ServTypeText(4), QStringLiteral("Data"));
    EXPECT_EQ(set.TVTypes, (QStringList {QStringLiteral("1"), QStringLiteral("25")}));
}

TEST_F(FileSetTest, SetFileSetStateAcceptsOnlyTheThreeStates)
{
    QList<FileSet::State> signalled;
    QObject::connect(
        &set, &FileSet::fileSetStateChanged, &set, [&signalled](FileSet::State state) { signalled.append(state); });
    EXPECT_EQ(set.fileSetState(), FileSet::State::Off);
    set.SetFileSetState(QStringLiteral("loaded"));
    EXPECT_FALSE(set.hasUnsavedChanges());
    set.SetFileSetState(QStringLiteral("changed"));
    EXPECT_TRUE(set.hasUnsavedChanges());
    EXPECT_TRUE(ui.messages().empty());

    set.SetFileSetState(QStringLiteral("Loaded"));
    set.SetFileSetState(QString());
    EXPECT_EQ(set.fileSetState(), FileSet::State::Changed);
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::Error),
        QStringList(2, QStringLiteral("Internal error: invalid option passed for menu settings")));
    EXPECT_EQ(signalled, (QList<FileSet::State> {FileSet::State::Loaded, FileSet::State::Changed}));

    set.SetFileSetState(QStringLiteral("off"));
    EXPECT_EQ(set.fileSetState(), FileSet::State::Off);
}

TEST_F(FileSetTest, SetSettingsTypeChoosesTheFileNames)
{
    QStringList status;
    QObject::connect(&set, &FileSet::statusTextChanged, &set,
        [&status](int panel, const QString &text) { status.append(QString::number(panel) + QLatin1Char('=') + text); });
    set.BlacklistMode = false;
    set.SetSettingsType(2);
    EXPECT_EQ(set.SettingsVersion, 2);
    EXPECT_EQ(set.ServicesFileName, QStringLiteral("services"));
    EXPECT_EQ(set.TvIndexFileName, QStringLiteral("userbouquets.tv.epl"));
    EXPECT_EQ(set.RadioIndexFileName, QStringLiteral("userbouquets.radio.epl"));
    EXPECT_EQ(
        status, (QStringList {QStringLiteral("4=Parental control: Blacklist"), QStringLiteral("3=Settings-type 2")}));
    EXPECT_FALSE(set.BlacklistMode);

    for (const int other : {3, 4, 0, -2}) {
        set.SetSettingsType(2);
        set.SetSettingsType(other);
        EXPECT_EQ(set.SettingsVersion, 3) << other;
        EXPECT_EQ(set.ServicesFileName, QStringLiteral("lamedb"));
        EXPECT_EQ(set.TvIndexFileName, QStringLiteral("bouquets.tv"));
        EXPECT_EQ(set.RadioIndexFileName, QStringLiteral("bouquets.radio"));
    }
    EXPECT_EQ(status.last(), QStringLiteral("3=Settings-type 3"));
}

TEST_F(FileSetTest, ValidateFieldsLogsMessageLabelAndLine)
{
    EXPECT_FALSE(validate("HHH", "00c00000:0437"));
    EXPECT_EQ(logTexts(),
        (QStringList {
            QStringLiteral(
                "Error:Invalid line in settings found and skipped: missing or invalid not-hexadecimal parameter 3"),
            QStringLiteral("Error:/set/lamedb - Transponders"), QStringLiteral("Error:00c00000:0437")}));

    EXPECT_FALSE(validate("HHHH", "00c00000:0437"));
    EXPECT_EQ(
        log.entries()[3].Text, QStringLiteral("Invalid line in settings found and skipped: not enough parameters:"));
    EXPECT_EQ(log.size(), 6);
}

TEST_F(FileSetTest, ValidateFieldsChecksEachLetter)
{
    const struct
    {
        const char *pattern;
        const char *line;
        bool valid;
        const char *message;
    } cases[] = {
        {"", "", true, nullptr},
        {"N", "12a", false, "missing or invalid not-numeric parameter 1"},
        {"H", "-1", true, nullptr},
        {"H", "FFFFFFFF", true, nullptr},
        {"HH", "1:123456789", false, "missing or invalid not-hexadecimal parameter 2"},
        {"NN", "1:2147483648", false, "missing or invalid not-numeric parameter 2"},
        {"N", "-2147483648", true, nullptr},
        {"N", "-", false, "missing or invalid not-numeric parameter 1"},
        {"H", "1-2", false, "missing or invalid not-hexadecimal parameter 1"},
        {"SSH", "a:b:zz", false, "missing or invalid not-hexadecimal parameter 3"},
        {"SS", "a::b", false, "missing parameter 2"},
        {"NNHHHHH", "0:0:1:6d66:437:1:c00000", true, nullptr},
    };
    for (const auto &c : cases) {
        const int before = log.size();
        EXPECT_EQ(validate(c.pattern, c.line), c.valid) << c.pattern << " " << c.line;
        if (c.valid) {
            EXPECT_EQ(log.size(), before) << c.line;
        } else {
            ASSERT_EQ(log.size(), before + 3) << c.line;
            EXPECT_EQ(log.entries()[static_cast<size_t>(before)].Text,
                QStringLiteral("Invalid line in settings found and skipped: ") + QString::fromLatin1(c.message));
        }
    }
}

TEST_F(FileSetTest, NewUserBouquetFillsTheFirstGap)
{
    addBouquet('T', QStringLiteral("userbouquet.ace00.tv"), 0);
    addBouquet('T', QStringLiteral("userbouquet.ace02.tv"), 1);
    BouquetNodeData result {QStringLiteral("old"), 77, true};
    ASSERT_TRUE(set.NewUserBouquet('t', result));
    EXPECT_EQ(result.FileName, QStringLiteral("userbouquet.ace01.tv"));
    EXPECT_EQ(result.SetNr, 2);
    EXPECT_FALSE(result.Locked);

    // Another section's names and numbers do not count; a kept sub-bouquet file's name does.
    set.linkedBouquetFiles.append({QStringLiteral("userbouquet.ace00.radio"), QStringLiteral("Sub"), "#NAME Sub\n"});
    ASSERT_TRUE(set.NewUserBouquet('R', result));
    EXPECT_EQ(result.FileName, QStringLiteral("userbouquet.ace01.radio"));
    EXPECT_EQ(result.SetNr, 0);

    ASSERT_TRUE(set.NewUserBouquet('P', result));
    EXPECT_EQ(result.FileName, QString());
    EXPECT_EQ(result.SetNr, -1);
    addBouquet('P', QString(), 5);
    addBouquet('P', QString(), -1);
    addBouquet('P', QString(), -2);
    ASSERT_TRUE(set.NewUserBouquet('P', result));
    EXPECT_EQ(result.SetNr, -3);

    result = {QStringLiteral("kept"), 9, true};
    EXPECT_FALSE(set.NewUserBouquet('X', result));
    EXPECT_EQ(result.FileName, QStringLiteral("kept"));
    EXPECT_EQ(result.SetNr, 9);
    EXPECT_FALSE(result.Locked);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(FileSetTest, NewUserBouquetRefusesWhenNoNumberIsFree)
{
    for (qint32 setNr = 0; setNr <= 1000; ++setNr)
        addBouquet('T', QStringLiteral("userbouquet.%1.tv").arg(0xACE00 + setNr, 0, 16), setNr);
    BouquetNodeData result {QStringLiteral("kept"), 42, true};
    EXPECT_FALSE(set.NewUserBouquet('T', result));
    EXPECT_EQ(result.FileName, QStringLiteral("kept"));
    EXPECT_EQ(result.SetNr, 42);
    ASSERT_EQ(ui.count(ScriptedUi::Kind::Error), 1);
    EXPECT_EQ(ui.messages().back().text,
        QStringLiteral("No new bouquet possible. Maximum number of 1001 tv user bouquets is reached."));

    for (qint32 setNr = -1; setNr >= -999; --setNr)
        addBouquet('P', QString(), setNr);
    EXPECT_FALSE(set.NewUserBouquet('P', result));
    EXPECT_EQ(result.SetNr, 42);
    EXPECT_EQ(ui.messages().back().text,
        QStringLiteral("No new bouquet possible. Maximum number of 1000 bouquets is reached."));
}

TEST_F(FileSetTest, NewUserBouquetRefusesWhenEveryFileNameIsTaken)
{
    BouquetSection &radio = set.tree.addSection('R');
    for (int number = 0xACE00; number <= 0xFFFFF; ++number)
        radio.children.append(
            {QString(), {QStringLiteral("userbouquet.%1.radio").arg(number, 5, 16, QLatin1Char('0')), 0, false}});
    BouquetNodeData result {QStringLiteral("kept"), 42, false};
    EXPECT_FALSE(set.NewUserBouquet('R', result));
    EXPECT_EQ(result.FileName, QStringLiteral("kept"));
    EXPECT_EQ(result.SetNr, 42);
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::Error),
        QStringList {QStringLiteral("Maximum number of 340.479 radio user bouquets reached.")});
}

TEST_F(FileSetTest, StoreShownBouquetRenumbersAChangedProviderBouquet)
{
    addBouquet('P', QString(), 3);
    addBouquet('P', QString(), 5);
    set.cdsFBQ.append(entry(3, 1, "Other", 100));
    set.cdsFBQ.append(entry(5, 2, "Zeta", 1));
    set.cdsFBQ.append(entry(5, 3, "Alpha", 2));
    set.cdsFBQ.append(entry(5, 4, "Mu", 3));

    set.showBouquet('P', 5);
    // A bouquet as the receiver scanned it is shown by name.
    ASSERT_EQ(set.shownRows.size(), 3u);
    EXPECT_EQ(set.shownRows[0].Name, QStringLiteral("Alpha"));
    EXPECT_FALSE(set.ShownBouquetModified);

    set.shownRows.erase(set.shownRows.begin() + 1); // "Mu"
    set.ShownBouquetModified = true;
    set.StoreShownBouquet();

    EXPECT_EQ(set.ShownSetNr, -1);
    EXPECT_EQ(set.tree.node('P', 5), nullptr);
    ASSERT_NE(set.tree.node('P', -1), nullptr);
    EXPECT_EQ(set.cdsFBQ.rowsOfBouquet(5).size(), 0u);
    const std::vector<int> rows = set.cdsFBQ.rowsOfBouquet(-1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(set.cdsFBQ.at(rows[0]).Name, QStringLiteral("Alpha"));
    EXPECT_EQ(set.cdsFBQ.at(rows[0]).SeqNr, 0);
    EXPECT_EQ(set.cdsFBQ.at(rows[1]).Name, QStringLiteral("Zeta"));
    EXPECT_EQ(set.cdsFBQ.at(rows[1]).SeqNr, 1);
    EXPECT_EQ(set.cdsFBQ.at(rows[1]).SetNr, -1);
    // The key index follows the new number.
    EXPECT_TRUE(set.cdsFBQ.contains({-1, entry(-1, 0, "", 1).serviceKey()}));
    EXPECT_FALSE(set.cdsFBQ.contains({-1, entry(-1, 0, "", 3).serviceKey()}));
    EXPECT_FALSE(set.cdsFBQ.contains({5, entry(5, 0, "", 1).serviceKey()}));
    EXPECT_EQ(set.cdsFBQ.rowsOfBouquet(3).size(), 1u);
    EXPECT_FALSE(set.ShownBouquetModified);

    // Stored again unchanged, it keeps its new number.
    set.StoreShownBouquet();
    EXPECT_EQ(set.ShownSetNr, -1);
    EXPECT_EQ(set.cdsFBQ.rowsOfBouquet(-1).size(), 2u);
}

TEST_F(FileSetTest, StoreShownBouquetKeepsTheNumberOfUnchangedAndUserBouquets)
{
    addBouquet('P', QString(), 5);
    set.cdsFBQ.append(entry(5, 7, "B", 1));
    set.cdsFBQ.append(entry(5, 9, "A", 2));
    set.showBouquet('P', 5);
    set.StoreShownBouquet();
    EXPECT_EQ(set.ShownSetNr, 5);
    EXPECT_NE(set.tree.node('P', 5), nullptr);
    EXPECT_EQ(set.cdsFBQ.rowsOfBouquet(5).size(), 2u);

    addBouquet('T', QStringLiteral("userbouquet.ace00.tv"), 0);
    set.cdsFTV.append(entry(0, 20, "Second", 2));
    set.cdsFTV.append(entry(0, 10, "First", 1));
    set.showBouquet('T', 0);
    ASSERT_EQ(set.shownRows.size(), 2u);
    EXPECT_EQ(set.shownRows[0].Name, QStringLiteral("First"));
    std::swap(set.shownRows[0], set.shownRows[1]);
    set.ShownBouquetModified = true;
    set.StoreShownBouquet();
    const std::vector<int> rows = set.cdsFTV.rowsOfBouquet(0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(set.cdsFTV.at(rows[0]).Name, QStringLiteral("Second"));
    EXPECT_EQ(set.cdsFTV.at(rows[0]).SeqNr, 0);
    EXPECT_EQ(set.ShownSetNr, 0);
}
