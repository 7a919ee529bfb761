/*
 * Tests the window's import and compare commands through scripted dialogs. It exports the bouquets
 * list and checks that importing it as a services list is refused. It imports the checked user
 * bouquet files from a chosen directory. It compares the set with a changed services file, read
 * either from disk or from an FTP server. Modal dialogs are driven through whenShown, which must
 * be called before the trigger that opens the dialog; the checks after each trigger run once that
 * dialog has closed. Each import is checked as a single history step: one undo leaves the set as
 * saved.
 */
#include "ftpserver.h"
#include "mainwindow/windowtest.h"

#include "dialogs/comparemodel.h"
#include "dialogs/formcompareset.h"
#include "dialogs/formimportuserbouquets.h"
#include "edit/edithistory.h"
#include "support/testset.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace kestrow::test {
namespace {

// Runs the action on the dialog once it is shown modally.
template<typename Form>
void whenShown(std::function<void(Form &)> action)
{
    // A zero-delay timer fires on the first turn of an event loop, which is the modal dialog's own
    // loop when the trigger right after this call opens one.
    QTimer::singleShot(0, [action = std::move(action)] {
        // qobject_cast gives null when no modal dialog is up or it is of another type; the ASSERT
        // then returns from this lambda only, so the action is skipped rather than run on null.
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        action(*form);
    });
}

// Returns null when the form has no child of this type and name; callers dereference it at once,
// so a renamed widget fails the test by crash.
template<typename T>
T *child(const QWidget &form, const char *name)
{
    return form.findChild<T *>(QString::fromLatin1(name));
}

// The demo set's services with "ZDF HD" in lower case and "3sat HD" gone.
QByteArray newerServices()
{
    // Only a line reading exactly "ZDF HD" between two newlines is renamed, so a name that merely
    // contains it is left alone.
    QByteArray data = readFile(QStringLiteral(KESTROW_DEMO_SET_DIR "/lamedb"));
    data.replace("\nZDF HD\n", "\nzdf HD\n");
    // The key line of the service to drop; the non-fatal check lets the data be returned even when
    // it is not found.
    const qsizetype gone = data.indexOf("01c2:00c00000:04c2:0001:1:0\n");
    EXPECT_GE(gone, 0);
    qsizetype end = gone;
    // Each pass moves end just past the next newline, so three passes cut the key line and the two
    // lines after it.
    for (int line = 0; line < 3; ++line)
        end = data.indexOf('\n', end) + 1;
    data.remove(gone, end - gone);
    return data;
}

using ImportAndCompare = WindowTest;

// The bouquets list and its re-import stand in the File menu beside the services list's.
TEST_F(ImportAndCompare, TheBouquetsListAndItsReimportAreOffered)
{
    // Each action must be shown, usable and added to at least one widget, such as a menu, so it
    // can really be reached.
    for (QAction *action : {actions().menu.exportBouquets, actions().menu.importExportedBouquets}) {
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_TRUE(action->isVisible());
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->associatedObjects().isEmpty());
    }

    // The bouquets list taken for a services list is named for what it is.
    QTemporaryDir lists;
    const QString path = lists.filePath(QStringLiteral("Kestrow Export Bouquets.txt"));
    // Scripts the answer of the next save dialog, so the export writes to this path without
    // asking.
    ui.queueSaveFileName(path);
    actions().menu.exportBouquets->trigger();
    ASSERT_TRUE(QFileInfo::exists(path));
    ui.queueOpenFileName(path);
    actions().menu.importExportedServices->trigger();
    // The same file taken as a services list must fail with an error, and the last error must say
    // what the file is.
    ASSERT_FALSE(ui.texts(ScriptedUi::Kind::Error).isEmpty());
    EXPECT_TRUE(ui.texts(ScriptedUi::Kind::Error).last().contains(QStringLiteral("is a bouquets list.")))
        << ui.texts(ScriptedUi::Kind::Error).last().toStdString();
}

