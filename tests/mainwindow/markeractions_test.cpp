#include "edit/edithistory.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/windowtest.h"

#include <QAction>
#include <QItemSelectionModel>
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
    window->prepareDetailsPopup();
    EXPECT_TRUE(actions().details.editMarker->isEnabled());
    selectDetailsRow(2);
    window->prepareDetailsPopup();
    EXPECT_FALSE(actions().details.editMarker->isEnabled());
    ASSERT_TRUE(actions().details.insertMarker->isEnabled());
    EXPECT_TRUE(actions().details.markSatelliteChanges->isEnabled());

    ui.queueInput(QStringLiteral("Sport"));
    actions().details.insertMarker->trigger();
    QStringList expected = before;
    expected.insert(2, QStringLiteral("Sport"));
    EXPECT_EQ(details(), expected);
    EXPECT_TRUE(window->fileSet().hasUnsavedChanges());
    EXPECT_EQ(window->counterText(QStringLiteral("_lDetT")), QString::number(expected.size()));

    QTest::keyClick(window->lists().detailsList(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(details(), before);
    EXPECT_FALSE(window->fileSet().hasUnsavedChanges());
}

TEST_F(MarkerActionsTest, CtrlRAndCtrlFInTheDetailsListNameTheSelectedService)
{
    selectDetailsRow(1);
    const QString name = details().at(1);
    ui.queueInput(QStringLiteral("My own name"));
    QTest::keyClick(window->lists().detailsList(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(details().at(1), QStringLiteral("My own name"));
    ASSERT_EQ(ui.count(ScriptedUi::Kind::InputText), 1);

    // Ctrl+F formats here, with the word list of the options, instead of
    // searching the services list.
    settings.setWordList({QStringLiteral("OWN")});
    QTest::keyClick(window->lists().detailsList(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(details().at(1), QStringLiteral("My OWN Name"));
    EXPECT_EQ(ui.count(ScriptedUi::Kind::InputText), 1);
    window->history().undo();
    window->history().undo();
    EXPECT_EQ(details().at(1), name);
}
