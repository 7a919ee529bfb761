#include "core/job.h"
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/plaintext.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "dialogs/dialogui.h"
#include "dialogs/formlog.h"
#include "dialogs/formseldir.h"
#include "dialogs/formwait.h"
#include "support/scriptedui.h"
#include "support/testset.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

class DialogsTest : public ::testing::Test
{
protected:
    // Runs the action once the dialog's event loop is up.
    static void whenShown(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    test::TestSet t;
    QTemporaryDir dir;
};

} // namespace

TEST_F(DialogsTest, SelectDirectoryCreatesANewDirectoryOnlyWhenTheUserAgrees)
{
    FormSelDir form(settings, t.messages, t.ui);
    const QString wanted = dir.filePath(QStringLiteral("sets/new one"));
    QString directory = dir.path();
    t.ui.queueAnswer(Ui::Answer::No);
    t.ui.queueAnswer(Ui::Answer::Yes);
    bool stayedOpen = false;
    whenShown([&] {
        form.findChild<QLineEdit *>(QStringLiteral("eDir"))->setText(wanted);
        QPushButton *ok = form.findChild<QPushButton *>(QStringLiteral("bOK"));
        ok->click();
        stayedOpen = form.isVisible() && !QFileInfo::exists(wanted);
        ok->click();
    });
    ASSERT_TRUE(form.SelectDirectory(directory, true));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(QFileInfo(wanted).isDir());
    EXPECT_EQ(QFileInfo(directory).absoluteFilePath(), QFileInfo(wanted).absoluteFilePath());
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Confirm),
        QStringList(2, QStringLiteral("The specified directory does not exist. Create it?")));
    // The position is kept for the next time.
    EXPECT_TRUE(settings.contains(QStringLiteral("FormSelDir.Top")));

    // Without the choice of a new directory the list's directory is taken;
    // Cancel leaves the directory alone.
    QString chosen = dir.path();
    whenShown([&] { form.findChild<QPushButton *>(QStringLiteral("bOK"))->click(); });
    ASSERT_TRUE(form.SelectDirectory(chosen, false));
    EXPECT_EQ(QFileInfo(chosen).absoluteFilePath(), QFileInfo(dir.path()).absoluteFilePath());
    QString untouched = QStringLiteral("/no/such/place");
    whenShown([&] { form.findChild<QPushButton *>(QStringLiteral("bCancel"))->click(); });
    EXPECT_FALSE(form.SelectDirectory(untouched, false));
    EXPECT_EQ(untouched, QStringLiteral("/no/such/place"));
}

// Typing a letter in the directory list selects the directory that begins
// with it; a click selects (the path and the files follow it), a double
// click or Enter goes into it, and OK takes the selected directory.
TEST_F(DialogsTest, SelectDirectoryListSelectsOnClickAndEntersOnDoubleClickOrEnter)
{
    const QDir root(dir.path());
    for (const char *name : {"alpha", "beta", "gamma/inner"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(name)));
    test::writeFile(root.filePath(QStringLiteral("gamma/lamedb")), "eDVB services /4/\n");
    const auto path = [&root](const char *name) { return QDir::cleanPath(root.filePath(QString::fromLatin1(name))); };

    FormSelDir form(settings, t.messages, t.ui);
    QString chosen = dir.path();
    whenShown([&] {
        auto *dlb = form.findChild<QListWidget *>(QStringLiteral("dlb"));
        auto *eDir = form.findChild<QLineEdit *>(QStringLiteral("eDir"));
        const QListWidget *flb = form.findChild<QListWidget *>(QStringLiteral("flb"));
        const auto clickAt = [dlb](const QString &name, bool twice) {
            const QList<QListWidgetItem *> items = dlb->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << name.toStdString();
            const QPoint at = dlb->visualItemRect(items.first()).center();
            // A double click is a click followed by the second press.
            QTest::mouseClick(dlb->viewport(), Qt::LeftButton, {}, at);
            if (twice)
                QTest::mouseDClick(dlb->viewport(), Qt::LeftButton, {}, at);
        };

        dlb->setFocus();
        QTest::keyClicks(dlb, QStringLiteral("g"));
        EXPECT_EQ(dlb->currentItem()->text(), QStringLiteral("gamma"));
        EXPECT_EQ(QDir::fromNativeSeparators(eDir->text()).toStdString(), path("gamma").toStdString());
        EXPECT_FALSE(flb->findItems(QStringLiteral("lamedb"), Qt::MatchExactly).isEmpty());
        EXPECT_EQ(form.currentDirectory(), QDir::cleanPath(dir.path()));

        clickAt(QStringLiteral("beta"), false);
        EXPECT_EQ(QDir::fromNativeSeparators(eDir->text()), path("beta"));
        EXPECT_EQ(form.currentDirectory(), QDir::cleanPath(dir.path()));

        clickAt(QStringLiteral("gamma"), true);
        EXPECT_EQ(form.currentDirectory().toStdString(), path("gamma").toStdString());
        // A letter typed later starts a new search.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(dlb, QStringLiteral("i"));
        QTest::keyClick(dlb, Qt::Key_Return);
        EXPECT_EQ(form.currentDirectory().toStdString(), path("gamma/inner").toStdString());
        EXPECT_TRUE(form.isVisible());

        // A path typed in the list goes into the path field.
        QTest::keyClick(dlb, '/');
        EXPECT_EQ(eDir->text(), QStringLiteral("/"));
        EXPECT_TRUE(eDir->hasFocus());
        dlb->setFocus();

        const auto *drives = form.findChild<QComboBox *>(QStringLiteral("dcb"));
        EXPECT_GE(drives->findData(QDir::homePath()), 0);
        clickAt(QStringLiteral("gamma"), false);
        form.findChild<QPushButton *>(QStringLiteral("bOK"))->click();
    });
    ASSERT_TRUE(form.SelectDirectory(chosen, false));
    EXPECT_EQ(chosen, path("gamma"));

    // A start directory that is gone gives way to the home directory.
    QString gone = QStringLiteral("/no/such/place");
    QString startedAt;
    whenShown([&] {
        startedAt = form.currentDirectory();
        form.findChild<QPushButton *>(QStringLiteral("bCancel"))->click();
    });
    EXPECT_FALSE(form.SelectDirectory(gone, false));
    EXPECT_EQ(startedAt, QDir::homePath());
}

