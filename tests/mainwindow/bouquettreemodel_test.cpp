#include "mainwindow/bouquettreemodel.h"

#include "support/testset.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

BouquetEntry subBouquet(qint32 setNr, qint32 seqNr, const QString &name)
{
    BouquetEntry entry;
    entry.T = 'b';
    entry.SetNr = setNr;
    entry.SeqNr = seqNr;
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
    set.tree.addSection('P');
    set.tree.addSection('T', 'P');
    set.tree.addSection('R', 'P');
    set.tree.section('T')->children.append({QStringLiteral("A"), {QStringLiteral("userbouquet.a.tv"), 0, false}});
    set.tree.section('T')->children.append({QStringLiteral("B"), {QStringLiteral("userbouquet.b.tv"), 1, false}});
    set.cdsFTV.append(subBouquet(1, 1, QStringLiteral("Kids")));
    BouquetEntry service;
    service.SetNr = 1;
    service.SeqNr = 2;
    set.cdsFTV.append(service);
    set.cdsFTV.append(subBouquet(1, 3, QStringLiteral("Toons")));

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
    set.cdsFTV.removeIf([](const BouquetEntry &entry) { return entry.Name == QStringLiteral("Kids"); });
    emit set.treeChanged();
    EXPECT_EQ(model.rowCount(model.bouquetIndex('T', 1)), 1);
}
