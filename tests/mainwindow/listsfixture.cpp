/*
 * Builds the window's three lists (services, the shown bouquet's entries and the bouquet tree)
 * over the small set inside a plain widget. Models, views and MainActions are wired as the window
 * wires them. The widget is then shown and made active so key events reach it. select changes a
 * list's selection through its selection model.
 */
#include "mainwindow/listsfixture.h"

#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>

namespace kestrow::test {

void ListsFixture::SetUp()
{
    FileSet &set = document.set;
    set.setState(FileSet::State::Loaded);
    actions = new MainActions(set, &window);
    auto *services = new ServicesListView(&window);
    // The services model reads the fixture's servicesView, whose filter is set below.
    servicesModel = new ServicesModel(document.context, set, servicesView, &window);
    services->setModel(servicesModel);
    auto *details = new QTreeView(&window);
    detailsModel = new DetailsModel(document.context, set, &window);
    details->setModel(detailsModel);
    auto *tree = new QTreeView(&window);
    treeModel = new BouquetTreeModel(set, &window);
    tree->setModel(treeModel);
    // All three lists select whole rows and allow several rows, so select can pick many.
    for (QTreeView *view : {static_cast<QTreeView *>(services), details, tree}) {
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(services);
    layout->addWidget(details);
    layout->addWidget(tree);
    lists = std::make_unique<MainLists>(set, services, servicesModel, details, detailsModel, tree, treeModel);
    // The actions follow the lists only once they exist, to track their selection.
    actions->follow(*lists);
    // The All filter with empty arguments lists every service.
    servicesView.setFilter(ServiceTypeFilter::All, {}, {});
    set.showBouquet(set.bouquetId(Section::Tv, 0));
    window.show();
    window.activateWindow();
    // A fatal failure here ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void ListsFixture::select(QTreeView *list, const QList<int> &rows)
{
    list->setFocus();
    QItemSelectionModel *selection = list->selectionModel();
    // The old selection is cleared first, so only the given rows end up selected.
    selection->clearSelection();
    // Each call adds its row and moves the current index, so with rows {1, 3} row 3 ends up
    // current.
    for (const int row : rows)
        selection->setCurrentIndex(
            list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace kestrow::test
