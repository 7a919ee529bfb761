/*
 * Checks that the services model follows edits to the test set with row-level signals rather than
 * resets, and that a table on the model keeps its selection through those edits. Each test gets a
 * fresh set of 80 services and a view sorted by name. The model reads its rows from that view, and
 * a QAbstractItemModelTester watches every signal the model sends and fails fatally on any
 * inconsistency. The tests then edit the set and read rows back by service id.
 */
#include "mainwindow/servicesmodel.h"

#include "support/serviceids.h"
#include "support/testset.h"
#include "views/servicesview.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

// A set of 80 services listed by name: names "s00".."s79" in reverse order
// of their ids, so the list runs opposite to the set.
class ServicesModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<Service> services;
        // Id 1 gets "s79" and id 80 gets "s00", so with this sort row r holds id 80 - r; row 0 is
        // id 80, as the first check shows.
        for (qint32 id = 1; id <= 80; ++id)
            services.push_back(service(id, QStringLiteral("s%1").arg(80 - id, 2, 10, QLatin1Char('0'))));
        t.set.insertServices(services);
        view.sortByColumn(ServiceColumn::Name, false);
    }

    static Service service(qint32 id, const QString &name)
    {
        Service s;
        s.id = ServiceId(id);
        s.sid = id;
        s.setNames(name.toUtf8(), name);
        s.type = 1;
        return s;
    }

    // Reads the id from column 0 of the row through the model's static helper.
    [[nodiscard]] ServiceId idAt(int row) const { return ServicesModel::serviceIdAt(model.index(row, 0)); }

    test::TestSet t;
    // Members are built in declaration order: the view needs the set, the model needs the view and
    // the tester needs the model, so this order must stay.
    ServicesView view {t.context, t.set};
    ServicesModel model {t.context, t.set, view};
    QAbstractItemModelTester tester {&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(ServicesModelTest, EditsAreAnnouncedAsRowChangesNeverAsAReset)
{
    QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);

    // A flag is no sort key: only its row changes.
    t.set.updateService(80_id, [](Service &s) { s.flags = 1; });
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 0);
    EXPECT_EQ(moved.size(), 0);

    // Renamed: one row moves.
    t.set.updateService(80_id, [](Service &s) { s.setNames(s.rawName(), QStringLiteral("s50x")); });
    // After the rename, "s01" through "s50" fill rows 0 to 49 and "s50x" sorts right after "s50",
    // so id 80 lands at row 50.
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(idAt(50), 80_id);

    // Two neighbours and one more go as two ranges; back as two.
    const RemovedServices few = t.set.removeServices({10_id, 11_id, 40_id});
    // Ids 10 and 11 are named s70 and s69 and sit on adjacent rows 69 and 70, while id 40 (s40) is
    // alone at row 39, which makes two removal ranges.
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(model.rowCount(), 77);
    t.set.restoreServices(few);
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_EQ(model.rowCount(), 80);
    // Id 11, named s69, comes back to the row it had before removal.
    EXPECT_EQ(idAt(69), 11_id);

    // Every other service: too scattered for ranges, one change of layout.
    QList<ServiceId> everyOther;
    for (qint32 id = 2; id <= 80; id += 2)
        everyOther.append(ServiceId(id));
    const RemovedServices many = t.set.removeServices(everyOther);
    // The forty removed rows are announced as one layout change, and so are their restoring and
    // the rename below.
    EXPECT_EQ(layouts.size(), 1);
    EXPECT_EQ(model.rowCount(), 40);
    t.set.restoreServices(many);
    EXPECT_EQ(layouts.size(), 2);
    EXPECT_EQ(model.rowCount(), 80);
    t.set.updateServices(everyOther, [](Service &s) { s.setNames(s.rawName(), QLatin1Char('t') + s.name()); });
    EXPECT_EQ(layouts.size(), 3);
    // The 't' prefix sorts every renamed service after all the "s" names; id 2, now "ts78", has
    // the largest name and takes the last row.
    EXPECT_EQ(idAt(79), 2_id);

    // Out of the filter and in again.
    view.setFilter(ServiceTypeFilter::Tv, {}, {});
    resets.clear();
    // The reset count starts after the filter change. With the TV filter on, type 2 takes id 1 out
    // of the list and type 1 brings it back.
    t.set.updateService(1_id, [](Service &s) { s.type = 2; });
    EXPECT_EQ(model.rowCount(), 79);
    t.set.updateService(1_id, [](Service &s) { s.type = 1; });
    EXPECT_EQ(model.rowCount(), 80);
    t.set.insertServices({service(81, QStringLiteral("a")), service(82, QStringLiteral("zz"))});
    // "a" sorts before every "s" name and "zz" after every "ts" name, so the two new services take
    // the first and the last of 82 rows.
    EXPECT_EQ(idAt(0), 81_id);
    EXPECT_EQ(idAt(81), 82_id);
    EXPECT_EQ(resets.size(), 0);
}

// The list keeps its selected and current service when services above it
// go and come back, as ranges or as a change of layout.
TEST_F(ServicesModelTest, TheSelectedServiceStaysSelectedAndCurrent)
{
    QTableView table;
    table.setModel(&model);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.resize(400, 300);
    table.show();
    const ServiceId chosen = 30_id;
    // Id 30 is named s50 and starts at row 50.
    const QModelIndex start = model.index(view.rowOfService(chosen), 0);
    table.selectionModel()->setCurrentIndex(start, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    const auto expectChosen = [&](const char *what) {
        const QModelIndex current = table.selectionModel()->currentIndex();
        ASSERT_TRUE(current.isValid()) << what;
        EXPECT_EQ(ServicesModel::serviceIdAt(current), chosen) << what;
        const QModelIndexList rows = table.selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1) << what;
        EXPECT_EQ(ServicesModel::serviceIdAt(rows.first()), chosen) << what;
    };

    // Service 70 is listed above service 30.
    const RemovedServices one = t.set.removeServices({70_id});
    expectChosen("one removed above");
    t.set.restoreServices(one);
    expectChosen("one restored");

    QList<ServiceId> scattered;
    // Twenty-five odd ids from 31 to 79, named s49 down to s01, all listed above the chosen
    // service.
    for (qint32 id = 31; id <= 80; id += 2)
        scattered.append(ServiceId(id));
    const RemovedServices many = t.set.removeServices(scattered);
    expectChosen("many removed above");
    t.set.restoreServices(many);
    expectChosen("many restored");

    // Renaming to "a" moves the chosen service from row 50 to row 0, and both the selection and
    // the current index must follow the move.
    t.set.updateService(chosen, [](Service &s) { s.setNames(s.rawName(), QStringLiteral("a")); });
    expectChosen("moved to the top");
    EXPECT_EQ(table.selectionModel()->currentIndex().row(), 0);
}
