/*
 * Tests the commands of the bouquet entries list in the main window, with the first TV bouquet on
 * show. A marker is inserted through a scripted input prompt and taken back with Ctrl+Z. Ctrl+R
 * renames the selected entries and Ctrl+Shift+F formats their names using the word list. Find and
 * Find again are sent from this list; they only search the services list and change no name. The
 * status bar messages and undo are checked along the way.
 */
#include "edit/edithistory.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/windowtest.h"
#include "mainwindow/servicesmodel.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

// The window with the first TV bouquet on show.
class MarkerActionsTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        // Stops this SetUp if the window's setup fails, before showing a bouquet.
        ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
        showFirstTvBouquet();
    }
};

} // namespace

TEST_F(MarkerActionsTest, InsertMarkerFromThePopupAndCtrlZTakesItBack)
{
    const QStringList before = details();
    ASSERT_GE(before.size(), 3);
    // The demo bouquets start with a marker.
    selectDetailsRow(0);
    // Editing a marker is offered only on the marker row (row 0), not on row 2.
    EXPECT_TRUE(actions().details.editMarker->isEnabled());
    selectDetailsRow(2);
    EXPECT_FALSE(actions().details.editMarker->isEnabled());
    ASSERT_TRUE(actions().details.insertMarker->isEnabled());
    EXPECT_TRUE(actions().details.markSatelliteChanges->isEnabled());

    ui.queueInput(QStringLiteral("Sport"));
    actions().details.insertMarker->trigger();
    QStringList expected = before;
    // The new marker goes in at the selected row, 2, ahead of the entry that was there.
    expected.insert(2, QStringLiteral("Sport"));
    EXPECT_EQ(details(), expected);
    EXPECT_TRUE(window->fileSet().hasUnsavedChanges());
    // The entry counter follows the insert.
    EXPECT_EQ(window->counterText(QStringLiteral("_lDetT")), QString::number(expected.size()));

    // Ctrl+Z sent to the entries list takes back the insert and clears the unsaved state.
    QTest::keyClick(window->lists().detailsList(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(details(), before);
    EXPECT_FALSE(window->fileSet().hasUnsavedChanges());
}

// Ctrl+R names the selected entries in this bouquet and Ctrl+Shift+F
// formats their names, saying so in the status bar. Find (Ctrl+F) and Find
// again (F3) search the services list from here as from anywhere and leave
// every name as it is.
TEST_F(MarkerActionsTest, CtrlRAndCtrlShiftFNameTheEntriesAndFindOnlySearches)
{
    QTreeView *lvDet = window->lists().detailsList();
    selectDetailsRow(1);
    ui.queueInput(QStringLiteral("My own name"));
    QTest::keyClick(lvDet, Qt::Key_R, Qt::ControlModifier);
    const QStringList named = details();
    EXPECT_EQ(named.at(1), QStringLiteral("My own name"));
    ASSERT_EQ(ui.count(ScriptedUi::Kind::InputText), 1);

    // "OWN" in the word list keeps that word in capitals: "My own name" becomes "My OWN Name".
    settings.setWordList({QStringLiteral("OWN")});
    // The named key is put first when the platform's bindings lack it, so Ctrl+F and F3 are always
    // tested.
    const auto withNamed = [](QList<QKeySequence> keys, const QKeySequence &named) {
        if (!keys.contains(named))
            keys.prepend(named);
        return keys;
    };
    const QList<QKeySequence> finds
        = withNamed(QKeySequence::keyBindings(QKeySequence::Find), QKeySequence(Qt::CTRL | Qt::Key_F));
    const QList<QKeySequence> findsAgain
        = withNamed(QKeySequence::keyBindings(QKeySequence::FindNext), QKeySequence(Qt::Key_F3));
    for (const QKeySequence &key : finds + findsAgain) {
        SCOPED_TRACE(key.toString().toStdString());
        // Only Find asks for text; Find again reuses "ZDF".
        if (finds.contains(key))
            ui.queueInput(QStringLiteral("ZDF"));
        lvDet->setFocus();
        QTest::keySequence(lvDet, key);
        EXPECT_EQ(details(), named);
        // A match must select a services row whose cells contain "ZDF".
        const int found = window->lists().selectedServiceRow();
        ASSERT_GE(found, 0);
        QStringList cells;
        for (int column = 0; column < window->lists().servicesModel()->columnCount(); ++column)
            cells.append(window->lists().servicesModel()->index(found, column).data().toString());
        EXPECT_TRUE(cells.join(QLatin1Char('|')).contains(QStringLiteral("ZDF")))
            << cells.join(QLatin1Char('|')).toStdString();
    }
    // One prompt for the rename plus one per Find key.
    EXPECT_EQ(ui.count(ScriptedUi::Kind::InputText), 1 + finds.size());
    // The last thing done is still the rename.
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Rename service in this bouquet: 1 entry changed"));

    selectDetailsRow(1);
    // Row 2 is added to the selection, so two entries are formatted.
    lvDet->selectionModel()->select(
        window->lists().detailsModel()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(lvDet, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(details().at(1), QStringLiteral("My OWN Name"));
    // A name not in the word list is capitalised word by word: "ZDF HD" becomes "Zdf Hd".
    EXPECT_EQ(details().at(2), QStringLiteral("Zdf Hd"));
    EXPECT_EQ(
        window->statusBar()->currentMessage(), QStringLiteral("Format servicename automatically: 2 entries changed"));
    // The message shows where the profile panels were.
    EXPECT_FALSE(window->statusBar()->findChild<QLabel *>(QStringLiteral("_sbPanel1"))->isVisible());

    // Undo takes back both formatted names and reports it in the status bar.
    window->history().undo();
    EXPECT_EQ(details(), named);
    EXPECT_EQ(window->statusBar()->currentMessage(),
        QStringLiteral("Undo Format servicename automatically: 2 entries changed"));
}
