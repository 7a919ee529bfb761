/*
 * Tests that the popup commands of the services and details lists are enabled according to the
 * selection, and that their keys act only in their own list while enabled. The fixture lets
 * ListsFixture build the window, lists and actions, then attaches the five handlers that enable
 * and run the commands. Each test selects rows with select and reads the enabled items back by
 * object name.
 */
#include "mainwindow/clipboardactions.h"
#include "mainwindow/deleteactions.h"
#include "mainwindow/flagactions.h"
#include "mainwindow/listsfixture.h"
#include "mainwindow/markeractions.h"
#include "mainwindow/servicedialogs.h"
#include "mainwindow/serviceslistview.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <vector>

using namespace kestrow;

namespace {

// The commands of the two lists on the lists alone: whether an item is
// enabled is decided once, follows the selection as it changes, and is
// what its key obeys.
class ActionStatesTest : public test::ListsFixture
{
protected:
    void SetUp() override
    {
        // The clipboard is emptied first, so nothing copied earlier can enable paste.
        QGuiApplication::clipboard()->clear();
        ListsFixture::SetUp();
        const Context &context = document.context;
        // The handlers are kept in no variable here; the tests reach them only through the actions
        // they drive.
        new DeleteActions(*actions, *lists, servicesView, context, history, settings, &window);
        new FlagActions(*actions, *lists, servicesView, context, history, settings, &window);
        new MarkerActions(*actions, *lists, context, history, settings, &window);
        new ClipboardActions(*actions, *lists, context, history, settings, &window);
        new ServiceDialogs(*actions, *lists, servicesView, context, history, settings, &window);
    }

    // The names of the enabled ones among these items.
    [[nodiscard]] static QStringList enabled(const std::vector<QAction *> &actions)
    {
        QStringList names;
        for (const QAction *action : actions) {
            if (action->isEnabled())
                names.append(action->objectName());
        }
        return names;
    }
};

TEST_F(ActionStatesTest, TheServicesItemsFollowTheSelection)
{
    const WindowActions::ServicesPopup &s = items().services;
    // paste is one of the shown items but is enabled in no case, since the clipboard is empty.
    const std::vector<QAction *> shown {s.deleteServices, s.deleteSatellite, s.showDetails, s.editTransponder,
        s.toggleLock, s.keepFlag, s.cut, s.copy, s.paste};
    // With two rows selected, the items that work on one service (deleting the satellite, details,
    // the transponder) turn off.
    const struct
    {
        QList<int> rows;
        QStringList enabled;
    } cases[] = {
        {{}, {}},
        {{1},
            {QStringLiteral("DeleteService1"), QStringLiteral("Deletesatellite1"), QStringLiteral("ShowDetails1"),
                QStringLiteral("EditTransponder"), QStringLiteral("servLock"), QStringLiteral("SetKeepFlag"),
                QStringLiteral("ServCut"), QStringLiteral("ServCopy")}},
        {{0, 2},
            {QStringLiteral("DeleteService1"), QStringLiteral("servLock"), QStringLiteral("SetKeepFlag"),
                QStringLiteral("ServCut"), QStringLiteral("ServCopy")}},
    };
    for (const auto &c : cases) {
        select(lists->servicesList(), c.rows);
        EXPECT_EQ(enabled(shown), c.enabled) << c.rows.size() << " rows";
    }
}

TEST_F(ActionStatesTest, TheDetailsItemsFollowTheSelection)
{
    const WindowActions::DetailsPopup &d = items().details;
    const std::vector<QAction *> shown {
        d.deleteEntries, d.locateService, d.toggleLock, d.insertMarker, d.editMarker, d.renameEntries, d.copy};
    // The rows: Das Erste, my arte, the marker News, Gone, Kabel eins.
    ASSERT_EQ(document.captions().at(2), QStringLiteral("News"));
    // These are the items enabled for one plain row. A marker row adds EditMarker1 in fifth place,
    // which matches the order of shown.
    const QStringList one {QStringLiteral("Deletefromfavourites1"), QStringLiteral("LocateInServices1"),
        QStringLiteral("DetLock"), QStringLiteral("InsertMarker1"), QStringLiteral("Renameserviceinbouquet1"),
        QStringLiteral("DetCopy")};
    QStringList marker = one;
    marker.insert(4, QStringLiteral("EditMarker1"));
    const struct
    {
        QList<int> rows;
        QStringList enabled;
    } cases[] = {
        {{}, {}},
        {{0}, one},
        {{2}, marker},
        {{0, 1},
            {QStringLiteral("Deletefromfavourites1"), QStringLiteral("DetLock"),
                QStringLiteral("Renameserviceinbouquet1"), QStringLiteral("DetCopy")}},
    };
    for (const auto &c : cases) {
        select(lists->detailsList(), c.rows);
        EXPECT_EQ(enabled(shown), c.enabled) << c.rows.size() << " rows";
    }
}

// A key reaches its command in its own list only, and only while its item is enabled.
TEST_F(ActionStatesTest, AKeyWorksInItsListWhileItsItemIsEnabled)
{
    QTreeView *services = lists->servicesList();
    QTreeView *details = lists->detailsList();
    select(services, {1});
    select(details, {});
    // Ctrl+L and Delete on the details list, with nothing selected there, must do nothing, though
    // a services row is selected.
    QTest::keyClick(details, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(details, Qt::Key_Delete);
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(document.captions().size(), 5);

    select(details, {2});
    // Deleting asks first; the queued Yes answers the question.
    document.ui.queueAnswer(Ui::Answer::Yes);
    QTest::keyClick(details, Qt::Key_Delete);
    EXPECT_EQ(document.captions().size(), 4);
    EXPECT_FALSE(document.captions().contains(QStringLiteral("News")));

    select(services, {1});
    const ServiceId id = lists->selectedServiceId();
    // Ctrl+L on the services list locks the selected service, so history now holds the delete and
    // the lock.
    QTest::keyClick(services, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(document.set.services().at(document.set.services().findId(id)).lock, 1);
    EXPECT_EQ(history.count(), 2);
}

} // namespace
