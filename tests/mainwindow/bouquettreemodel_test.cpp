/*
 * Checks that BouquetTreeModel follows a FileSet through row signals alone. Each test builds a
 * set, wraps it in the model under a fatal-mode QAbstractItemModelTester, edits the set directly
 * and reads the tree back as sections, bouquets and sub-bouquet children. The second test also
 * holds a selection in a QTreeView and counts modelReset signals.
 */
#include "mainwindow/bouquettreemodel.h"

#include "support/testset.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

// Builds a sub-bouquet entry with a fixed kept text; only the name varies, and the tree shows the
// entry by that name.
BouquetEntry subBouquet(const QString &name)
{
    BouquetEntry entry;
    entry.kind = EntryKind::SubBouquet;
    entry.name = name;
    entry.setKeptText("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.x.tv\" ORDER BY bouquet");
    return entry;
}

} // namespace

// Sub-bouquets show as children of the bouquet that points to them; they
// are shown, not edited.
TEST(BouquetTreeModelTest, SubBouquetsUnderTheirBouquet)
{
    test::TestSet t;
    FileSet &set = t.set;
    set.addSection(Section::Provider);
    set.addSection(Section::Tv, Section::Provider);
    set.addSection(Section::Radio, Section::Provider);
    set.appendLoadedBouquet(Section::Tv, {QStringLiteral("A"), {QStringLiteral("userbouquet.a.tv"), 0, false}});
    set.appendLoadedBouquet(Section::Tv, {QStringLiteral("B"), {QStringLiteral("userbouquet.b.tv"), 1, false}});
    // Three entries go in at the front of B: Kids, a default entry and Toons. B ends up with only
    // two children, so the default entry is not shown and Toons lands at row 1; ids.front() is the
    // id of Kids.
    const std::vector<EntryId> ids = set.insertEntries(set.bouquetId(Section::Tv, 1), 0,
        {subBouquet(QStringLiteral("Kids")), BouquetEntry {}, subBouquet(QStringLiteral("Toons"))});

    BouquetTreeModel model(set);
    // Fatal mode makes any consistency error the tester finds in the model's signals abort the
    // test during the later edits.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex b = model.bouquetIndex(set.bouquetId(Section::Tv, 1));
    ASSERT_TRUE(b.isValid());
    // Bouquet A got no entries, so it has no children.
    EXPECT_EQ(model.rowCount(model.bouquetIndex(set.bouquetId(Section::Tv, 0))), 0);
    ASSERT_EQ(model.rowCount(b), 2);
    const QModelIndex toons = model.index(1, 0, b);
    EXPECT_EQ(toons.data().toString(), QStringLiteral("Toons"));
    EXPECT_TRUE(BouquetTreeModel::isSubBouquet(toons));
    EXPECT_FALSE(BouquetTreeModel::isBouquet(toons));
    EXPECT_EQ(model.parent(toons), b);
    EXPECT_EQ(model.sectionOf(toons), Section::Tv);
    EXPECT_FALSE(model.flags(toons) & Qt::ItemIsEditable);

    // One sub-bouquet entry removed: the tree follows.
    const RemovedEntries removed = set.removeEntries(set.bouquetId(Section::Tv, 1), {ids.front()});
    EXPECT_EQ(model.rowCount(model.bouquetIndex(set.bouquetId(Section::Tv, 1))), 1);
    // Restoring with the value removeEntries returned puts Kids back, and the count returns to 2.
    set.restoreEntries(removed);
    EXPECT_EQ(model.rowCount(model.bouquetIndex(set.bouquetId(Section::Tv, 1))), 2);
}

