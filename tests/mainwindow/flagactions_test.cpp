/*
 * Drives the main window's service actions through scripted dialog answers and key clicks, and
 * checks that each edit of the selected services reaches the services, the list model, the edit
 * history and the unsaved state. The fixture turns off the result message boxes before the window
 * is set up, so the outcome of a command shows in the status bar. The first test runs a package
 * edit, two lock toggles, their undos and a delete on one two-row selection, and checks that the
 * selection survives each step. The second test locates a details entry's service with Enter,
 * first with no filter and then under a type filter that hides it.
 */
#include "edit/edithistory.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "mainwindow/windowtest.h"
#include "support/serviceids.h"
#include "views/servicesview.h"

#include <QAction>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

// The window without the boxes that report a command's result.
class FlagActionsTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        // Stored before the base SetUp runs, so the setting is already in place for everything
        // that setup creates.
        settings.setValue(SettingKey::ShowResultMessages, false);
        WindowTest::SetUp();
    }

    // The pointer the view returns is dereferenced without a check, so callers must pass a row
    // that the services view holds.
    const Service &serviceAt(int row) const { return *window->servicesView().serviceAt(row); }
};

} // namespace

TEST_F(FlagActionsTest, PackageFromThePopupAndLocksByKeyAreUndoneWithCtrlZ)
{
    // Rows 1 and 3 are not adjacent, so every action below has to work on a selection with a gap
    // in it.
    selectServiceRows({1, 3});
    // Kept so that the last undo can be checked against the package the service had before the
    // edit.
    const QByteArray package = serviceAt(1).package();
    // Preparing the popup updates which actions are enabled for the current selection, and the two
    // assertions depend on that.
    window->prepareServicesPopup();
    ASSERT_TRUE(actions().services.serviceEdit->isEnabled());
    ASSERT_TRUE(actions().services.editPackage->isEnabled());
    // The queued text answers the input prompt that the package action opens.
    ui.queueInput(QStringLiteral("Mine"));
    actions().services.editPackage->trigger();
    EXPECT_EQ(serviceAt(1).package(), QByteArray("Mine"));
    EXPECT_EQ(serviceAt(3).package(), QByteArray("Mine"));
    // Column 1 of the services model must show the new package, so the list is refreshed as well
    // as the data.
    EXPECT_EQ(window->lists().servicesModel()->index(1, 1).data().toString(), QStringLiteral("Mine"));
    EXPECT_TRUE(window->fileSet().hasUnsavedChanges());

    // Ctrl+L in the list locks both and says so (the result boxes are off);
    // they stay selected for the next key: Ctrl+L again unlocks them.
    QTreeView *lvServ = window->lists().servicesList();
    lvServ->setFocus();
    QTest::keyClick(lvServ, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(serviceAt(1).lock, 1);
    EXPECT_EQ(serviceAt(3).lock, 1);
    EXPECT_EQ(MainLists::selectedRows(lvServ), (QList<int> {1, 3}));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Toggle Parental Lock: 2 services changed"));
    QTest::keyClick(lvServ, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(serviceAt(1).lock, 0);
    EXPECT_EQ(serviceAt(3).lock, 0);

    // Undo takes back the steps in reverse order: the second Ctrl+L (lock back to 1), then the
    // first (lock 0), then the package edit. After the third undo nothing is left unsaved.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(serviceAt(1).lock, 1);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(serviceAt(1).lock, 0);
    EXPECT_EQ(serviceAt(1).package(), QByteArray("Mine"));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(serviceAt(1).package(), package);
    EXPECT_FALSE(window->fileSet().hasUnsavedChanges());

    // Delete, too, finds them selected.
    const QList<ServiceId> selected = window->lists().selectedServices();
    // The undos must not have changed the selection, because Delete acts on exactly these two
    // services.
    ASSERT_EQ(selected, (QList<ServiceId> {serviceAt(1).id, serviceAt(3).id}));
    // Yes answers the delete confirmation.
    ui.queueAnswer(Ui::Answer::Yes);
    QTest::keyClick(lvServ, Qt::Key_Delete);
    // A negative findId means the service is no longer in the file set.
    for (const ServiceId id : selected)
        EXPECT_LT(window->fileSet().services().findId(id), 0) << id;
}

TEST_F(FlagActionsTest, EnterInTheDetailsListLocatesTheEntrysService)
{
    // Selecting the first TV bouquet makes the details list show its entries, which shownEntries
    // then returns.
    const BouquetNode &first = window->fileSet().tree().section(Section::Tv)->children.at(0);
    window->lists().bouquetTree()->selectionModel()->setCurrentIndex(
        window->lists().treeModel()->bouquetIndex(first.id), QItemSelectionModel::ClearAndSelect);
    const std::vector<BouquetEntry> &entries = window->fileSet().shownEntries();
    int row = 0;
    // Skips entries that are not services, because Enter only locates services; the assertion
    // below requires the bouquet to hold at least one.
    while (row < static_cast<int>(entries.size()) && entries[static_cast<size_t>(row)].kind != EntryKind::Service)
        ++row;
    ASSERT_LT(row, static_cast<int>(entries.size()));
    const ServiceId serviceId = entries[static_cast<size_t>(row)].serviceId;
    QTreeView *lvDet = window->lists().detailsList();
    lvDet->selectionModel()->setCurrentIndex(
        lvDet->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvDet->setFocus();
    QTest::keyClick(lvDet, Qt::Key_Return);
    const QModelIndexList selected = window->lists().servicesList()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(ServicesModel::serviceIdAt(selected.first()), serviceId);

    // Hidden by the type filter: said so, and nothing is selected.
    const int type = window->servicesView().serviceAt(selected.first().row())->type;
    // One of two filters is picked from the service's type so that the service falls outside it;
    // the empty selection expected below depends on that choice.
    window->servicesView().setFilter(type == 2 ? ServiceTypeFilter::Tv : ServiceTypeFilter::Radio, {}, {});
    lvDet->setFocus();
    QTest::keyClick(lvDet, Qt::Key_Return);
    EXPECT_TRUE(window->lists().servicesList()->selectionModel()->selectedRows().isEmpty());
    // Joining every error text and comparing the result with one message also checks that exactly
    // one error was shown.
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::Error).join(QLatin1Char('|')).toStdString(),
        "The service you selected in the details panel is currently not available in the services panel\rdue to "
        "the there made selection on type or satellite");
}
