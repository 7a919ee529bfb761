#include "core/bouquetcommands.h"
#include "core/bouquetdetails.h"
#include "core/text.h"
#include "support/testset.h"

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::TestSet;

namespace {

class BouquetDetailsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.set.addPosition({192, QStringLiteral("19.2E"), QStringLiteral("Astra 1")});
        addService(1, "Das Erste", 192, 's');
        addService(2, "arte", 130, 's');
        addService(3, "Kabel eins", 0, 'c');
        addService(4, "ZDF", 192, 's');

        t.set.addSection(Section::Tv);
        t.set.appendLoadedBouquet(
            Section::Tv, {QStringLiteral("Favourites"), {QStringLiteral("userbouquet.ace00.tv"), 0, false}});
        t.set.addSection(Section::Provider);
        t.set.appendLoadedBouquet(Section::Provider, {QStringLiteral("ARD"), {QString(), 5, false}});

        addEntry(Section::Tv, 0, 1, "Das Erste", EntryKind::Service);
        addEntry(Section::Tv, 0, 2, "arte", EntryKind::RenamedService, "my arte");
        addEntry(Section::Tv, 0, 0, "News", EntryKind::Marker);
        addEntry(Section::Tv, 0, 9, "Gone", EntryKind::Service);
        addEntry(Section::Tv, 0, 3, "Kabel eins", EntryKind::Service);
        addEntry(Section::Provider, 5, 4, "ZDF", EntryKind::Service);
        addEntry(Section::Provider, 5, 1, "Das Erste", EntryKind::Service);
        addEntry(Section::Provider, 5, 2, "arte", EntryKind::Service);
    }

    void addService(qint32 number, const char *name, qint32 pos, char stc)
    {
        Service s;
        s.servAceNr = number;
        s.servSID = number;
        s.servUniq = 0xC00000;
        s.servTSID = 0x400;
        s.servNID = 1;
        s.servType = 1;
        s.servName = QByteArray(name);
        s.servCleanName = CleanServiceName(s.servName);
        s.servTypeTxt = QStringLiteral("TV");
        s.servPos = pos;
        s.servSTC = stc;
        s.servFreq = 11494000;
        s.servNr = number;
        t.set.insertServices({s});
    }

    void addEntry(
        Section section, qint32 setNr, qint32 service, const char *name, EntryKind kind, const char *descr = "")
    {
        BouquetEntry e;
        e.Name = QString::fromUtf8(name);
        e.Descr = QByteArray(descr);
        e.kind = kind;
        if (kind != EntryKind::Marker) {
            e.SID = service;
            e.Uniq = 0xC00000;
            e.TSID = 0x400;
            e.NID = 1;
            e.ServType = 1;
            e.AceNr = service;
        }
        t.set.insertEntries({section, setNr}, -1, {e});
    }

    QStringList captions() const
    {
        QStringList list;
        for (const BouquetEntry &entry : t.set.shownEntries())
            list.append(BouquetDetails::caption(entry));
        return list;
    }

    QString item(int row, int subItem) const
    {
        return BouquetDetails::subItem(t.set, t.set.shownEntries()[static_cast<size_t>(row)], subItem);
    }

    TestSet t;
};

} // namespace

