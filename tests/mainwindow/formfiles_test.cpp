/*
 * Tests the files dialog that lists each file of an opened set beside its backup (_bak) and
 * original (_org) copies and restores the set from them. The fixture writes a small set into a
 * temporary directory with chosen modification times, opens it, and builds the form with a reopen
 * callback that counts its calls and reloads the directory through FileSetLoader. The tests answer
 * the restore questions through the scripted UI, then check the bytes on disk, the reopen count,
 * the set's state and the refilled list.
 */
#include "dialogs/formfiles.h"
#include "formats/filesetloader.h"
#include "formats/setrestore.h"
#include "support/openedset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// The current lamedb content; the list's Size column is compared with its length.
const QByteArray Lamedb = "eDVB services /4/\ntransponders\n"
                          "00c00000:0437:0001\n\ts 11778000:27500000:1:2:192:2:0\n/\n"
                          "end\nservices\n"
                          "0001:00c00000:0437:0001:1:0:0\nOne\np:A\n"
                          "end\n";

// setFileTime works only on an open file, so the file is opened after writing just to set its
// modification time.
void writeDated(const QString &path, const QByteArray &content, const QDateTime &when)
{
    writeFile(path, content);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

struct FilesFixture : OpenedSet
{
    QTemporaryDir dir;
    int reopened = 0;
    // Two fixed times, so the date comparisons do not depend on when the test runs.
    const QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0));
    const QDateTime earlier = QDateTime(QDate(2024, 4, 1), QTime(9, 0, 0));

    FilesFixture()
    {
        writeDated(path(QStringLiteral("lamedb")), Lamedb, now);
        // A backup that is older and has an extra line, so it differs from the current file in
        // both date and bytes.
        writeDated(path(QStringLiteral("lamedb_bak")), Lamedb + "# saved before\n", earlier);
        writeDated(path(QStringLiteral("bouquets.tv")),
            "#NAME Bouquets (TV)\n"
            "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.film.tv\" ORDER BY bouquet\n",
            now);
        // An original with the same bytes and time as the current index.
        writeDated(path(QStringLiteral("bouquets.tv_org")), readFile(path(QStringLiteral("bouquets.tv"))), now);
        writeDated(path(QStringLiteral("bouquets.radio")), "#NAME Bouquets (Radio)\n", now);
        writeDated(path(QStringLiteral("userbouquet.film.tv")), "#NAME Film\n", now);
        // Saved again unchanged: another date, the same bytes.
        writeDated(path(QStringLiteral("bouquets.radio_bak")), "#NAME Bouquets (Radio)\n", earlier);
        writeDated(path(QStringLiteral("blacklist")), "1:0:1:1:437:1:C00000:0:0:0:\n", now);
        // An empty, older original for the parental list; restoring to originals later makes
        // blacklist empty.
        writeDated(path(QStringLiteral("blacklist_org")), "", earlier);
        EXPECT_TRUE(open(dir.path()));
    }

    [[nodiscard]] QString path(const QString &name) const { return dir.filePath(name); }

    [[nodiscard]] std::unique_ptr<FormFiles> form()
    {
        // Each reopen after a restore goes through this callback, so reopened counts them.
        auto form = std::make_unique<FormFiles>(context, set, settings, [this](const QString &directory) {
            ++reopened;
            return FileSetLoader::openDirectory(context, set, settings, directory);
        });
        // The list is empty until fillList runs, and every test reads it.
        form->fillList();
        return form;
    }
};

QTreeWidgetItem *row(const FormFiles &form, const QString &name)
{
    // Exact match in the file name column; a name that is not listed gives nullptr.
    const auto found = form.list()->findItems(name, Qt::MatchExactly, FormFiles::FileName);
    return found.isEmpty() ? nullptr : found.first();
}

TEST(FormFilesTest, ListShowsEveryFileWithItsVersions)
{
    FilesFixture fixture;
    const auto form = fixture.form();
    QStringList names;
    for (int i = 0; i < form->list()->topLevelItemCount(); ++i)
        names.append(form->list()->topLevelItem(i)->text(FormFiles::FileName));
    // The list shows the set's file names in the order SetRestore gives, with the bouquet file
    // right after the radio index.
    EXPECT_EQ(names, SetRestore::fileNames(fixture.set));
    EXPECT_EQ(
        names.indexOf(QStringLiteral("userbouquet.film.tv")), names.indexOf(QStringLiteral("bouquets.radio")) + 1);

    const QColor green(0, 128, 0);
    const QColor grey(160, 160, 164);
    const QColor black(Qt::black);
    struct Case
    {
        const char *name;
        bool checked;
        QColor backup;
        QColor original;
    };
    // In these cases a row is checked only where a kept copy differs in bytes from the current
    // file (lamedb's backup, blacklist's original). A copy with the same bytes is black, and a
    // missing copy is grey.
    const Case cases[] = {
        {"lamedb", true, green, grey}, // saved twice: an older backup
        {"bouquets.tv", false, grey, black}, // its original is the current file
        {"userbouquet.film.tv", false, grey, grey}, // never saved
        {"services", false, grey, grey}, // not there at all
        {"bouquets.radio", false, black, grey}, // a backup with the same bytes, another date
        {"blacklist", true, grey, green}, // the parental list has backups too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QTreeWidgetItem *item = row(*form, QString::fromLatin1(c.name));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->checkState(FormFiles::FileName) == Qt::Checked, c.checked);
        EXPECT_EQ(item->foreground(FormFiles::BackupDate).color(), c.backup);
        EXPECT_EQ(item->foreground(FormFiles::BackupSize).color(), c.backup);
        EXPECT_EQ(item->foreground(FormFiles::OriginalDate).color(), c.original);
    }
    const QTreeWidgetItem *lamedb = row(*form, QStringLiteral("lamedb"));
    EXPECT_EQ(lamedb->text(FormFiles::Size), QString::number(Lamedb.size()));
    // Dates of missing files read n/a.
    EXPECT_EQ(lamedb->text(FormFiles::OriginalDate), QStringLiteral("n/a"));
    EXPECT_EQ(row(*form, QStringLiteral("services"))->text(FormFiles::Date), QStringLiteral("n/a"));
    // Rows alternate two background colours.
    EXPECT_EQ(form->list()->topLevelItem(0)->background(0).color(), QColor(251, 250, 249));
    EXPECT_EQ(form->list()->topLevelItem(1)->background(0).color(), QColor(Qt::white));
}

