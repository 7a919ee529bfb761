/*
 * Checks the texts and the sorting of BouquetDetails on SmallBouquetSet's TV bouquet, whose rows
 * read Das Erste, my arte, News, Gone, Kabel eins. The fixture's helpers turn a row number into
 * the shown entry and pass the set's context and set to each static call, so every test calls
 * showBouquet first.
 */
#include "support/smallbouquetset.h"
#include "views/bouquetdetails.h"

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::SmallBouquetSet;

namespace {

class BouquetDetailsTest : public ::testing::Test
{
protected:
    QStringList captions() const { return t.captions(); }
    // Indexes the shown bouquet's entries directly, so a row beyond their count is out of range.
    const BouquetEntry &entry(int row) const { return t.set.shownEntries()[static_cast<size_t>(row)]; }
    QString item(int row, BouquetDetails::SubItem subItem) const
    {
        return BouquetDetails::subItem(t.context, t.set, entry(row), subItem);
    }
    QString tip(int row, bool showDetailsHint = true) const
    {
        return BouquetDetails::toolTip(t.context, t.set, entry(row), showDetailsHint);
    }

    SmallBouquetSet t;
};

} // namespace

TEST_F(BouquetDetailsTest, RowsShowTheEntryLayout)
{
    // The values 3, 0x400, 1 and 0xC00000 match Kabel eins's SID, TSID, NID and namespace, so only
    // row 4 is locked, and Gone shows 0 even though its service is missing.
    t.set.keepLock(LockEntry {0, 0, 1, 3, 0x400, 1, 0xC00000, {}, {}, {}});
    t.set.showBouquet(t.set.bouquetId(Section::Tv, 0));
    ASSERT_EQ(captions(),
        (QStringList {QStringLiteral("Das Erste"), QStringLiteral("my arte"), QStringLiteral("News"),
            QStringLiteral("Gone"), QStringLiteral("Kabel eins")}));
    EXPECT_EQ(item(0, BouquetDetails::SubItem::TypeText), QStringLiteral("TV"));
    // Position 192 shows as 19,2 with a comma, while the tooltip's SatPos shows the name 19.2E.
    EXPECT_EQ(item(0, BouquetDetails::SubItem::PositionText), QStringLiteral("19,2"));
    EXPECT_EQ(item(0, BouquetDetails::SubItem::Lock), QStringLiteral("0"));
    // A renamed entry: the caption is its own name, sub-item 8 the service's.
    EXPECT_EQ(item(1, BouquetDetails::SubItem::Description), QStringLiteral("arte"));
    EXPECT_EQ(item(1, BouquetDetails::SubItem::Kind), QStringLiteral("r"));
    EXPECT_EQ(item(2, BouquetDetails::SubItem::TypeText), QStringLiteral("----"));
    EXPECT_TRUE(item(2, BouquetDetails::SubItem::PositionText).isEmpty());
    // The service of "Gone" was deleted.
    EXPECT_TRUE(item(3, BouquetDetails::SubItem::PositionText).isEmpty());
    EXPECT_EQ(item(3, BouquetDetails::SubItem::Lock), QStringLiteral("0"));
    EXPECT_EQ(item(4, BouquetDetails::SubItem::PositionText), QStringLiteral("C"));
    // Locked through a parental-control line of its own.
    EXPECT_EQ(item(4, BouquetDetails::SubItem::Lock), QStringLiteral("1"));
    EXPECT_EQ(item(4, BouquetDetails::SubItem::ServiceId), QStringLiteral("3"));
    EXPECT_EQ(item(4, BouquetDetails::SubItem::BouquetNumber), QStringLiteral("0"));
}