TEST_F(BouquetDetailsTest, RowsShowTheEntryLayout)
{
    t.set.keepLock(LockEntry {0, 0, 1, 3, 0x400, 1, 0xC00000, {}, {}});
    t.set.showBouquet({Section::Tv, 0});
    ASSERT_EQ(captions(),
        (QStringList {QStringLiteral("Das Erste"), QStringLiteral("my arte"), QStringLiteral("News"),
            QStringLiteral("Gone"), QStringLiteral("Kabel eins")}));
    EXPECT_EQ(item(0, BouquetDetails::TypeText), QStringLiteral("TV"));
    EXPECT_EQ(item(0, BouquetDetails::PositionText), QStringLiteral("19,2"));
    EXPECT_EQ(item(0, BouquetDetails::Lock), QStringLiteral("0"));
    // A renamed entry: the caption is its own name, sub-item 8 the service's.
    EXPECT_EQ(item(1, BouquetDetails::Description), QStringLiteral("arte"));
    EXPECT_EQ(item(1, BouquetDetails::Kind), QStringLiteral("r"));
    EXPECT_EQ(item(2, BouquetDetails::TypeText), QStringLiteral("----"));
    EXPECT_TRUE(item(2, BouquetDetails::PositionText).isEmpty());
    // The service of "Gone" was deleted.
    EXPECT_TRUE(item(3, BouquetDetails::PositionText).isEmpty());
    EXPECT_EQ(item(3, BouquetDetails::Lock), QStringLiteral("0"));
    EXPECT_EQ(item(4, BouquetDetails::PositionText), QStringLiteral("C"));
    // Locked through a parental-control line of its own.
    EXPECT_EQ(item(4, BouquetDetails::Lock), QStringLiteral("1"));
    EXPECT_EQ(item(4, BouquetDetails::AceNr), QStringLiteral("3"));
    EXPECT_EQ(item(4, BouquetDetails::SetNr), QStringLiteral("0"));
}

TEST_F(BouquetDetailsTest, ColumnClicksSortAndTurnTheDirectionRound)
{
    t.set.showBouquet({Section::Tv, 0});
    t.set.SetFileSetState(QStringLiteral("loaded"));
    EXPECT_FALSE(t.set.DetailsSortColumn.has_value());

    t.ui.queueAnswer(Ui::Answer::No);
    EXPECT_TRUE(BouquetDetails::lvDetColumnClick(t.set, 0, true).empty());
    EXPECT_EQ(captions().first(), QStringLiteral("Das Erste"));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Loaded);

    t.ui.queueAnswer(Ui::Answer::Yes);
    const std::vector<int> order = BouquetDetails::lvDetColumnClick(t.set, 0, true);
    EXPECT_EQ(captions(),
        (QStringList {QStringLiteral("Das Erste"), QStringLiteral("Gone"), QStringLiteral("Kabel eins"),
            QStringLiteral("my arte"), QStringLiteral("News")}));
    EXPECT_EQ(order, (std::vector<int> {0, 3, 4, 1, 2}));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Changed);
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Confirm).first(),
        QStringLiteral("Are you sure you want to sort the services within this bouquet?"));

    (void)BouquetDetails::lvDetColumnClick(t.set, 0, false);
    EXPECT_TRUE(t.set.DetailsSortDescending);
    EXPECT_EQ(captions().first(), QStringLiteral("News"));

    // Satpos: empty first, then by position value, cable after every satellite.
    (void)BouquetDetails::lvDetColumnClick(t.set, 2, false);
    EXPECT_FALSE(t.set.DetailsSortDescending);
    EXPECT_EQ(captions(),
        (QStringList {QStringLiteral("News"), QStringLiteral("Gone"), QStringLiteral("my arte"),
            QStringLiteral("Das Erste"), QStringLiteral("Kabel eins")}));

    // "Sort alphabetically" keeps the column and direction of the last sort.
    t.set.moveEntries({Section::Tv, 0}, {t.set.shownEntries()[4].id}, 0);
    ASSERT_EQ(captions().first(), QStringLiteral("Kabel eins"));
    (void)BouquetDetails::DetSortClick(t.set);
    EXPECT_EQ(captions().last(), QStringLiteral("Kabel eins"));
}

