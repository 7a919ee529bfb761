/*
 * Checks what BouquetDetails makes of the bouquet on show in a SmallBouquetSet: the caption and
 * sub-item texts of each row, the tool tip of each kind of row, and the name hint and pane caption
 * of the bouquet. Every test first calls showBouquet, because these functions take only the set
 * and read whatever bouquet it has on show. Changing the shown bouquet, as the name-hint test
 * does, changes what they return.
 */
#include "core/bouquetdetails.h"
#include "support/smallbouquetset.h"

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::SmallBouquetSet;

namespace {

// Gives each test a fresh SmallBouquetSet and short ways to read the caption list and the sub-item
// texts of its shown rows.
class BouquetDetailsTest : public ::testing::Test
{
protected:
    QStringList captions() const { return t.captions(); }
    QString item(int row, int subItem) const { return t.item(row, subItem); }

    SmallBouquetSet t;
};

} // namespace

TEST_F(BouquetDetailsTest, RowsShowTheEntryLayout)
{
    // The lock entry is kept before the bouquet is put on show, so the rows are made with it in
    // place. Only the row it matches reads 1 under Lock, and the others read 0.
    t.set.keepLock(LockEntry {0, 0, 1, 3, 0x400, 1, 0xC00000, {}, {}, {}});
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
    // Row 2 is a marker, as its tip below says. It shows "----" for its type and has no satellite
    // position.
    EXPECT_EQ(item(2, BouquetDetails::TypeText), QStringLiteral("----"));
    EXPECT_TRUE(item(2, BouquetDetails::PositionText).isEmpty());
    // The service of "Gone" was deleted.
    EXPECT_TRUE(item(3, BouquetDetails::PositionText).isEmpty());
    EXPECT_EQ(item(3, BouquetDetails::Lock), QStringLiteral("0"));
    // Row 4 shows C as its position. Its tip below calls it a cable service.
    EXPECT_EQ(item(4, BouquetDetails::PositionText), QStringLiteral("C"));
    // Locked through a parental-control line of its own.
    EXPECT_EQ(item(4, BouquetDetails::Lock), QStringLiteral("1"));
    EXPECT_EQ(item(4, BouquetDetails::AceNr), QStringLiteral("3"));
    EXPECT_EQ(item(4, BouquetDetails::SetNr), QStringLiteral("0"));
}

TEST_F(BouquetDetailsTest, TipsExplainEveryKindOfRow)
{
    t.set.showBouquet({Section::Tv, 0});
    // The tip puts a line of sixty dashes between its parts and separates its lines with carriage
    // returns, not newlines.
    const QString line(60, QLatin1Char('-'));
    // With false as the last argument, no tip is made for the row.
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

    // Adding an alternative makes row 0's tip end with a dash line and the alternatives note. With
    // SettingsVersion set to 2, the note is left out again.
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
    // Provider number 5 reads as scanned. The bouquet added below with number -3 reads as
    // modified.
    t.set.showBouquet({Section::Provider, 5});
    EXPECT_EQ(BouquetDetails::nameHint(t.set),
        QStringLiteral("Bouquet name: ARD\rBouquet number: 5\r(original as scanned by Dreambox)"));
    t.set.addBouquet(Section::Provider, {QStringLiteral("Mine"), {QString(), -3, false}});
    t.set.showBouquet({Section::Provider, -3});
    EXPECT_EQ(BouquetDetails::nameHint(t.set),
        QStringLiteral("Bouquet name: Mine\rBouquet number: -3\r(modified with Kestrow)"));
}
