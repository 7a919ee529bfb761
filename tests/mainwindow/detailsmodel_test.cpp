#include "mainwindow/detailsmodel.h"

#include "support/bouquetnumber.h"
#include "support/testset.h"
#include "views/bouquetdetails.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::BouquetNumber;

namespace {

constexpr BouquetNumber Shown {Section::Tv, 0};
constexpr BouquetNumber Other {Section::Tv, 1};

// Bouquet 0 on show with the entries A to H; bouquet 1 beside it.
class DetailsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set.addSection(Section::Tv);
        set.appendLoadedBouquet(Section::Tv, {QStringLiteral("Shown"), {QStringLiteral("userbouquet.a.tv"), 0, false}});
        set.appendLoadedBouquet(Section::Tv, {QStringLiteral("Other"), {QStringLiteral("userbouquet.b.tv"), 1, false}});
        std::vector<BouquetEntry> entries;
        for (const char name : QByteArrayView("ABCDEFGH"))
            entries.push_back(entry(name));
        ids = set.insertEntries(Shown.in(set), 0, entries);
        set.showBouquet(Shown.in(set));
    }

    static BouquetEntry entry(char name)
    {
        BouquetEntry e;
        e.name = QString(QLatin1Char(name));
        e.sid = name;
        return e;
    }

    [[nodiscard]] QString captions() const
    {
        QString text;
        for (int row = 0; row < model.rowCount(); ++row)
            text += model.index(row, 0).data().toString();
        return text;
    }

    test::TestSet t;
    const Context &context = t.context;
    FileSet &set = t.set;
    std::vector<EntryId> ids;
    DetailsModel model {context, set};
    QAbstractItemModelTester tester {&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(DetailsModelTest, FollowsEveryEditOfTheBouquetWithoutAReset)
{
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    ASSERT_EQ(captions(), QStringLiteral("ABCDEFGH"));

    set.insertEntries(Shown.in(set), 3, {entry('x'), entry('y')});
    EXPECT_EQ(captions(), QStringLiteral("ABCxyDEFGH"));

    // One block, and rows scattered over the list, each taken and put back.
    const std::vector<std::vector<EntryId>> removals {{ids[1], ids[2]}, {ids[0], ids[4], ids[7]}};
    for (const std::vector<EntryId> &taken : removals) {
        const RemovedEntries removed = set.removeEntries(Shown.in(set), taken);
        EXPECT_EQ(model.rowCount(), 10 - static_cast<int>(taken.size()));
        set.restoreEntries(removed);
        EXPECT_EQ(captions(), QStringLiteral("ABCxyDEFGH"));
    }

    set.moveEntries(Shown.in(set), {ids[7], ids[0]}, 2);
    EXPECT_EQ(captions(), QStringLiteral("BAHCxyDEFG"));

    BouquetEntry renamed = set.shownEntries()[2];
    renamed.name = QStringLiteral("h");
    set.changeEntry(Shown.in(set), renamed);
    EXPECT_EQ(captions(), QStringLiteral("BAhCxyDEFG"));
    EXPECT_EQ(changes.size(), 1);

    // Edits of another bouquet pass the list by; a new number does not.
    set.insertEntries(Other.in(set), 0, {entry('z')});
    EXPECT_EQ(model.rowCount(), 10);
    ASSERT_TRUE(set.renumberBouquet(Shown.in(set), 7));
    EXPECT_EQ(
        model.index(0, 0).data(DetailsModel::SubItemRole + static_cast<int>(BouquetDetails::SubItem::BouquetNumber)),
        QStringLiteral("7"));
    set.insertEntries(set.bouquetId(Section::Tv, 7), -1, {entry('I')});
    EXPECT_EQ(captions(), QStringLiteral("BAhCxyDEFGI"));
    EXPECT_EQ(resets.size(), 0);

    set.showBouquet(Other.in(set));
    EXPECT_EQ(captions(), QStringLiteral("z"));
    EXPECT_EQ(resets.size(), 1);
}

// The row the user works on stays selected and current while entries
// above it go and come back, and while the list is sorted.
TEST_F(DetailsModelTest, ViewKeepsItsSelectionThroughRemovalRestoreAndSort)
{
    QTreeView view;
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.selectionModel()->setCurrentIndex(
        model.index(5, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const auto current = [&view] { return view.currentIndex().data().toString(); };
    const auto selected = [&view] {
        const QModelIndexList rows = view.selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().data().toString() : QString();
    };

    const struct
    {
        std::vector<EntryId> taken;
        int rowAfter;
    } cases[] = {{{ids[2]}, 4}, {{ids[0], ids[3]}, 3}, {{ids[4], ids[6]}, 4}};
    for (const auto &c : cases) {
        const RemovedEntries removed = set.removeEntries(Shown.in(set), c.taken);
        EXPECT_EQ(view.currentIndex().row(), c.rowAfter);
        EXPECT_EQ(current(), QStringLiteral("F"));
        EXPECT_EQ(selected(), QStringLiteral("F"));
        set.restoreEntries(removed);
        EXPECT_EQ(view.currentIndex().row(), 5);
        EXPECT_EQ(selected(), QStringLiteral("F"));
    }

    std::vector<int> reversed;
    for (int row = 7; row >= 0; --row)
        reversed.push_back(row);
    set.reorderEntries(Shown.in(set), reversed);
    EXPECT_EQ(captions(), QStringLiteral("HGFEDCBA"));
    EXPECT_EQ(view.currentIndex().row(), 2);
    EXPECT_EQ(selected(), QStringLiteral("F"));
    // The selected row itself goes with its entry.
    set.removeEntries(Shown.in(set), {ids[5]});
    EXPECT_EQ(captions(), QStringLiteral("HGEDCBA"));
    EXPECT_NE(selected(), QStringLiteral("F"));
}

// A provider bouquet as the receiver scanned it is listed sorted, the
// bouquet itself unchanged; its rows are made again on every change of its
// entries or of how it is listed, and the selection goes with its entry.
TEST_F(DetailsModelTest, AScannedBouquetIsListedSortedThroughEveryChange)
{
    constexpr BouquetNumber Scanned {Section::Provider, 3};
    set.addSection(Section::Provider);
    set.appendLoadedBouquet(Section::Provider, {QStringLiteral("Scanned"), {QString(), Scanned.number, false}});
    const std::vector<EntryId> scanned
        = set.insertEntries(Scanned.in(set), 0, {entry('D'), entry('b'), entry('C'), entry('a')});
    set.showBouquet(Scanned.in(set));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QTreeView view;
    view.setModel(&model);
    EXPECT_EQ(captions(), QStringLiteral("abCD"));
    EXPECT_EQ(model.entryAt(2)->id, scanned[2]);
    EXPECT_EQ(model.rowOf(scanned[0]), 3);
    view.selectionModel()->setCurrentIndex(model.index(2, 0), QItemSelectionModel::ClearAndSelect);

    // "B" and "b" sort alike: the bouquet's order decides.
    set.insertEntries(Scanned.in(set), 0, {entry('B')});
    EXPECT_EQ(captions(), QStringLiteral("aBbCD"));
    set.removeEntries(Scanned.in(set), {scanned[3]});
    EXPECT_EQ(captions(), QStringLiteral("BbCD"));
    std::vector<int> reversed {3, 2, 1, 0};
    set.reorderEntries(Scanned.in(set), reversed);
    EXPECT_EQ(captions(), QStringLiteral("bBCD"));
    EXPECT_EQ(view.currentIndex().data().toString(), QStringLiteral("C"));

    // Numbered by the program, it is shown in its own order.
    ASSERT_TRUE(set.renumberBouquet(Scanned.in(set), -1));
    EXPECT_EQ(captions(), QStringLiteral("CbDB"));
    EXPECT_EQ(view.currentIndex().row(), 0);
    model.sorted({DetailsColumn::Service, true});
    EXPECT_EQ(captions(), QStringLiteral("CbDB"));
    // As scanned again, it is listed by the last sort.
    ASSERT_TRUE(set.renumberBouquet(set.bouquetId(Section::Provider, -1), Scanned.number));
    EXPECT_EQ(captions(), QStringLiteral("DCbB"));
    model.setListing({});
    EXPECT_EQ(captions(), QStringLiteral("bBCD"));
    EXPECT_EQ(view.currentIndex().data().toString(), QStringLiteral("C"));
    EXPECT_EQ(resets.size(), 0);
}
