/*
 * Tests the main window's delete commands through their menu items and keys. DeleteActionsTest
 * adds helpers to test::WindowTest: state() captures what the user sees as a WindowState,
 * showTvBouquet and selectServices drive the tree and services selections, and saveAs writes the
 * set to a new directory for comparing files. The delete tests capture the state before and after,
 * undo and redo through the window's history, and check that both the state and the saved files
 * come back as they were.
 */
#include "edit/edithistory.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/deleteactions.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "mainwindow/windowtest.h"
#include "support/serviceids.h"
#include "support/testset.h"
#include "views/servicesview.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrow;

namespace {

// What the user sees of the set: the lists, the selection and current row
// of the services list, the bouquet on show and the tree's current node.
struct WindowState
{
    int services = 0;
    QList<ServiceId> selectedServices;
    ServiceId currentService;
    QStringList details;
    QStringList tree;
    QString shown;
    QString treeCurrent;

    // Defaulted equality compares every field, so undo has to bring back the selection, the
    // current row and the tree position as well as the lists.
    friend bool operator==(const WindowState &, const WindowState &) = default;
};

// gtest finds this PrintTo through argument lookup and uses it to print a WindowState when a
// comparison fails.
void PrintTo(const WindowState &state, std::ostream *out)
{
    *out << state.services << " services, selected " << state.selectedServices.size() << ", current "
         << state.currentService << ", shown " << state.shown.toStdString() << ", tree at "
         << state.treeCurrent.toStdString() << ", details " << state.details.join(QLatin1Char('|')).toStdString();
}

class DeleteActionsTest : public test::WindowTest
{
protected:
    // Reads everything from the window's models and views, except the name of the shown bouquet,
    // which comes from the set.
    [[nodiscard]] WindowState state() const
    {
        WindowState s;
        const ServicesModel *services = window->lists().servicesModel();
        s.services = services->rowCount();
        QModelIndexList rows = window->lists().servicesList()->selectionModel()->selectedRows();
        // Sorting makes the order in which rows were selected irrelevant to equality.
        std::sort(rows.begin(), rows.end());
        for (const QModelIndex &row : rows)
            s.selectedServices.append(ServicesModel::serviceIdAt(row));
        s.currentService = ServicesModel::serviceIdAt(window->lists().servicesList()->currentIndex());
        const DetailsModel *details = window->lists().detailsModel();
        for (int row = 0; row < details->rowCount(); ++row)
            s.details.append(details->index(row, 0).data().toString());
        const BouquetTreeModel *tree = window->lists().treeModel();
        // Only two levels are read, the sections and the bouquets under each, so sub-bouquets are
        // not listed.
        for (int section = 0; section < tree->rowCount(); ++section) {
            const QModelIndex parent = tree->index(section, 0);
            for (int row = 0; row < tree->rowCount(parent); ++row)
                s.tree.append(tree->index(row, 0, parent).data().toString());
        }
        // Empty when no bouquet is on show.
        s.shown = window->fileSet().shownBouquet() ? window->fileSet().shownBouquetName() : QString();
        s.treeCurrent = window->lists().bouquetTree()->currentIndex().data().toString();
        return s;
    }

    // Shows a TV bouquet by selecting it in the tree.
    void showTvBouquet(const QString &caption)
    {
        for (const BouquetNode &node : window->fileSet().tree().section(Section::Tv)->children) {
            if (node.caption == caption) {
                const QModelIndex index = window->lists().treeModel()->bouquetIndex(node.id);
                window->lists().bouquetTree()->selectionModel()->setCurrentIndex(
                    index, QItemSelectionModel::ClearAndSelect);
                return;
            }
        }
        // FAIL returns from this helper only; the calling test goes on with nothing newly shown.
        FAIL() << "no TV bouquet " << caption.toStdString();
    }

