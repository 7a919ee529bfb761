/*
 * Widget tests for the About dialog and the splash window, built on a context with a ScriptedUi.
 * The About fixture creates the dialog with a given menu caption and contact text. It runs the
 * dialog modally and presses a button from a zero-delay timer that fires inside the event loop of
 * exec. The tests check the result each way of closing returns, the hover colours and click signal
 * of the contact link, and that the splash shows its labels centred straight after showNow.
 */
#include "core/context.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "lang/formabout.h"
#include "lang/formsplash.h"
#include "lang/linklabel.h"
#include "support/scriptedui.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

struct AboutFixture : testing::Test
{
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    Context context {log, messages, ui};
    // The menu item's caption as a language file would have made it.
    FormAbout about {context, QStringLiteral("Nach neuer Version suchen"), QStringLiteral("kestrow.varnell.org")};

    // Runs the dialog modally and presses the button once it shows.
    int execPressing(QPushButton *button)
    {
        // The zero-delay timer fires only once exec has started its event loop, so the click
        // reaches a dialog that is already showing. Using the button as the context object ties
        // the timer to the button's lifetime.
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        return about.exec();
    }
};

TEST_F(AboutFixture, ShowsTheInstalledVersionAndTheCaptionItWasGiven)
{
    EXPECT_EQ(about.objectName(), QStringLiteral("FormAbout"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.lVersion()->text(), QStringLiteral(KESTROW_VERSION));
    EXPECT_EQ(about.lVersion()->objectName(), QStringLiteral("_lVersion"));
    EXPECT_EQ(about.bCheckNewVersion()->text(), QStringLiteral("Nach neuer Version suchen"));
    EXPECT_EQ(about.contact()->text(), QStringLiteral("kestrow.varnell.org"));
    EXPECT_TRUE(about.bOK()->isDefault());
}

TEST_F(AboutFixture, OkAndEscapeCloseWithoutACheckTheCheckButtonAsksForOne)
{
    // For OK the test checks only that the result is not a version-check request, not which code
    // is returned.
    EXPECT_NE(execPressing(about.bOK()), FormAbout::CheckForNewVersion);
    EXPECT_FALSE(about.isVisible());

    // Escape is sent to the dialog itself, not to a button, from the same kind of timer.
    QTimer::singleShot(0, &about, [this] { QTest::keyClick(&about, Qt::Key_Escape); });
    EXPECT_NE(about.exec(), FormAbout::CheckForNewVersion);

    EXPECT_EQ(execPressing(about.bCheckNewVersion()), FormAbout::CheckForNewVersion);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutFixture, TheContactLinkIsRedUnderTheMouseAndReportsAClick)
{
    about.show();
    LinkLabel *link = about.contact();
    const auto colour = [link] { return link->palette().color(QPalette::WindowText); };
    EXPECT_EQ(colour(), QColor(Qt::black));
    // The enter and leave events are sent straight to the link, so the colour change does not
    // depend on a real mouse position.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(colour(), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(colour(), QColor(Qt::black));

    // The spy watches the dialog rather than the link, which shows that a click on the link is
    // passed on as the dialog's own signal.
    QSignalSpy clicked(&about, &FormAbout::contactClicked);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(FormSplash, ShowsItsTextsCentredAtOnce)
{
    FormSplash splash;
    splash.showNow();

    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.objectName(), QStringLiteral("FormSplash"));
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("Welcome to Varnell's Kestrow 3"));
    EXPECT_EQ(splash.lAction()->text(), QStringLiteral("Initializing Program  . . . . ."));
    QStringList texts;
    for (const QLabel *label : splash.findChildren<QLabel *>())
        texts.append(label->text());
    for (const char *text : {"Kestrow 3", "by Varnell", "Quixmoor"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
    // With the 8-pixel allowance, an offset of (3, 4) sums to 7 and passes, while (5, 4) sums to 9
    // and fails.
    const QRect screen = splash.screen()->availableGeometry();
    // Centred before the window system adds its frame, whose width is known only once shown.
    EXPECT_LE((splash.frameGeometry().center() - screen.center()).manhattanLength(), 8);
}

} // namespace