TEST_F(BouquetDetailsTest, ScannedProviderBouquetIsShownByNameWithoutAChange)
{
    t.set.SetFileSetState(QStringLiteral("loaded"));
    t.set.showBouquet({Section::Provider, 5});
    EXPECT_EQ(captions(), (QStringList {QStringLiteral("arte"), QStringLiteral("Das Erste"), QStringLiteral("ZDF")}));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Loaded);
    // The order on show is the bouquet's own: a save writes it so.
    EXPECT_EQ(t.set.bouquet({Section::Provider, 5})->entries.front().Name, QStringLiteral("arte"));

    // A column sort counts as a change of the set; the bouquet keeps its number.
    (void)BouquetDetails::lvDetColumnClick(t.set, 0, false);
    EXPECT_EQ(captions().first(), QStringLiteral("ZDF"));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Changed);
    (void)BouquetDetails::DetSortClick(t.set);
    EXPECT_EQ(t.set.shownBouquet(), (BouquetId {Section::Provider, 5}));
}

TEST_F(BouquetDetailsTest, TipsExplainEveryKindOfRow)
{
    t.set.showBouquet({Section::Tv, 0});
    const QString line(60, QLatin1Char('-'));
    EXPECT_TRUE(BouquetDetails::toolTip(t.set, 0, false).isEmpty());
    EXPECT_EQ(BouquetDetails::toolTip(t.set, 0, true),
        QStringLiteral("Das Erste\r") + line
            + QStringLiteral("\rChNr 1\rPackage \rSatPos 19.2E (Astra 1)\rFrequency 11.494.000 H\r") + line
            + QStringLiteral("\rSID 1\rNamespace 12582912\rTSID 1024\rNID 1\rType 1"));
    EXPECT_TRUE(BouquetDetails::toolTip(t.set, 1, true)
                    .startsWith(QStringLiteral("Renamed service: my arte\rReal name: arte\r")));
    EXPECT_TRUE(BouquetDetails::toolTip(t.set, 1, true).contains(QStringLiteral("SatPos 13,0")));
    EXPECT_EQ(BouquetDetails::toolTip(t.set, 2, true),
        QStringLiteral("News\r") + line + QStringLiteral("\rThis is a marker\r") + line);
    EXPECT_TRUE(BouquetDetails::toolTip(t.set, 4, true).contains(QStringLiteral("Cable service")));

    t.set.addAlternative(Alternative {QStringLiteral("Favourites"), 1, 1, 0x400, 1, 0xC00000, {}});
    const QString alternatives = QStringLiteral("For this service there are alternatives defined on the Dreambox");
    EXPECT_TRUE(BouquetDetails::toolTip(t.set, 0, true).endsWith(line + QLatin1Char('\r') + alternatives));
    t.set.SettingsVersion = 2;
    EXPECT_FALSE(BouquetDetails::toolTip(t.set, 0, true).contains(alternatives));
}

TEST_F(BouquetDetailsTest, NameHintTellsUserAndProviderBouquetsApart)
{
    t.set.showBouquet({Section::Tv, 0});
    EXPECT_EQ(BouquetDetails::nameHint(t.set),
        QStringLiteral("Bouquet name: Favourites\rBouquet number: 0\rFilename: userbouquet.ace00.tv"));
    EXPECT_EQ(BouquetDetails::paneCaption(t.set), QStringLiteral("TV User Bouquet details"));
    t.set.showBouquet({Section::Provider, 5});
    EXPECT_EQ(BouquetDetails::nameHint(t.set),
        QStringLiteral("Bouquet name: ARD\rBouquet number: 5\r(original as scanned by Dreambox)"));
    t.set.addBouquet(Section::Provider, {QStringLiteral("Mine"), {QString(), -3, false}});
    t.set.showBouquet({Section::Provider, -3});
    EXPECT_EQ(BouquetDetails::nameHint(t.set),
        QStringLiteral("Bouquet name: Mine\rBouquet number: -3\r(modified with Kestrow)"));
}