    // Selects the services of the list with these ids, the last one current.
    void selectServices(const QList<ServiceId> &ids)
    {
        QItemSelectionModel *selection = window->lists().servicesList()->selectionModel();
        selection->clearSelection();
        for (const ServiceId id : ids) {
            const int row = window->servicesView().rowOfService(id);
            ASSERT_GE(row, 0);
            // Select adds to the selection instead of replacing it, and Rows takes the whole row.
            selection->setCurrentIndex(window->lists().servicesModel()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Saves the set as it is into a new directory and returns the files by
    // name, without the lines that carry the date.
    QMap<QString, QByteArray> saveAs(const QTemporaryDir &directory)
    {
        // The scripted ui answers the directory question of saveSetAs with the given path.
        ui.queueDirectory(directory.path());
        EXPECT_TRUE(window->saveSetAs());
        QMap<QString, QByteArray> files;
        QDirIterator it(directory.path(), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            // Paths containing _org or _bak are left out of the comparison.
            if (!path.contains(QStringLiteral("_org")) && !path.contains(QStringLiteral("_bak")))
                files.insert(QFileInfo(path).fileName(), test::withoutDateLines(test::readFile(path)));
        }
        return files;
    }
};

// The items follow the selections as they change, with no popup opening,
// and a key works exactly when its item is enabled: the tree's section
// commands for one node, only Delete for several, nothing for Delete in a
// list with nothing selected.
TEST_F(DeleteActionsTest, ItemsFollowTheSelectionsAndTheKeysFollowTheItems)
{
    const WindowActions::TreePopup &tree = actions().tree;
    QTreeView *tv = window->lists().bouquetTree();
    const BouquetTreeModel *model = window->lists().treeModel();
    tv->setFocus();
    // With the TV section node current, insert, sort and collapse-all are on, delete and rename
    // are off, and the Delete key removes no bouquet.
    tv->selectionModel()->setCurrentIndex(model->sectionIndex(Section::Tv), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(tree.insert->isEnabled());
    EXPECT_TRUE(tree.sort->isEnabled());
    EXPECT_TRUE(tree.collapseAll->isEnabled());
    EXPECT_FALSE(tree.deleteBouquets->isEnabled());
    EXPECT_FALSE(tree.rename->isEnabled());
    const int bouquets = window->fileSet().tree().bouquetCount();
    QTest::keyClick(tv, Qt::Key_Delete);
    EXPECT_EQ(window->fileSet().tree().bouquetCount(), bouquets);

    const QList<BouquetNode> &tvBouquets = window->fileSet().tree().section(Section::Tv)->children;
    ASSERT_GE(tvBouquets.size(), 2);
    tv->selectionModel()->setCurrentIndex(model->bouquetIndex(tvBouquets[0].id), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(tree.rename->isEnabled());
    EXPECT_TRUE(tree.deleteBouquets->isEnabled());
    // With a second bouquet selected too, delete stays on while every item in the list below is
    // off, and the Insert key adds no bouquet.
    tv->selectionModel()->select(model->bouquetIndex(tvBouquets[1].id), QItemSelectionModel::Select);
    EXPECT_TRUE(tree.deleteBouquets->isEnabled());
    for (const QAction *item : {tree.rename, tree.insert, tree.sort, tree.collapseAll, tree.toggleLock})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    QTest::keyClick(tv, Qt::Key_Insert);
    EXPECT_EQ(window->fileSet().tree().bouquetCount(), bouquets);

    // With no service selected, delete and toggleLock are off and the Delete key asks nothing; one
    // selected row turns both on. None of this records a history step.
    selectServiceRows({});
    EXPECT_FALSE(actions().services.deleteServices->isEnabled());
    EXPECT_FALSE(actions().services.toggleLock->isEnabled());
    QTest::keyClick(window->lists().servicesList(), Qt::Key_Delete);
    EXPECT_TRUE(ui.texts(ScriptedUi::Kind::Confirm).isEmpty());
    selectServiceRows({0});
    EXPECT_TRUE(actions().services.deleteServices->isEnabled());
    EXPECT_TRUE(actions().services.toggleLock->isEnabled());
    EXPECT_EQ(window->history().count(), 0);
}

} // namespace

TEST_F(DeleteActionsTest, DeletedServicesLeaveTheBouquetOnShowAndUndoBringsTheWindowBack)
{
    QTemporaryDir reference;
    // The set is saved once as opened, as the reference for the save after the undo.
    const QMap<QString, QByteArray> asOpened = saveAs(reference);
    showTvBouquet(QStringLiteral("Deutsch"));
    const std::vector<BouquetEntry> &shown = window->fileSet().shownEntries();
    ASSERT_GE(shown.size(), 3U);
    // The marker comes first; the two services after it.
    const QList<ServiceId> gone {shown[1].serviceId, shown[2].serviceId};
    const QStringList goneNames {shown[1].name, shown[2].name};
    selectServices(gone);
    window->lists().servicesList()->setFocus();
    const WindowState before = state();
    ASSERT_EQ(before.selectedServices.size(), 2);

    // For these two selected services, both delete items are on and Delete Satellite is off.
    window->prepareServicesPopup();
    EXPECT_TRUE(actions().services.deleteServices->isEnabled());
    EXPECT_TRUE(actions().services.deleteFromAllBouquets->isEnabled());
    EXPECT_FALSE(actions().services.deleteSatellite->isEnabled());

    ui.queueAnswer(Ui::Answer::Yes);
    // The queued Yes answers the confirmation; the services list loses two rows, the details lose
    // both names, and the _lDetT counter shows the new details count.
    QTest::keyClick(window->lists().servicesList(), Qt::Key_Delete);
    const WindowState after = state();
    EXPECT_EQ(after.services, before.services - 2);
    for (const QString &name : goneNames)
        EXPECT_FALSE(after.details.contains(name)) << name.toStdString();
    EXPECT_EQ(after.details.size(), before.details.size() - 2);
    EXPECT_EQ(window->counterText(QStringLiteral("_lDetT")), QString::number(after.details.size()));
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::Confirm),
        QStringList {QStringLiteral("Are you sure you want to delete 2 services from all lists?")});
    EXPECT_TRUE(window->fileSet().hasUnsavedChanges());

    // Undo, redo and undo again must give exactly the before and after states, selection and tree
    // position included, and leave nothing unsaved.
    window->history().undo();
    EXPECT_EQ(state(), before);
    window->history().redo();
    EXPECT_EQ(state(), after);
    window->history().undo();
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(window->fileSet().hasUnsavedChanges());

    QTemporaryDir afterUndo;
    // Saving after the undo must give the same files as the reference, apart from date lines.
    EXPECT_EQ(saveAs(afterUndo), asOpened);
}

TEST_F(DeleteActionsTest, DeletedBouquetComesBackOnShowWithUndo)
{
    QTemporaryDir reference;
    const QMap<QString, QByteArray> asOpened = saveAs(reference);
    // A service at row 3 is selected first, so the test can check that the bouquet delete leaves
    // the services selection alone.
    selectServices({ServicesModel::serviceIdAt(window->lists().servicesModel()->index(3, 0))});
    showTvBouquet(QStringLiteral("Deutsch"));
    window->lists().bouquetTree()->setFocus();
    const WindowState before = state();
    ASSERT_EQ(before.shown, QStringLiteral("Deutsch"));

    EXPECT_TRUE(actions().tree.deleteBouquets->isEnabled());
    ui.queueAnswer(Ui::Answer::Yes);
    // Delete on the focused tree asks through a yes-to-all confirmation that names the bouquet and
    // its section.
    QTest::keyClick(window->lists().bouquetTree(), Qt::Key_Delete);
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::ConfirmYesToAll),
        QStringList {QStringLiteral("Are you sure you want to delete \"Deutsch\" from TV User Bouquets?")});
    const WindowState after = state();
    EXPECT_FALSE(after.tree.contains(QStringLiteral("Deutsch")));
    EXPECT_EQ(after.tree.size(), before.tree.size() - 1);
    // The first bouquet of the section is selected and on show.
    const QString first = window->fileSet().tree().section(Section::Tv)->children.first().caption;
    EXPECT_EQ(after.shown, first);
    EXPECT_EQ(after.treeCurrent, first);
    EXPECT_EQ(after.selectedServices, before.selectedServices);