TEST(FormFilesTest, RestoreAsksFirstThenReopensTheSet)
{
    FilesFixture fixture;
    const auto form = fixture.form();
    // No at the first question leaves every file as it was.
    fixture.ui.queueAnswer(Ui::Answer::No);
    EXPECT_FALSE(form->restoreToBackup());
    EXPECT_EQ(readFile(fixture.path(QStringLiteral("lamedb"))), Lamedb);

    // Unsaved edits: the question about them comes before anything is restored.
    fixture.set.setState(FileSet::State::Changed);
    // With unsaved edits two questions are asked; Cancel at the second stops everything and the
    // set is not reopened.
    fixture.ui.queueAnswer(Ui::Answer::Yes);
    fixture.ui.queueAnswer(Ui::Answer::Cancel);
    EXPECT_FALSE(form->restoreToBackup());
    EXPECT_EQ(readFile(fixture.path(QStringLiteral("lamedb"))), Lamedb);
    EXPECT_EQ(fixture.reopened, 0);

    // No at the second question lets the restore go ahead.
    fixture.ui.queueAnswer(Ui::Answer::Yes);
    fixture.ui.queueAnswer(Ui::Answer::No);
    EXPECT_TRUE(form->restoreToBackup());
    // The backup replaces lamedb, so the file gains the 15 bytes of "# saved before\n".
    EXPECT_EQ(readFile(fixture.path(QStringLiteral("lamedb"))), Lamedb + "# saved before\n");
    // The version it replaced is kept as a save keeps it: as the original, which the file had not.
    EXPECT_EQ(readFile(fixture.path(QStringLiteral("lamedb_org"))), Lamedb);
    // One reopen, after which the set reads as loaded and not changed.
    EXPECT_EQ(fixture.reopened, 1);
    EXPECT_EQ(fixture.set.fileSetState(), FileSet::State::Loaded);
    EXPECT_TRUE(fixture.logContains(QStringLiteral("Restore file(s) to last backup")));
    EXPECT_TRUE(fixture.ui.allAnswersUsed());
    // The list is filled again from the restored files.
    EXPECT_EQ(row(*form, QStringLiteral("lamedb"))->text(FormFiles::Size), QString::number(Lamedb.size() + 15));

    fixture.ui.queueAnswer(Ui::Answer::Yes);
    // With the set loaded, one Yes is enough to restore to the originals.
    EXPECT_TRUE(form->restoreToOriginal());
    EXPECT_EQ(fixture.reopened, 2);
    EXPECT_EQ(readFile(fixture.path(QStringLiteral("blacklist"))), QByteArray());
    EXPECT_EQ(fixture.ui.texts(ScriptedUi::Kind::Confirm).last(),
        QStringLiteral("Are you sure you want discard all changes you ever made to this set\rand restore to the "
                       "original files?"));
}

// A bouquet an import added is named by no index once the index is
// restored: the dialog offers to remove its file, No by default.
TEST(FormFilesTest, RestoreOffersToRemoveFilesNoIndexNamesAnyMore)
{
    FilesFixture fixture;
    writeFile(fixture.path(QStringLiteral("bouquets.tv")),
        readFile(fixture.path(QStringLiteral("bouquets.tv_org")))
            + "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.imported.tv\" ORDER BY bouquet\n");
    writeFile(fixture.path(QStringLiteral("userbouquet.imported.tv")), "#NAME Imported\n");
    ASSERT_TRUE(fixture.open(fixture.dir.path()));
    // Each round answers Yes to the restore and then No or Yes to removing the unnamed file; No
    // keeps the file and Yes deletes it.
    for (const Ui::Answer answer : {Ui::Answer::No, Ui::Answer::Yes}) {
        const auto form = fixture.form();
        fixture.ui.queueAnswer(Ui::Answer::Yes);
        fixture.ui.queueAnswer(answer);
        EXPECT_TRUE(form->restoreToOriginal());
        EXPECT_TRUE(fixture.ui.texts(ScriptedUi::Kind::Confirm)
                        .last()
                        .startsWith(QStringLiteral("The restored set no longer names these files:")));
        EXPECT_EQ(QFileInfo::exists(fixture.path(QStringLiteral("userbouquet.imported.tv"))), answer == Ui::Answer::No);
        // Named again for the second round.
        if (answer == Ui::Answer::No) {
            // Restoring left the index without the import, so it is written and opened again for
            // the next round to find the file named.
            writeFile(fixture.path(QStringLiteral("bouquets.tv")),
                readFile(fixture.path(QStringLiteral("bouquets.tv_org")))
                    + "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.imported.tv\" ORDER BY bouquet\n");
            ASSERT_TRUE(fixture.open(fixture.dir.path()));
        }
    }
}

} // namespace
