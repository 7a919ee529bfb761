#include "mainwindow/bouquettreemodel.h"

#include "support/testset.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

BouquetEntry subBouquet(const QString &name)
{
    BouquetEntry entry;
    entry.T = 'b';
    entry.Name = name;
    entry.KeptText = "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.x.tv\" ORDER BY bouquet";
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
    const std::vector<EntryId> ids = set.insertEntries({Section::Tv, 1}, 0,
        {subBouquet(QStringLiteral("Kids")), BouquetEntry {}, subBouquet(QStringLiteral("Toons"))});

    BouquetTreeModel model(set);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex b = model.bouquetIndex('T', 1);
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(model.rowCount(model.bouquetIndex('T', 0)), 0);
    ASSERT_EQ(model.rowCount(b), 2);
    const QModelIndex toons = model.index(1, 0, b);
    EXPECT_EQ(toons.data().toString(), QStringLiteral("Toons"));
    EXPECT_TRUE(BouquetTreeModel::isSubBouquet(toons));
    EXPECT_FALSE(BouquetTreeModel::isBouquet(toons));
    EXPECT_EQ(model.parent(toons), b);
    EXPECT_EQ(model.sectionLetter(toons), 'T');
    EXPECT_FALSE(model.flags(toons) & Qt::ItemIsEditable);

    // One sub-bouquet entry removed: the tree follows.
    const RemovedEntries removed = set.removeEntries({Section::Tv, 1}, {ids.front()});
    EXPECT_EQ(model.rowCount(model.bouquetIndex('T', 1)), 1);
    set.restoreEntries(removed);
    EXPECT_EQ(model.rowCount(model.bouquetIndex('T', 1)), 2);
}