    // After the redo only the absence of Deutsch is checked; the full state is compared again
    // after the second undo.
    window->history().undo();
    EXPECT_EQ(state(), before);
    window->history().redo();
    EXPECT_FALSE(state().tree.contains(QStringLiteral("Deutsch")));
    window->history().undo();
    EXPECT_EQ(state(), before);

    QTemporaryDir afterUndo;
    EXPECT_EQ(saveAs(afterUndo), asOpened);
}

TEST_F(DeleteActionsTest, DeleteSatelliteListsEverySatelliteAndDeletesOnlyListedServices)
{
    // With confirmation and result messages off, the menu items act without queued answers.
    settings.setValue(SettingKey::ConfirmBeforeDelete, false);
    settings.setValue(SettingKey::ShowResultMessages, false);
    selectServices({ServicesModel::serviceIdAt(window->lists().servicesModel()->index(0, 0))});
    window->prepareServicesPopup();
    ASSERT_TRUE(actions().services.deleteSatellite->isEnabled());
    window->deleteActions().fillSatelliteMenu();
    QMenu *menu = actions().services.deleteSatellite->menu<QMenu *>();
    QStringList satellites;
    for (const QAction *item : menu->actions())
        satellites.append(item->text());
    // The submenu lists the same satellites, in the same order, as the services view knows.
    EXPECT_EQ(satellites, window->servicesView().satelliteNames());
    ASSERT_GE(satellites.size(), 2);

    // Filtered to the first satellite, the second one's services are not in the list: nothing goes.
    window->servicesView().setFilter(ServiceTypeFilter::All, satellites.first(), {});
    const int total = window->fileSet().services().size();
    // Item 1 is the second satellite, whose services are filtered out of the list, so the set and
    // the history stay unchanged.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(window->fileSet().services().size(), total);
    EXPECT_EQ(window->history().count(), 0);

    // Item 0 deletes the listed services of the first satellite in one history step, leaving the
    // list and its selection empty.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(window->lists().servicesModel()->rowCount(), 0);
    EXPECT_LT(window->fileSet().services().size(), total);
    EXPECT_TRUE(window->lists().servicesList()->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(window->history().count(), 1);
}
