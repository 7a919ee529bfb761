#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/settings.h"
#include "dialogs/formlog.h"
#include "dialogs/formseldir.h"
#include "dialogs/plaintext.h"
#include "support/scriptedui.h"
#include "support/testset.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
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

TEST_F(DialogsTest, SavedLogEndsWithTheEntryOfItsSave)
{
    t.set.SetDirectory = dir.path();
    t.set.WriteLog('w', QStringLiteral("Something odd"));
    FormLog form(t.set, settings);
    // The default extension is added.
    const QString path = dir.filePath(QStringLiteral("my log"));
    t.ui.queueSaveFileName(path);
    ASSERT_TRUE(form.bSaveClick());
    const QByteArray text = test::readFile(path + QLatin1String(".txt"));
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith("Warning  ")) << lines.at(0).constData();
    EXPECT_TRUE(lines.at(0).endsWith(" Something odd\r"));
    EXPECT_TRUE(lines.at(lines.size() - 2).contains("Log file saved in"));
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Information).size(), 1);

    t.ui.queueSaveFileName(QString());
    EXPECT_FALSE(form.bSaveClick());
}

TEST(PlainTextTest, MessagesBreakLinesAndTipsShowMarkupLiterally)
{
    EXPECT_EQ(PlainText::forDialog(QStringLiteral("a~b\rc\r\nd")), QStringLiteral("a\nb\nc\nd"));
    const QString tip = PlainText::toolTip(QStringLiteral("<b>Name</b>\rnext"));
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;Name&lt;/b&gt;<br>next")));
    EXPECT_TRUE(PlainText::toolTip(QString()).isEmpty());
}