TEST_F(BouquetDetailsTest, TipsExplainEveryKindOfRow)
{
    t.set.showBouquet(t.set.bouquetId(Section::Tv, 0));
    const QString line(60, QLatin1Char('-'));
    EXPECT_TRUE(tip(0, false).isEmpty());
    // Namespace 12582912 and TSID 1024 are 0xC00000 and 0x400 written in decimal.
    EXPECT_EQ(tip(0),
        QStringLiteral("Das Erste\r") + line
            + QStringLiteral("\rChNr 1\rPackage \rSatPos 19.2E (Astra 1)\rFrequency 11.494.000 H\r") + line
            + QStringLiteral("\rSID 1\rNamespace 12582912\rTSID 1024\rNID 1\rType 1"));
    EXPECT_TRUE(tip(1).startsWith(QStringLiteral("Renamed service: my arte\rReal name: arte\r")));
    // arte at 130 has no name added for its position, so it shows as 13,0.
    EXPECT_TRUE(tip(1).contains(QStringLiteral("SatPos 13,0")));
    EXPECT_EQ(tip(2), QStringLiteral("News\r") + line + QStringLiteral("\rThis is a marker\r") + line);
    EXPECT_TRUE(tip(4).contains(QStringLiteral("Cable service")));

    // The values 1, 0x400, 1 and 0xC00000 match Das Erste, so its tip gains the alternatives line;
    // once the set's version is changed to 2, that line is gone.
    t.set.addAlternative(Alternative {QStringLiteral("Favourites"), 1, 1, 0x400, 1, 0xC00000, {}});
    const QString alternatives = QStringLiteral("For this service there are alternatives defined on the Dreambox");
    EXPECT_TRUE(tip(0).endsWith(line + QLatin1Char('\r') + alternatives));
    t.set.changeInfo([&](SetInfo &info) { info.version = 2; });
    EXPECT_FALSE(tip(0).contains(alternatives));
}

TEST_F(BouquetDetailsTest, NameHintTellsUserAndProviderBouquetsApart)
{
    t.set.showBouquet(t.set.bouquetId(Section::Tv, 0));
    EXPECT_EQ(BouquetDetails::nameHint(t.context, t.set),
        QStringLiteral("Bouquet name: Favourites\rBouquet number: 0\rFilename: userbouquet.ace00.tv"));
    EXPECT_EQ(BouquetDetails::paneCaption(t.context, t.set), QStringLiteral("TV User Bouquet details"));
    t.set.showBouquet(t.set.bouquetId(Section::Provider, 5));
    // Number 5 was loaded with the set and reads as scanned, while a bouquet added as -3 reads as
    // modified.
    EXPECT_EQ(BouquetDetails::nameHint(t.context, t.set),
        QStringLiteral("Bouquet name: ARD\rBouquet number: 5\r(original as scanned by Dreambox)"));
    t.set.addBouquet(Section::Provider, {QStringLiteral("Mine"), {QString(), -3, false}});
    t.set.showBouquet(t.set.bouquetId(Section::Provider, -3));
    EXPECT_EQ(BouquetDetails::nameHint(t.context, t.set),
        QStringLiteral("Bouquet name: Mine\rBouquet number: -3\r(modified with Kestrow)"));
}

// By the caption or the type text without regard to case, or by position
// (none first, cable after every satellite); rows that sort alike keep the
// order they are given in.
TEST_F(BouquetDetailsTest, SortsByEachColumnKeepingTheOrderOfTies)
{
    t.set.showBouquet(t.set.bouquetId(Section::Tv, 0));
    // Joins the captions of the sorted rows with commas, so each case compares one string.
    const auto sorted = [this](std::vector<int> rows, DetailsSort sort) {
        QStringList captions;
        for (const int row : BouquetDetails::sorted(t.context, t.set, t.set.shownEntries(), std::move(rows), sort))
            captions.append(entry(row).caption());
        return captions.join(QLatin1Char(',')).toStdString();
    };
    // By service, my arte falls between Kabel eins and News because case is ignored. By type, the
    // marker's ---- comes first and the four TV rows tie, so reversed input leaves them reversed.
    const std::vector<int> asRead {0, 1, 2, 3, 4};
    const std::vector<int> reversed {4, 3, 2, 1, 0};
    // Position ascending puts News (no position) and Gone (no service) first, then arte at 130,
    // Das Erste at 192 and the cable Kabel eins last. Descending turns that round, but News stays
    // before Gone because ties keep their given order.
    const struct
    {
        std::vector<int> rows;
        DetailsSort sort;
        const char *expected;
    } cases[] = {
        {asRead, {DetailsColumn::Service, false}, "Das Erste,Gone,Kabel eins,my arte,News"},
        {asRead, {DetailsColumn::Service, true}, "News,my arte,Kabel eins,Gone,Das Erste"},
        {asRead, {DetailsColumn::Type, false}, "News,Das Erste,my arte,Gone,Kabel eins"},
        {reversed, {DetailsColumn::Type, false}, "News,Kabel eins,Gone,my arte,Das Erste"},
        {asRead, {DetailsColumn::Position, false}, "News,Gone,my arte,Das Erste,Kabel eins"},
        {asRead, {DetailsColumn::Position, true}, "Kabel eins,Das Erste,my arte,News,Gone"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sorted(c.rows, c.sort), c.expected);
}