// Enter in the path field goes to the path at the first press, also while
// the list of completions is open and one of them is chosen in it. Where a
// new directory may be chosen (Save as), Enter on a path that is not there
// offers to create it and goes there; Enter again takes it.
TEST_F(DialogsTest, SelectDirectoryEnterInThePathFieldActsAtOnceAndCreates)
{
    const QDir root(dir.path());
    for (const char *name : {"albatross", "alpha"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(name)));
    const auto path = [&root](const char *name) { return QDir::cleanPath(root.filePath(QString::fromLatin1(name))); };
    FormSelDir form(settings, t.messages, t.ui);
    QString chosen = dir.path();
    QStringList entered;
    t.ui.queueAnswer(Ui::Answer::Yes);
    // The checks stop at the first failure; the dialog closes all the same.
    const auto enter = [&] {
        auto *eDir = form.findChild<QLineEdit *>(QStringLiteral("eDir"));
        QAbstractItemView *completions = eDir->completer()->popup();
        // The completions come once the file system has been read, which
        // happens meanwhile: the user types on.
        const auto type = [&](const QString &text, bool completed) {
            for (int attempt = 0; attempt < 20; ++attempt) {
                eDir->setFocus();
                eDir->clear();
                QTest::keyClicks(eDir, QDir::toNativeSeparators(text));
                if (!completed || QTest::qWaitFor([completions] { return completions->isVisible(); }, 250))
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(type(path("albatross"), true));
        QTest::keyClick(completions, Qt::Key_Return);
        QApplication::processEvents();
        entered.append(form.currentDirectory());

        ASSERT_TRUE(type(path("alp"), true));
        QTest::keyClick(completions, Qt::Key_Down);
        QTest::keyClick(completions, Qt::Key_Return);
        QApplication::processEvents();
        entered.append(form.currentDirectory());

        type(path("made/here"), false);
        QTest::keyClick(completions->isVisible() ? static_cast<QWidget *>(completions) : eDir, Qt::Key_Return);
        QApplication::processEvents();
        entered.append(form.currentDirectory());
        QTest::keyClick(eDir, Qt::Key_Return);
    };
    whenShown([&] {
        enter();
        if (form.isVisible())
            form.findChild<QPushButton *>(QStringLiteral("bCancel"))->click();
    });
    const bool taken = form.SelectDirectory(chosen, true);
    EXPECT_EQ(entered.join(QLatin1Char('|')).toStdString(),
        QStringList({path("albatross"), path("alpha"), path("made/here")}).join(QLatin1Char('|')).toStdString());
    ASSERT_TRUE(taken);
    EXPECT_EQ(chosen, path("made/here"));
    EXPECT_TRUE(QFileInfo(chosen).isDir());
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Confirm),
        QStringList(QStringLiteral("The specified directory does not exist. Create it?")));
}

