/*
 * Drives the main window's zap from the services list, the details list, their popups, keys and
 * double clicks, with the active connection's web interface at a StandInServer whose record()
 * lists the requests it got. Each test selects rows with the WindowTest helpers and starts a zap.
 * waitForZap() then runs the event loop until zapActions() reports no zap running. zapRequest()
 * builds the expected requests from the same service keys, and the messages and log entries are
 * checked for what the zap tells.
 */
#include "ftpserver.h"
#include "standinserver.h"

#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/windowtest.h"
#include "mainwindow/zapactions.h"
#include "receiver/zapreference.h"
#include "views/servicesview.h"

#include <QAction>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrow::test {
namespace {

// The window with zap on and the active connection's web interface at a
// stand-in Enigma 2 receiver.
class ZapActionsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // ASSERT_TRUE returns from SetUp when the server does not start, so WindowTest::SetUp
        // never builds the window.
        ASSERT_TRUE(web.start(StandInServer::webScript()));
        ConnectionProfile profile;
        profile.address = QStringLiteral("127.0.0.1");
        profile.username = StandInServer::User;
        profile.password = StandInServer::Password;
        profile.httpPort = web.portText();
        // Telnet and FTP point at closedPort(), so only the web interface can answer a zap.
        profile.telnetPort = QString::number(closedPort());
        profile.ftpPort = QString::number(closedPort());
        settings.setActiveProfile(profile);
        settings.setValue(SettingKey::EnableZapFunction, true);
        // Runs last, so the window is built with this profile and with zap already on.
        WindowTest::SetUp();
    }

    // Lets the event loop run until the zap ended.
    void waitForZap()
    {
        // Polls every 10 ms instead of waiting for a signal, so when no zap starts, as after a
        // refused or disabled one, the first tick ends the loop. The 15 second single shot bounds
        // the wait, and a zap still running then shows up as a failed check in the test.
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (!window->zapActions().isRunning())
                loop.quit();
        });
        tick.start(10);
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    [[nodiscard]] QString zapRequest(const ServiceKey &key) const
    {
        // The request line the web interface records for a zap to this key, with the reference in
        // its Enigma 2 form.
        return QStringLiteral("GET /web/zap?sRef=") + zapreference::enigma2(key);
    }
    [[nodiscard]] bool told(const QString &part) const
    {
        // Searches every message the scripted UI has shown so far by substring, so a message from
        // an earlier step still counts.
        return std::any_of(ui.messages().cbegin(), ui.messages().cend(),
            [&](const ScriptedUi::Message &message) { return message.text.contains(part); });
    }

    StandInServer web;
};

TEST_F(ZapActionsTest, ThePopupZapsToTheSelectedServiceWhileTheToolbarWaits)
{
    selectServiceRows({2});
    const Service &service = *window->servicesView().serviceAt(2);
    // The zap action's enabled state is set when the popup is prepared, so this call comes before
    // the check.
    window->prepareServicesPopup();
    ASSERT_TRUE(actions().services.zap->isEnabled());
    actions().services.zap->trigger();
    // The toolbar is off while the zap runs and back on once it ends; a successful zap shows no
    // message and only leaves a log entry.
    EXPECT_FALSE(window->toolBar()->isEnabled());
    waitForZap();
    EXPECT_TRUE(window->toolBar()->isEnabled());
    EXPECT_EQ(web.record(), QStringList {zapRequest(service.key())});
    EXPECT_TRUE(ui.messages().empty());
    const auto logged = [&](const QString &text) {
        return std::any_of(
            log.entries().cbegin(), log.entries().cend(), [&](const LogEntry &entry) { return entry.text == text; });
    };
    EXPECT_TRUE(logged(QStringLiteral("Processing ZAP command for service: ") + service.name()));
}

