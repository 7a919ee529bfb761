/*
 * Drives the help parts of the main window. The About dialog opened from the toolbar labels its
 * check button with the menu item's caption, and the menu's check action fires only once the
 * dialog has closed. A mouse press on the logo label opens the logo menu at the press point.
 */
#include "lang/formabout.h"
#include "mainwindow/mainactions.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace kestrow::test {

namespace {

using HelpActionsTest = WindowTest;

TEST_F(HelpActionsTest, AboutTakesTheMenuCaptionAndItsCheckButtonStartsTheMenuCheckOnceClosed)
{
    QAction *check = actions().menu.checkForNewVersion;
    // As a language file would have renamed the menu item.
    check->setText(QStringLiteral("Nach neuer Version suchen"));
    check->setEnabled(true);
    QSignalSpy checked(check, &QAction::triggered);
    QString caption;
    bool checkedWhileShown = true;
    // Runs inside the About dialog's modal loop. It records the caption and whether the check had
    // already fired before the click, which proves the action waits for the dialog to close.
    QTimer::singleShot(0, [&] {
        auto *about = qobject_cast<FormAbout *>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        caption = about->bCheckNewVersion()->text();
        checkedWhileShown = !checked.isEmpty();
        QTest::mouseClick(about->bCheckNewVersion(), Qt::LeftButton);
    });

    actions().toolBar.about->trigger();

    EXPECT_EQ(caption, QStringLiteral("Nach neuer Version suchen"));
    EXPECT_FALSE(checkedWhileShown);
    EXPECT_EQ(checked.count(), 1);
    // No modal widget is left, so the click closed the dialog.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HelpActionsTest, PressingTheLogoOpensItsMenuWhereItWasPressed)
{
    auto *logo = window->findChild<QLabel *>(QStringLiteral("iLogo"));
    ASSERT_NE(logo, nullptr);
    QMenu *menu = window->mainActions().puLogo();
    const QPoint at(20, 10);

    QTest::mousePress(logo, Qt::LeftButton, {}, at);

    EXPECT_TRUE(menu->isVisible());
    // The menu sits at the global position of the press, not at the label's corner.
    EXPECT_EQ(menu->pos(), logo->mapToGlobal(at));
    EXPECT_TRUE(actions().logo.goToWebsite->isEnabled());
    // Closed so the popup does not outlive the test.
    menu->close();
}

} // namespace

} // namespace kestrow::test
