/*
 * Checks how the main window opens a set and what it keeps when an open fails. The checks cover
 * the Select Directory dialog, dropped directories and files, the status bar after a read, and the
 * Recent sets menu with the list under it. Each test builds a `Window` on in-memory settings, so
 * nothing it stores outlasts the test. A dialog the window shows modally is driven from a
 * zero-delay timer, which runs inside that dialog's own event loop. Message boxes that come up on
 * the way are answered by `MessageBoxes`.
 */
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "dialogs/formseldir.h"
#include "edit/bouquetcommands.h"
#include "edit/edithistory.h"
#include "formats/filesetsaver.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/recentsets.h"
#include "support/scriptedui.h"
#include "support/testset.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrow;

namespace {

// Directory of the demo set, given at build time; the tests below expect it to hold 30 services
// and a `lamedb` file.
const QString DemoSet = QStringLiteral(KESTROW_DEMO_SET_DIR);

// Copies the demo set into a directory of its own.
void copyDemoSet(const QString &target)
{
    // Only plain files are listed, so subdirectories of the demo set are not copied; a failed copy
    // stops the calling test through `ASSERT_TRUE`.
    QDirIterator files(DemoSet, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        ASSERT_TRUE(QFile::copy(path, QDir(target).filePath(QFileInfo(path).fileName())));
    }
}

// A shown main window on fresh in-memory settings, log and messages. The members are declared
// before `window`, so they are built before it and destroyed after it.
struct Window
{
    // Without a Ui the window asks through its real dialogs.
    explicit Window(Ui *ui)
    {
        // With a null `ui` the window uses its real dialogs, which is why those tests answer them
        // with timers or `MessageBoxes`.
        window = std::make_unique<FormMain>(settings, log, messages, ui);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    ~Window()
    {
        // Puts the set back in the Loaded state before closing, so the close meets the same set
        // state whatever a test left behind.
        window->fileSet().setState(FileSet::State::Loaded);
        window->close();
    }

    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    ProgramLog log;
    Messages messages;
    std::unique_ptr<FormMain> window;
};

// Sends a drag-enter and, only if it was accepted, the drop; `accepted` reports the enter, so a
// refused drag never reaches the window as a drop.
void drop(QWidget &target, const QMimeData &mime, bool *accepted)
{
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    *accepted = enter.isAccepted();
    if (!*accepted)
        return;
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
    // Lets work the drop queued run before the caller looks at the window.
    QApplication::processEvents();
}

// Answers each message box that comes up while it lives and keeps its text.
class MessageBoxes
{
public:
    enum class Answer { Accept, Reject };

    explicit MessageBoxes(Answer answer)
    {
        // Every 20 ms the timer looks at the active modal widget. Only a `QMessageBox` is
        // answered, so a modal dialog of another type, such as Select Directory, is left alone.
        // The timer fires inside the box's event loop, which is what lets it close a box that
        // blocks the code that showed it.
        QObject::connect(&m_guard, &QTimer::timeout, [this, answer] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                answer == Answer::Accept ? box->accept() : box->reject();
            }
        });
        m_guard.start(20);
    }

    QStringList texts;

private:
    QTimer m_guard;
};

} // namespace

// The path is typed into Select Directory: a wrong one is named as such and
// keeps the dialog open; Enter goes to a right one, whose files show, and a
// second Enter opens the set there. The next Open starts in that set's directory.
TEST(FormMainOpen, APathTypedIntoSelectDirectoryOpensTheSetThere)
{
    // Real dialogs: the Select Directory dialog below is scripted by hand, and any message box
    // that appears is rejected and recorded.
    Window w(nullptr);
    MessageBoxes boxes(MessageBoxes::Answer::Reject);

    QString startedAt;
    QString message;
    bool stayedOpen = false;
    QStringList files;
    // Runs once the dialog's modal loop starts, after `trigger()` below has opened it; `trigger()`
    // returns only when the dialog has closed.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<FormSelDir *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        startedAt = dialog->currentDirectory();
        auto *eDir = dialog->findChild<QLineEdit *>(QStringLiteral("eDir"));
        eDir->clear();
        QTest::keyClicks(eDir, QStringLiteral("/no/such/directory"));
        QTest::keyClick(eDir, Qt::Key_Return);
        message = dialog->findChild<QLabel *>(QStringLiteral("lDirMessage"))->text();
        // OK on a directory that does not exist must not close the dialog; `stayedOpen` records
        // that.
        dialog->findChild<QPushButton *>(QStringLiteral("bOK"))->click();
        stayedOpen = dialog->isVisible();

        eDir->clear();
        QTest::keyClicks(eDir, DemoSet);
        QTest::keyClick(eDir, Qt::Key_Return);
        // After the first Enter the file list shows the typed directory's files; the second Enter
        // accepts that directory.
        const QListWidget *flb = dialog->findChild<QListWidget *>(QStringLiteral("flb"));
        for (int row = 0; row < flb->count(); ++row)
            files.append(flb->item(row)->text());
        // Enter on the directory shown takes it.
        QTest::keyClick(eDir, Qt::Key_Return);
    });
    w.window->mainActions().items().menu.open->trigger();

    // With no set read yet, the dialog starts in the home directory.
    EXPECT_EQ(startedAt, QDir::homePath());
    EXPECT_EQ(message, QStringLiteral("The specified directory does not exist."));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(files.contains(QStringLiteral("lamedb"))) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(w.window->fileSet().info().directory, QDir::cleanPath(DemoSet));
    EXPECT_EQ(w.window->fileSet().services().size(), 30);
    EXPECT_EQ(w.window->fileSet().fileSetState(), FileSet::State::Loaded);

    // A second Open is cancelled at once; only the directory it starts in is checked.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<FormSelDir *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        startedAt = dialog->currentDirectory();
        dialog->reject();
    });
    w.window->mainActions().items().menu.open->trigger();
    EXPECT_EQ(startedAt, QDir::cleanPath(DemoSet));
    // Any message box seen in the whole run fails the test, and its text is printed.
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
}