// Bouquets added, removed, put back, moved, renamed and sorted come as row
// changes: the view keeps the selected bouquet and no reset happens.
TEST(BouquetTreeModelTest, FollowsBouquetEditsAndKeepsTheSelection)
{
    test::TestSet t;
    FileSet &set = t.set;
    set.addSection(Section::Tv);
    set.addSection(Section::Provider);
    for (const char *name : {"B", "C", "D"}) {
        // Numbers follow the current child count, so B, C and D get 0, 1 and 2, which bouquetId
        // looks up below.
        const qint32 number = static_cast<qint32>(set.tree().section(Section::Tv)->children.size());
        set.appendLoadedBouquet(Section::Tv,
            {QString::fromLatin1(name), {QStringLiteral("userbouquet.%1.tv").arg(QLatin1String(name)), number, false}});
    }
    // Kids goes under D (number 2), so the move below can show a child travelling with its
    // bouquet.
    set.insertEntries(set.bouquetId(Section::Tv, 2), 0, {subBouquet(QStringLiteral("Kids"))});

    BouquetTreeModel model(set);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QTreeView view;
    view.setModel(&model);
    view.expandAll();
    // D is made current, and every later check asks whether the view still points at it.
    view.selectionModel()->setCurrentIndex(
        model.bouquetIndex(set.bouquetId(Section::Tv, 2)), QItemSelectionModel::ClearAndSelect);
    const auto tvOrder = [&model] {
        QString order;
        const QModelIndex tv = model.sectionIndex(Section::Tv);
        for (int row = 0; row < model.rowCount(tv); ++row)
            order += model.index(row, 0, tv).data().toString();
        return order;
    };
    const auto current = [&view] { return view.currentIndex().data().toString(); };

    // Removing B (number 0) leaves CD with D still current; restoring the returned value puts B
    // back in front, and the current index is again D's index.
    std::optional<RemovedBouquet> removed = set.removeBouquet(set.bouquetId(Section::Tv, 0));
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(tvOrder(), QStringLiteral("CD"));
    EXPECT_EQ(current(), QStringLiteral("D"));
    set.restoreBouquet(*removed);
    EXPECT_EQ(tvOrder(), QStringLiteral("BCD"));
    EXPECT_EQ(view.currentIndex(), model.bouquetIndex(set.bouquetId(Section::Tv, 2)));

    // Moving D to position 0 gives DBC, and the view's current row follows to 0.
    set.moveBouquet(set.bouquetId(Section::Tv, 2), 0);
    EXPECT_EQ(tvOrder(), QStringLiteral("DBC"));
    EXPECT_EQ(view.currentIndex().row(), 0);
    // The sub-bouquet moved along with its bouquet.
    const QModelIndex kids = model.index(0, 0, view.currentIndex());
    EXPECT_EQ(kids.data().toString(), QStringLiteral("Kids"));
    EXPECT_EQ(model.parent(kids), view.currentIndex());

    // D is renamed A and the section sorted, giving ABC with the renamed bouquet still current.
    set.renameBouquet(set.bouquetId(Section::Tv, 2), QStringLiteral("A"));
    set.sortBouquets(Section::Tv);
    EXPECT_EQ(tvOrder(), QStringLiteral("ABC"));
    EXPECT_EQ(current(), QStringLiteral("A"));

    // The Provider bouquets get no file name and negative numbers. The expectations show them in
    // name order: ARD before ZDF, and once ARD is renamed ZZ it moves to row 1, while the TV
    // selection stays on A.
    set.addBouquet(Section::Provider, {QStringLiteral("ZDF"), {QString(), -1, false}});
    set.addBouquet(Section::Provider, {QStringLiteral("ARD"), {QString(), -2, false}});
    EXPECT_EQ(model.index(0, 0, model.sectionIndex(Section::Provider)).data().toString(), QStringLiteral("ARD"));
    set.renameBouquet(set.bouquetId(Section::Provider, -2), QStringLiteral("ZZ"));
    EXPECT_EQ(model.index(1, 0, model.sectionIndex(Section::Provider)).data().toString(), QStringLiteral("ZZ"));
    EXPECT_EQ(current(), QStringLiteral("A"));
    // None of these edits reset the model.
    EXPECT_EQ(resets.size(), 0);
}