TEST_F(BouquetDetailsTest, RenameInsertAndSortChangeTheTree)
{
    t.set.SetFileSetState(QStringLiteral("loaded"));
    // The change events name the bouquet and its section.
    QStringList events;
    QObject::connect(&t.set, &FileSet::bouquetRenamed, &t.set, [&events](BouquetId bouquet) {
        events.append(QStringLiteral("renamed %1 %2").arg(sectionLetter(bouquet.section)).arg(bouquet.number));
    });
    QObject::connect(&t.set, &FileSet::bouquetAdded, &t.set, [&events](Section section, int position) {
        events.append(QStringLiteral("added %1 at %2").arg(sectionLetter(section)).arg(position));
    });
    QObject::connect(&t.set, &FileSet::bouquetMoved, &t.set, [&events](Section section, int from, int to) {
        events.append(QStringLiteral("moved %1 %2 to %3").arg(sectionLetter(section)).arg(from).arg(to));
    });
    QObject::connect(&t.set, &FileSet::bouquetsMoved, &t.set,
        [&events](Section section) { events.append(QStringLiteral("sorted %1").arg(sectionLetter(section))); });

    t.set.appendLoadedBouquet(Section::Provider, {QStringLiteral("ZDFvision"), {QString(), 7, false}});
    t.set.showBouquet({Section::Provider, 7});
    EXPECT_TRUE(BouquetCommands::renameBouquet(t.set, 'P', 7, QStringLiteral("Alpha")));
    EXPECT_TRUE(t.logContains(QStringLiteral("Bouquet ZDFvision renamed to Alpha")));
    // Providers stay in alphabetical order.
    EXPECT_EQ(t.set.tree().section('P')->children.first().caption, QStringLiteral("Alpha"));
    EXPECT_EQ(t.set.shownBouquetName(), QStringLiteral("Alpha"));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Changed);
    EXPECT_FALSE(BouquetCommands::renameBouquet(t.set, 'P', 7, QStringLiteral("Alpha")));
    EXPECT_EQ(events, (QStringList {QStringLiteral("renamed P 7"), QStringLiteral("moved P 1 to 0")}));
    events.clear();

    EXPECT_FALSE(BouquetCommands::insertBouquet(t.set, 0).has_value());
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Error),
        QStringList {QStringLiteral(
            "Please first select an entry in the part of the list where the new entry should be added")});

    const std::optional<qint32> tvNumber = BouquetCommands::insertBouquet(t.set, 'T');
    ASSERT_TRUE(tvNumber.has_value());
    EXPECT_EQ(*tvNumber, 1);
    const BouquetNode &added = t.set.tree().section('T')->children.last();
    EXPECT_EQ(added.caption, QStringLiteral("<new user bouquet>"));
    EXPECT_EQ(added.data.FileName, QStringLiteral("userbouquet.ace01.tv"));
    EXPECT_EQ(t.set.shownBouquet(), (BouquetId {Section::Tv, 1}));
    EXPECT_TRUE(t.set.shownEntries().empty());

    EXPECT_EQ(events, QStringList {QStringLiteral("added T at 1")});
    const std::optional<qint32> providerNumber = BouquetCommands::insertBouquet(t.set, 'P');
    ASSERT_TRUE(providerNumber.has_value());
    EXPECT_EQ(*providerNumber, -1);
    QStringList providers;
    for (const BouquetNode &node : t.set.tree().section('P')->children)
        providers.append(node.caption);
    EXPECT_EQ(
        providers, (QStringList {QStringLiteral("<new bouquet>"), QStringLiteral("Alpha"), QStringLiteral("ARD")}));

    t.set.addBouquet(Section::Tv, {QStringLiteral("alpha"), {QStringLiteral("userbouquet.ace05.tv"), 5, false}});
    events.clear();
    BouquetCommands::sortSection(t.set, 'T');
    EXPECT_EQ(events, QStringList {QStringLiteral("sorted T")});
    QStringList tv;
    for (const BouquetNode &node : t.set.tree().section('T')->children)
        tv.append(node.caption);
    EXPECT_EQ(tv,
        (QStringList {QStringLiteral("<new user bouquet>"), QStringLiteral("alpha"), QStringLiteral("Favourites")}));
}