// An open that ends without a set (a directory without a services file, a
// damaged services file) leaves the window on the set it had: the next
// edit and save go into that set's directory, in its version.
TEST(FormMainOpen, AFailedOpenKeepsTheLoadedSet)
{
    Window w(nullptr);
    // Each error box is accepted and counted; the two failed opens must raise exactly two.
    MessageBoxes boxes(MessageBoxes::Answer::Accept);

    QTemporaryDir first;
    QTemporaryDir empty;
    QTemporaryDir damaged;
    copyDemoSet(first.path());
    copyDemoSet(damaged.path());
    QFile lamedb(damaged.filePath(QStringLiteral("lamedb")));
    ASSERT_TRUE(lamedb.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file keeps only a header line and a section name, so reading it must fail.
    lamedb.write("eDVB services /4/\ntransponders\n");
    lamedb.close();
    // The empty directory holds only an empty bouquet index and no `lamedb`.
    QFile epl(empty.filePath(QStringLiteral("userbouquets.tv.epl")));
    ASSERT_TRUE(epl.open(QIODevice::WriteOnly));
    epl.close();

    FormMain &window = *w.window;
    ASSERT_TRUE(window.openDirectory(first.path()));
    // Both opens return false, and the services and the title must still belong to `first`.
    EXPECT_FALSE(window.openDirectory(empty.path()));
    EXPECT_FALSE(window.openDirectory(damaged.path()));
    EXPECT_EQ(boxes.texts.size(), 2) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window.fileSet().services().size(), 30);
    EXPECT_TRUE(window.windowTitle().contains(QDir::toNativeSeparators(QDir::cleanPath(first.path()))));

    const BouquetNode &firstTv = window.fileSet().tree().section(Section::Tv)->children.first();
    const BouquetNodeData bouquet = firstTv.data;
    // A rename followed by Save must write into `first`'s bouquet file, which shows that the
    // failed opens left the window's target directory unchanged.
    ASSERT_TRUE(BouquetCommands::renameBouquet(window.context(), window.history(), firstTv.id, QStringLiteral("Kept")));
    ASSERT_TRUE(window.saveSet());
    EXPECT_TRUE(test::readFile(first.filePath(bouquet.fileName)).contains("#NAME Kept"));
    // Neither failed directory may be written to: `empty` keeps its single file, and `damaged`
    // gets no `lamedb_org` copy.
    EXPECT_EQ(QDir(empty.path()).entryList(QDir::Files), QStringList {QStringLiteral("userbouquets.tv.epl")});
    EXPECT_FALSE(QFileInfo::exists(damaged.filePath(QStringLiteral("lamedb_org"))));
}