// The zap key wins over Undo's Ctrl+Z inside the two lists, and only while zap is on.
TEST_F(ZapActionsTest, CtrlZZapsInTheListsOnlyWhileZapIsOn)
{
    showFirstTvBouquet();
    // The demo bouquets start with a marker; the next entry is a service.
    selectDetailsRow(1);
    const BouquetEntry &entry = *window->lists().detailsModel()->entryAt(1);
    QTreeView *details = window->lists().detailsList();
    QTest::keyClick(details, Qt::Key_Z, Qt::ControlModifier);
    waitForZap();
    EXPECT_EQ(web.record(), QStringList {zapRequest(entry.serviceKey())});

    selectDetailsRow(0);
    QTest::keyClick(details, Qt::Key_Z, Qt::ControlModifier);
    // A marker is refused at once, without a wait, and sends nothing, so the record keeps its one
    // line.
    EXPECT_TRUE(told(QStringLiteral("You can not ZAP to a marker.")));
    EXPECT_EQ(web.record().size(), 1);

    settings.setValue(SettingKey::EnableZapFunction, false);
    // Turning zap off takes effect through applyOptions; afterwards Ctrl+Z on a service row sends
    // nothing, and waitForZap returns on its first tick.
    window->applyOptions();
    selectDetailsRow(1);
    QTest::keyClick(details, Qt::Key_Z, Qt::ControlModifier);
    waitForZap();
    EXPECT_EQ(web.record().size(), 1);
}

// The details popup zaps as the services popup does; the space bar zaps
// when it is the zap key, and Ctrl+Z stays Undo outside the two lists.
TEST_F(ZapActionsTest, TheDetailsItemAndTheSpaceBarZapAndCtrlZUndoesElsewhere)
{
    showFirstTvBouquet();
    selectDetailsRow(1);
    const ServiceKey key = window->lists().detailsModel()->entryAt(1)->serviceKey();
    ASSERT_TRUE(actions().details.zap->isEnabled());
    actions().details.zap->trigger();
    waitForZap();
    EXPECT_EQ(web.record(), QStringList {zapRequest(key)});

    QTreeView *details = window->lists().detailsList();
    QTest::keyClick(details, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(window->fileSet().hasUnsavedChanges());
    window->lists().bouquetTree()->setFocus();
    // Ctrl+Z in the bouquet tree undoes the Ctrl+L change instead of zapping.
    QTest::keyClick(window->lists().bouquetTree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(window->fileSet().hasUnsavedChanges());
    EXPECT_EQ(web.record().size(), 1);

    // 32 is the value of Qt::Key_Space; applyOptions makes the space bar the zap key.
    settings.setValue(SettingKey::ZapKey, 32);
    window->applyOptions();
    selectDetailsRow(1);
    QTest::keyClick(details, Qt::Key_Space);
    waitForZap();
    EXPECT_EQ(web.record(), (QStringList {zapRequest(key), zapRequest(key)}));
}

TEST_F(ZapActionsTest, ADoubleClickZapsWhenItIsTheZapKey)
{
    // Set after the window is built and with no applyOptions call, so the zap key is read when the
    // double click comes.
    settings.setValue(SettingKey::ZapKey, 0);
    selectServiceRows({0});
    const ServiceKey key = window->servicesView().serviceAt(0)->key();
    QTreeView *services = window->lists().servicesList();
    // The signal is emitted directly, as the view does on a double click, so no mouse event is
    // needed.
    emit services->doubleClicked(services->model()->index(0, 0));
    waitForZap();
    EXPECT_EQ(web.record(), QStringList {zapRequest(key)});
}

TEST_F(ZapActionsTest, AFailedZapIsReportedUnlessErrorCheckingIsOff)
{
    // The run without checking comes first: told() searches all messages, so after the checked run
    // the failure message would already be there.
    for (const bool checking : {false, true}) {
        settings.setValue(SettingKey::DisableZapErrorChecking, !checking);
        ConnectionProfile profile = settings.activeProfile();
        // The web port is closed, so every zap in this loop fails.
        profile.httpPort = QString::number(closedPort());
        settings.setActiveProfile(profile);
        selectServiceRows({0});
        window->zapActions().zapToService();
        waitForZap();
        EXPECT_EQ(told(QStringLiteral("ZAP command failed. See log for more information.")), checking);
    }
    settings.setValue(SettingKey::EnableZapFunction, false);
    // With zap off, zapToService refuses at once with a message, even without applyOptions.
    window->zapActions().zapToService();
    EXPECT_TRUE(told(QStringLiteral("The ZAP function is currently disabled.")));
}

} // namespace
} // namespace kestrow::test