TEST_F(ImportAndCompare, ImportsTheCheckedUserBouquetFiles)
{
    // One file with a "#NAME" header and one without, so the dialog lists both and can tell them
    // apart.
    QTemporaryDir other;
    writeFile(
        other.filePath(QStringLiteral("userbouquet.a.tv")), "#NAME Films\n#SERVICE 1:0:1:1c0:4c0:1:c00000:0:0:0:\n");
    writeFile(other.filePath(QStringLiteral("notes.tv")), "no bouquet\n");
    // The count before the import, so exactly one new TV bouquet can be expected after it.
    const int bouquets = static_cast<int>(window->fileSet().tree().section(Section::Tv)->children.size());
    ui.queueDirectory(other.path());
    whenShown<FormImportUserBouquets>([](FormImportUserBouquets &form) {
        QTreeWidget *list = form.list();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        QTreeWidgetItem *notes = list->topLevelItem(0);
        EXPECT_EQ(notes->text(1), QStringLiteral("** Not a User Bouquet file"));
        // Only the file read as a bouquet starts checked; the other stays unchecked and is marked
        // as no user bouquet.
        EXPECT_EQ(notes->checkState(0), Qt::Unchecked);
        EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
        child<QPushButton>(form, "bUncheckAll")->click();
        EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
        // An unchecked row is shown in grey, 160/160/164.
        EXPECT_EQ(list->topLevelItem(1)->foreground(0).color(), QColor(160, 160, 164));
        // Neither the space bar nor "Check All" checks a file that is no bouquet.
        list->setFocus();
        list->selectAll();
        // With both rows selected, the space bar checks the bouquet again but leaves the
        // non-bouquet unchecked.
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(notes->checkState(0), Qt::Unchecked);
        EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
        child<QPushButton>(form, "bCheckAll")->click();
        EXPECT_EQ(notes->checkState(0), Qt::Unchecked);
        // Processing closes the dialog, which lets the trigger below return.
        child<QPushButton>(form, "bProcess")->click();
    });
    actions().menu.importUserBouquets->trigger();

    const BouquetSection *tv = window->fileSet().tree().section(Section::Tv);
    ASSERT_EQ(tv->children.size(), bouquets + 1);
    EXPECT_EQ(tv->children.constLast().caption, QStringLiteral("Films"));
    // The entry's service reference is matched to a service of the set, which gives it the name
    // "Das Erste HD".
    EXPECT_EQ(tv->children.constLast().entries.front().name, QStringLiteral("Das Erste HD"));
    EXPECT_TRUE(window->fileSet().hasUnsavedChanges());
    // The chosen directory is remembered for the next import.
    EXPECT_EQ(settings.value(QStringLiteral("User Bouquet Directory"), QString()).toString(), other.path());
    // The import is the only change: undone, the set is as saved.
    window->history().undo();
    EXPECT_FALSE(window->fileSet().hasUnsavedChanges());
}

TEST_F(ImportAndCompare, ComparesWithAServicesFileAndAppliesTheCheckedRows)
{
    QTemporaryDir other;
    const QString lamedb = other.filePath(QStringLiteral("lamedb"));
    writeFile(lamedb, newerServices());
    ui.queueOpenFileName(lamedb);
    // The compared file has "ZDF HD" renamed and "3sat HD" removed, so exactly two rows are
    // expected.
    whenShown<FormCompareSet>([&lamedb](FormCompareSet &form) {
        EXPECT_EQ(child<QLabel>(form, "lCompareDir")->text(), QDir::toNativeSeparators(lamedb));
        EXPECT_EQ(child<QLineEdit>(form, "eNewBouquetName")->text(), QStringLiteral("@Kestrow Compare"));
        const CompareModel &model = *form.model();
        ASSERT_EQ(model.rowCount(), 2);
        // Sorted on the name at first: "3sat HD" (Delete) before "zdf HD" (Update).
        EXPECT_EQ(model.index(0, CompareModel::Action).data().toString(), QStringLiteral("Delete"));
        // The Delete row starts unchecked and grey; the Update row is blue, so only the rename is
        // applied unless the user checks more.
        EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_EQ(model.index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(160, 160, 164));
        EXPECT_EQ(model.index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
        EXPECT_EQ(
            model.index(1, CompareModel::OldNameAndPackage).data().toString(), QStringLiteral("ZDF HD/ZDFvision"));
        // The satellite position is shown with a comma as the decimal separator.
        EXPECT_EQ(model.index(1, CompareModel::Satpos).data().toString(), QStringLiteral("19,2"));
        // Emitting the header's signal sorts as a click on the column would; sorting on Action
        // still leaves Delete first.
        emit form.list()->horizontalHeader()->sectionClicked(CompareModel::Action);
        EXPECT_EQ(model.index(0, CompareModel::Action).data().toString(), QStringLiteral("Delete"));
        emit form.list()->horizontalHeader()->sectionClicked(CompareModel::Sid);
        EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("zdf HD"));
        // Applying the rows closes the dialog; only the checked Update row is applied.
        child<QPushButton>(form, "bImport")->click();
        // Its rows pointed into the set as it was: none is left to show stale names.
        EXPECT_EQ(model.rowCount(), 0);
    });
    actions().menu.compareWithDisk->trigger();

    const ServiceTable &services = window->fileSet().services();
    // findKey gives -1 for a missing key, which the ASSERT below catches.
    const int zdf = services.findKey({0x1c1, 0xc00000, 0x4c1, 1, 1});
    ASSERT_GE(zdf, 0);
    EXPECT_EQ(services.at(zdf).name(), QStringLiteral("zdf HD"));
    // The renamed service is marked as new.
    EXPECT_TRUE(services.at(zdf).isNew);
    // The 3sat service is still there, because its Delete row was not checked.
    EXPECT_GE(services.findKey({0x1c2, 0xc00000, 0x4c2, 1, 1}), 0);
    EXPECT_TRUE(window->fileSet().hasUnsavedChanges());
    // A single undo takes back the whole comparison.
    window->history().undo();
    EXPECT_FALSE(window->fileSet().hasUnsavedChanges());
}