// The status bar follows the set: its delivery (nothing for a satellite set
// of settings type 3), its settings type and its parental-control mode. A
// version switch shows the blacklist until a set is read again.
TEST(FormMainOpen, TheStatusBarTellsTheSetsTypeAndParentalControl)
{
    ScriptedUi ui;
    Window w(&ui);
    FormMain &window = *w.window;
    // Reads the text of status bar panel `number`, found by object name.
    const auto panel = [&window](int number) {
        return window.findChild<QLabel *>(QStringLiteral("_sbPanel%1").arg(number))->text();
    };
    // Before any set is read, the parental-control panel already shows Blacklist.
    EXPECT_EQ(panel(4), QStringLiteral("Parental control: Blacklist"));

    QTemporaryDir dir;
    copyDemoSet(dir.path());
    // A `settings` file beside the demo set switches parental control to whitelist for that set.
    test::writeFile(dir.filePath(QStringLiteral("settings")), "config.ParentalControl.type=whitelist\n");
    ASSERT_TRUE(window.openDirectory(dir.path()));
    EXPECT_EQ(panel(2), QString());
    EXPECT_EQ(panel(3), QStringLiteral("Settings-type 3"));
    EXPECT_EQ(panel(4), QStringLiteral("Parental control: Whitelist"));

    // Switching the version takes the set from type 3 to type 2; parental control falls back to
    // Blacklist, and the one Information message is the switch's own.
    FileSetSaver::SwitchVersion(window.context(), window.fileSet());
    EXPECT_EQ(panel(2), QString());
    EXPECT_EQ(panel(3), QStringLiteral("Settings-type 2"));
    EXPECT_EQ(panel(4), QStringLiteral("Parental control: Blacklist"));
    EXPECT_EQ(ui.count(ScriptedUi::Kind::Information), 1);
}

// A set directory (or a file of one) dropped onto the window opens; each
// opened set goes first in File > Recent sets, which opens it again and
// forgets a directory that is gone.
TEST(FormMainOpen, SetsComeFromDropsAndRecentSets)
{
    ScriptedUi ui;
    Window w(&ui);
    QTemporaryDir first;
    QTemporaryDir second;
    copyDemoSet(first.path());
    copyDemoSet(second.path());

    QMimeData text;
    text.setText(first.path());
    bool accepted = true;
    // Plain text, even a valid path, is refused at drag-enter.
    drop(*w.window, text, &accepted);
    EXPECT_FALSE(accepted);

    QMimeData folder;
    folder.setUrls({QUrl::fromLocalFile(first.path())});
    drop(*w.window, folder, &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(w.window->fileSet().info().directory, QDir::cleanPath(first.path()));

    QMimeData file;
    // A dropped file opens the directory that contains it.
    file.setUrls({QUrl::fromLocalFile(QDir(second.path()).filePath(QStringLiteral("lamedb")))});
    drop(*w.window, file, &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(w.window->fileSet().info().directory, QDir::cleanPath(second.path()));

    QMenu *recent = w.window->mainActions().recentSetsMenu();
    // Two sets were opened, so there are two entries, the most recent first.
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_TRUE(recent->actions().at(0)->text().contains(QDir::toNativeSeparators(second.path())));
    EXPECT_TRUE(recent->actions().at(1)->text().contains(QDir::toNativeSeparators(first.path())));
    // Opening the older entry again moves it to the top.
    recent->actions().at(1)->trigger();
    EXPECT_EQ(w.window->fileSet().info().directory, QDir::cleanPath(first.path()));
    EXPECT_TRUE(recent->actions().at(0)->text().contains(QDir::toNativeSeparators(first.path())));

    const QString gone = second.path();
    // Once `second` is deleted, its entry has moved to index 1. Triggering it reports the missing
    // directory, keeps the current set and removes the entry.
    ASSERT_TRUE(second.remove());
    recent->actions().at(1)->trigger();
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::Error),
        QStringList {QStringLiteral("Directory \"%1\" does not exist.").arg(QDir::toNativeSeparators(gone))});
    EXPECT_EQ(w.window->fileSet().info().directory, QDir::cleanPath(first.path()));
    EXPECT_EQ(recent->actions().size(), 1);
}

// Seven adds leave the five newest, 7 6 5 4 3. Adding `/sets/5/` with a trailing slash counts as
// `/sets/5`, so that entry moves to the front instead of being added twice, giving 5 7 6 4 3.
TEST(RecentSetsTest, KeepsTheFiveNewestFirst)
{
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    RecentSets recent(settings);
    for (int i = 1; i <= 7; ++i)
        recent.add(QStringLiteral("/sets/%1").arg(i));
    recent.add(QStringLiteral("/sets/5/"));
    EXPECT_EQ(recent.directories(),
        (QStringList {QStringLiteral("/sets/5"), QStringLiteral("/sets/7"), QStringLiteral("/sets/6"),
            QStringLiteral("/sets/4"), QStringLiteral("/sets/3")}));
    recent.remove(QStringLiteral("/sets/6"));
    // A fresh `RecentSets` reads the list back from settings and gets 4 entries after the remove.
    // The key for index 4 is gone, so a shorter list leaves no stale key.
    EXPECT_EQ(RecentSets(settings).directories().size(), 4);
    EXPECT_FALSE(settings.contains(QStringLiteral("RecentSet4")));
}
