#include "support/bouquetnumber.h"
#include "support/smallbouquetset.h"
#include "views/detailsview.h"

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::BouquetNumber;
using kestrow::test::SmallBouquetSet;

namespace {

constexpr BouquetNumber Favourites {Section::Tv, 0};
// ARD as the receiver scanned it: ZDF, Das Erste, arte.
constexpr BouquetNumber Scanned {Section::Provider, 5};

class DetailsViewTest : public ::testing::Test
{
protected:
    void show(BouquetId bouquet)
    {
        t.set.showBouquet(bouquet);
        view.bouquetShown();
    }

    // The captions of the rows, top to bottom.
    [[nodiscard]] QStringList listed() const
    {
        QStringList captions;
        for (int row = 0; const BouquetEntry *entry = view.entryAt(row); ++row)
            captions.append(entry->caption());
        return captions;
    }

    [[nodiscard]] QStringList captionsOf(const std::vector<EntryId> &ids) const
    {
        QStringList captions;
        for (const EntryId id : ids)
            captions.append(
                t.set.shownEntries()[static_cast<size_t>(t.set.entryPosition(*t.set.shownBouquet(), id))].caption());
        return captions;
    }

    [[nodiscard]] EntryId idOf(const QString &caption) const
    {
        for (const BouquetEntry &entry : t.set.shownEntries()) {
            if (entry.caption() == caption)
                return entry.id;
        }
        return {};
    }

    SmallBouquetSet t;
    DetailsView view {t.context, t.set};
};

const QStringList ByName {QStringLiteral("arte"), QStringLiteral("Das Erste"), QStringLiteral("ZDF")};

} // namespace

TEST_F(DetailsViewTest, AScannedProviderBouquetIsListedSortedWithoutChangingIt)
{
    show(Scanned.in(t.set));
    ASSERT_TRUE(view.ordersRows());
    EXPECT_EQ(listed(), ByName);
    EXPECT_EQ(captionsOf(view.entriesInOrder()), ByName);
    // The bouquet keeps the receiver's order; rows and positions map both ways.
    EXPECT_EQ(t.captions(), (QStringList {QStringLiteral("ZDF"), QStringLiteral("Das Erste"), QStringLiteral("arte")}));
    EXPECT_EQ(view.positionOf(0), 2);
    EXPECT_EQ(view.rowOf(0), 2);
    EXPECT_EQ(view.rowOf(1), 1);
    EXPECT_EQ(view.entryAt(3), nullptr);

    // Listed by another sort: arte (13.0E), then the two on 19.2E in the bouquet's order.
    view.sorted({DetailsColumn::Position, false});
    EXPECT_EQ(listed(), (QStringList {QStringLiteral("arte"), QStringLiteral("ZDF"), QStringLiteral("Das Erste")}));
    view.setListing({DetailsColumn::Service, true});
    EXPECT_EQ(listed(), (QStringList {QStringLiteral("ZDF"), QStringLiteral("Das Erste"), QStringLiteral("arte")}));
    // Setting the listing leaves the sort a click turns round alone.
    EXPECT_EQ(view.sort(), (DetailsSort {DetailsColumn::Position, false}));

    // Entries that come and go take their place once the rows are made again.
    t.set.insertEntries(Scanned.in(t.set), 0, {BouquetEntry::forService(t.set.services().at(2))});
    view.update();
    EXPECT_EQ(listed(),
        (QStringList {
            QStringLiteral("ZDF"), QStringLiteral("Kabel eins"), QStringLiteral("Das Erste"), QStringLiteral("arte")}));
    t.set.removeEntries(Scanned.in(t.set), {idOf(QStringLiteral("Das Erste"))});
    view.update();
    EXPECT_EQ(listed(), (QStringList {QStringLiteral("ZDF"), QStringLiteral("Kabel eins"), QStringLiteral("arte")}));

    // Numbered by the program, the bouquet is listed in its own order.
    ASSERT_TRUE(t.set.renumberBouquet(Scanned.in(t.set), -1));
    view.update();
    EXPECT_FALSE(view.ordersRows());
    EXPECT_EQ(listed(), t.captions());
    EXPECT_EQ(view.rowOf(1), 1);

    // Shown again as scanned, it starts by name, as if sorted so.
    ASSERT_TRUE(t.set.renumberBouquet(t.set.bouquetId(Section::Provider, -1), 5));
    show(Scanned.in(t.set));
    EXPECT_EQ(view.sort(), DetailsSort {});
    EXPECT_EQ(view.sortForColumn(DetailsColumn::Service), (DetailsSort {DetailsColumn::Service, true}));
    EXPECT_EQ(listed(), (QStringList {QStringLiteral("arte"), QStringLiteral("Kabel eins"), QStringLiteral("ZDF")}));
}

TEST_F(DetailsViewTest, AUserBouquetIsListedInItsOwnOrderWhateverTheSort)
{
    show(Favourites.in(t.set));
    EXPECT_FALSE(view.ordersRows());
    view.sorted({DetailsColumn::Service, true});
    EXPECT_EQ(listed(), t.captions());
    EXPECT_EQ(view.positionOf(3), 3);
    EXPECT_EQ(view.rowOf(3), 3);
    // The order a sort would give the bouquet.
    EXPECT_EQ(captionsOf(view.sortedEntries({DetailsColumn::Service, false})),
        (QStringList {QStringLiteral("Das Erste"), QStringLiteral("Gone"), QStringLiteral("Kabel eins"),
            QStringLiteral("my arte"), QStringLiteral("News")}));
}

TEST_F(DetailsViewTest, AClickOnTheSameColumnTurnsTheDirectionRound)
{
    show(Favourites.in(t.set));
    EXPECT_FALSE(view.sort().has_value());
    EXPECT_EQ(view.repeatedSort(), (DetailsSort {DetailsColumn::Service, false}));
    EXPECT_EQ(view.sortForColumn(DetailsColumn::Service), (DetailsSort {DetailsColumn::Service, false}));
    view.sorted(view.sortForColumn(DetailsColumn::Service));
    EXPECT_EQ(view.sortForColumn(DetailsColumn::Service), (DetailsSort {DetailsColumn::Service, true}));
    view.sorted(view.sortForColumn(DetailsColumn::Service));
    EXPECT_EQ(view.repeatedSort(), (DetailsSort {DetailsColumn::Service, true}));
    // Another column starts ascending.
    EXPECT_EQ(view.sortForColumn(DetailsColumn::Position), (DetailsSort {DetailsColumn::Position, false}));

    // Read options, or another bouquet on show, forget the sort.
    view.forgetSort();
    EXPECT_EQ(view.sortForColumn(DetailsColumn::Service), (DetailsSort {DetailsColumn::Service, false}));
    view.sorted({DetailsColumn::Type, true});
    show(Scanned.in(t.set));
    EXPECT_EQ(view.sort(), DetailsSort {});
    EXPECT_EQ(view.listing(), DetailsSort {});
    show(Favourites.in(t.set));
    EXPECT_FALSE(view.sort().has_value());
}

// A sort orders the rows as listed: rows that sort alike stay in the
// list's order, not the bouquet's.
TEST_F(DetailsViewTest, ASortStartsFromTheRowsAsListed)
{
    show(Scanned.in(t.set));
    EXPECT_EQ(captionsOf(view.sortedEntries({DetailsColumn::Position, false})), ByName);
    EXPECT_EQ(captionsOf(view.sortedEntries({DetailsColumn::Position, true})),
        (QStringList {QStringLiteral("Das Erste"), QStringLiteral("ZDF"), QStringLiteral("arte")}));
}