// The progress window opens centred on the main window and steps aside for
// a message, so that a box ending the work is never hidden behind it.
TEST_F(DialogsTest, ProgressWindowIsCentredAndGivesWayToMessages)
{
    QWidget window;
    window.setGeometry(150, 80, 900, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DialogUi ui(&window, settings, t.messages);
    ui.showProgress(0, 9);
    FormWait &wait = ui.formWait();
    ASSERT_TRUE(wait.isVisible());
    EXPECT_LE((wait.frameGeometry().center() - window.frameGeometry().center()).manhattanLength(), 2);

    bool visibleWithBox = true;
    whenShown([&] {
        visibleWithBox = wait.isVisible();
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    ui.error(QStringLiteral("Invalid or damaged services file found"));
    EXPECT_FALSE(visibleWithBox);
    // Work that goes on after a message shows its progress again.
    ui.setProgress(5);
    EXPECT_TRUE(wait.isVisible());
    ui.hideProgress();
    ui.setProgress(6);
    EXPECT_FALSE(wait.isVisible());
}

// Work run through the window's Ui runs off the GUI thread: the window
// keeps answering, and Cancel in the progress window stops the work.
TEST_F(DialogsTest, JobsRunOffTheGuiThreadAndCancel)
{
    class WaitingJob : public Job
    {
    public:
        void run() override
        {
            ranOn = QThread::currentThread();
            setRange(0, 10);
            setProgress(3);
            const QDeadlineTimer limit(10000);
            while (!cancelled() && !limit.hasExpired())
                QThread::msleep(5);
        }
        QThread *ranOn = nullptr;
    };

    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DialogUi ui(&window, settings, t.messages);
    WaitingJob job;
    int shownAt = -1;
    QTimer click;
    QObject::connect(&click, &QTimer::timeout, [&] {
        FormWait &wait = ui.formWait();
        auto *cancel = wait.findChild<QPushButton *>(QStringLiteral("btnCancel"));
        if (wait.isVisible() && wait.bar()->value() == 3 && cancel->isVisible()) {
            shownAt = wait.bar()->value();
            cancel->click();
        }
    });
    click.start(10);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(ui.run(job));
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_EQ(shownAt, 3);
    EXPECT_NE(job.ranOn, QThread::currentThread());
    EXPECT_FALSE(ui.formWait().isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DialogsTest, SavedLogEndsWithTheEntryOfItsSave)
{
    t.set.changeInfo([&](SetInfo &info) { info.directory = dir.path(); });
    t.context.writeLog(LogSeverity::Warning, QStringLiteral("Something odd"));
    FormLog form(t.context, t.set, settings);
    // The default extension is added.
    const QString path = dir.filePath(QStringLiteral("my log"));
    t.ui.queueSaveFileName(path);
    ASSERT_TRUE(form.saveLog());
    const QByteArray text = test::readFile(path + QLatin1String(".txt"));
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith("Warning  ")) << lines.at(0).constData();
    EXPECT_TRUE(lines.at(0).endsWith(" Something odd\r"));
    EXPECT_TRUE(lines.at(lines.size() - 2).contains("Log file saved in"));
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Information).size(), 1);

    t.ui.queueSaveFileName(QString());
    EXPECT_FALSE(form.saveLog());
}

// The log window follows a log that lets its oldest entries go.
TEST_F(DialogsTest, LogWindowFollowsTheKeptEntries)
{
    FormLog form(t.context, t.set, settings);
    const QAbstractItemModel *model = form.grid()->model();
    for (int i = 0; i < ProgramLog::MaxEntries * 2; ++i)
        t.context.writeLog(LogSeverity::Info, QString::number(i));
    const ProgramLog &log = t.context.log();
    ASSERT_GT(log.droppedCount(), 0);
    EXPECT_EQ(model->rowCount(), log.size());
    EXPECT_EQ(model->index(0, 2).data().toString(), log.entries().front().text);
    EXPECT_EQ(model->index(model->rowCount() - 1, 2).data().toString(), log.entries().back().text);
}

TEST(PlainTextTest, MessagesBreakLinesAndTipsShowMarkupLiterally)
{
    EXPECT_EQ(PlainText::forDialog(QStringLiteral("a~b\rc\r\nd")), QStringLiteral("a\nb\nc\nd"));
    const QString tip = PlainText::toolTip(QStringLiteral("<b>Name</b>\rnext"));
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;Name&lt;/b&gt;<br>next")));
    EXPECT_TRUE(PlainText::toolTip(QString()).isEmpty());
}