TEST_F(ImportAndCompare, ComparesWithTheReceiverThroughATemporaryDirectory)
{
    // Test mode keeps the standard locations, and so the received files, out of the user's own
    // folders.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir remote;
    // The demo set is copied into the served directory with its services file swapped for the
    // changed one.
    QDirIterator files(QStringLiteral(KESTROW_DEMO_SET_DIR), QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        ASSERT_TRUE(QFile::copy(path, QDir(remote.path()).filePath(QFileInfo(path).fileName())));
    }
    QFile::remove(remote.filePath(QStringLiteral("lamedb")));
    writeFile(remote.filePath(QStringLiteral("lamedb")), newerServices());
    FtpServer server;
    ASSERT_TRUE(server.start(remote.path()));
    ConnectionProfile profile = server.profile();
    // The HTTP and telnet ports point at closed ports, so only the FTP server can answer.
    profile.httpPort = QString::number(closedPort());
    profile.telnetPort = QString::number(closedPort());
    settings.setProfiles({profile});
    settings.setActiveProfile(profile);

    // The label's text is captured so it can be checked after the dialog has gone.
    QString compared;
    whenShown<FormCompareSet>([&compared](FormCompareSet &form) {
        compared = child<QLabel>(form, "lCompareDir")->text();
        EXPECT_EQ(form.model()->rowCount(), 2);
        // Cancel closes the dialog without applying, so the set stays unchanged.
        child<QPushButton>(form, "bCancel")->click();
    });
    actions().menu.compareWithReceiver->trigger();

    ASSERT_FALSE(compared.isEmpty());
    // The compared files were received into a directory of their own, not the set's.
    EXPECT_FALSE(compared.startsWith(QDir::toNativeSeparators(setDir.path())));
    // The received files went with their directory.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(QDir::fromNativeSeparators(compared)).absolutePath()));
    EXPECT_FALSE(window->fileSet().hasUnsavedChanges());
}

// A receive that fails says so once, and nothing is compared with an empty folder.
TEST_F(ImportAndCompare, AFailedReceiveComparesNothing)
{
    // All three ports are closed, so every connection of the receive fails.
    QStandardPaths::setTestModeEnabled(true);
    ConnectionProfile profile;
    profile.name = QStringLiteral("Closed");
    profile.address = QStringLiteral("127.0.0.1");
    profile.ftpPort = QString::number(closedPort());
    profile.httpPort = QString::number(closedPort());
    profile.telnetPort = QString::number(closedPort());
    settings.setProfiles({profile});
    settings.setActiveProfile(profile);

    bool formShown = false;
    // If the dialog is shown anyway, rejecting it keeps the test from hanging in its event loop.
    whenShown<FormCompareSet>([&formShown](FormCompareSet &form) {
        formShown = true;
        form.reject();
    });
    actions().menu.compareWithReceiver->trigger();

    EXPECT_FALSE(formShown);
    // Exactly one error is shown; the join lists all of them if there are more.
    EXPECT_EQ(ui.count(ScriptedUi::Kind::Error), 1) << ui.texts(ScriptedUi::Kind::Error).join(u'|').toStdString();
    EXPECT_FALSE(window->fileSet().hasUnsavedChanges());
}

} // namespace
} // namespace kestrow::test
