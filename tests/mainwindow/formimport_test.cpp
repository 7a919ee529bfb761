/*
 * Tests the SatcoDX import: the file list of FormImportFiles, the entry list of FormImport with
 * its check marks, filters, duplicate and package handling, processing as a single undoable edit,
 * dialog sizes, the sorting of SatcoDXListModel, and the menu entry with and without a loaded set.
 * Small inputs are generated through SatcoDXExport::record, while tests that need the corpus skip
 * when it is absent. FormImportTest opens the demo set and shows a FormImport on it, then feeds
 * readFiles a scan of a folder made with the shipped translation table. Modal dialogs are driven
 * from zero-delay timers, which run once the nested exec has started.
 */
#include "core/datafiles.h"
#include "core/numbers.h"
#include "core/text.h"
#include "dialogs/formbrowsefile.h"
#include "dialogs/formimport.h"
#include "dialogs/formimportduplicates.h"
#include "dialogs/formimportfiles.h"
#include "edit/edithistory.h"
#include "exchange/satcodxexport.h"
#include "exchange/satcodxscan.h"
#include "exchange/satcodxtranslationtable.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/windowtest.h"
#include "support/openedset.h"
#include "support/testset.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace kestrow;
using namespace kestrow::test;

namespace {

QString sdxCorpus()
{
    // Returns an empty string when the corpus has no sdx folder, and callers then skip.
    const QString dir = QDir(corpusDir()).filePath(QStringLiteral("sdx"));
    return QFileInfo(dir).isDir() ? dir : QString();
}

SatcoDXTranslationTable shippedTable()
{
    SatcoDXTranslationTable table;
    // The result of load is not checked.
    table.load(DataFiles::locate(SatcoDXTranslationTable::FileName));
    return table;
}

// A record of a TV service at 19.2° east, as the export writes it.
QByteArray record(qint32 sid, const char *name, qint32 tsid = 1101)
{
    // All transponder fields are fixed, so records that differ only in SID, TSID and name share a
    // transponder. The newline keeps one record per line.
    Service service;
    service.sid = sid;
    service.tsid = tsid;
    service.onid = 1;
    service.type = 1;
    service.position = 192;
    service.frequency = 12188000;
    service.symbolRate = 27500000;
    service.setPolarisation(1);
    service.setFec(3);
    service.setRawName(name);
    return SatcoDXExport::record(service, QStringLiteral("Astra 1")).value() + '\n';
}

void clickRow(QAbstractItemView &view, const QModelIndex &index, bool twice)
{
    // The click goes to the viewport at the cell's centre. With twice set, a single click comes
    // before the double click.
    const QPoint at = view.visualRect(index).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
}

// The demo set with an import dialog on it, shown.
class FormImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.open(QStringLiteral(KESTROW_DEMO_SET_DIR)));
        form = std::make_unique<FormImport>(doc.context, doc.settings, history);
        form->show();
        view = &form->view();
    }

    // Only rows the model currently lists are counted, in row order.
    [[nodiscard]] QStringList checkedNames() const
    {
        QStringList names;
        for (int row = 0; row < form->model().rowCount(); ++row) {
            if (form->model().isChecked(row))
                names.append(form->model().entryAt(row).name);
        }
        return names;
    }

    [[nodiscard]] QString count(const char *name) const
    {
        return form->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }

    OpenedSet doc;
    EditHistory &history = *new EditHistory(doc.set);
    std::unique_ptr<FormImport> form;
    QTableView *view = nullptr;
};

TEST(FormImportFiles, ListsTheCorpusFilesWithTheirRecordsAndChecksBySpaceAndDoubleClick)
{
    const QString dir = sdxCorpus();
    if (dir.isEmpty())
        GTEST_SKIP() << "no SatcoDX files in the corpus";
    OpenedSet t;
    FormImportFiles form(t.context, t.settings, dir);
    form.show();
    auto *list = form.findChild<QTreeWidget *>(QStringLiteral("lvDir"));
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files);
    ASSERT_EQ(list->topLevelItemCount(), files.size());
    for (const QFileInfo &file : files) {
        const QList<QTreeWidgetItem *> items = list->findItems(file.fileName(), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << file.fileName().toStdString();
        // Every corpus file has a record per line; blanks or a NUL after the last record are none.
        int records = 0;
        for (const QByteArray &line : readFile(file.filePath()).split('\n'))
            records += text::trimmed(line).isEmpty() ? 0 : 1;
        EXPECT_EQ(items.first()->text(4), QString::number(records)) << file.fileName().toStdString();
        // Each holds one known satellite, so each is offered checked.
        EXPECT_NE(items.first()->text(2), QStringLiteral("----")) << items.first()->text(1).toStdString();
        EXPECT_EQ(items.first()->checkState(0), Qt::Checked);
    }

    // Space on row 0 unchecks it, and the double click on row 1 unchecks that row and makes it
    // current. Row 2 keeps its mark, and the next Space turns row 1 back on.
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Space);
    clickRow(*list, list->model()->index(1, 1), true);
    std::vector<SatcoDXFileRow> rows = form.rows();
    EXPECT_FALSE(rows[0].checked);
    EXPECT_FALSE(rows[1].checked);
    EXPECT_TRUE(rows[2].checked);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(form.rows()[1].checked);
    form.findChild<QPushButton *>(QStringLiteral("bUncheckAll"))->click();
    for (const SatcoDXFileRow &row : form.rows())
        EXPECT_FALSE(row.checked);
}

TEST(FormImportFiles, AFileThatIsNotSatcoDXIsNeverChecked)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.sdx")), record(1, "Eins"));
    // JSON content under an .sdx name must be marked as not SatcoDX. Neither Space nor Check All
    // may check it.
    writeFile(dir.filePath(QStringLiteral("b.sdx")), "{\"services\": []}\n");
    OpenedSet t;
    FormImportFiles form(t.context, t.settings, dir.path());
    form.show();
    auto *list = form.findChild<QTreeWidget *>(QStringLiteral("lvDir"));
    QTreeWidgetItem *json = list->findItems(QStringLiteral("b.sdx"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->text(1), QStringLiteral("** Not a SatcoDX file"));
    list->setFocus();
    list->setCurrentItem(json);
    QTest::keyClick(list, Qt::Key_Space);
    form.findChild<QPushButton *>(QStringLiteral("bCheckAll"))->click();
    EXPECT_EQ(json->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list->findItems(QStringLiteral("a.sdx"), Qt::MatchExactly).value(0)->checkState(0), Qt::Checked);
}

TEST_F(FormImportTest, ListsTheNewServicesChecksThemAndProcessesThemAsOneEdit)
{
    const QString dir = sdxCorpus();
    if (dir.isEmpty())
        GTEST_SKIP() << "no SatcoDX files in the corpus";
    auto *process = form->findChild<QPushButton *>(QStringLiteral("bProcess"));
    // Before anything is read, the red outline is on Open and Process is not the default.
    EXPECT_FALSE(process->isDefault());
    EXPECT_TRUE(form->findChild<QFrame *>(QStringLiteral("shOpen"))->styleSheet().contains(QStringLiteral("#ff0000")));

    const SatcoDXTranslationTable table = shippedTable();
    form->readFiles(dir, SatcoDXScan::scanDirectory(doc.context, dir, table), table);
    const int rows = form->model().rowCount();
    ASSERT_GT(rows, 3);
    EXPECT_EQ(count("ntlDS"), QStringLiteral("3"));
    // The count is shown with thousands grouping, so it is compared through formatThousands.
    EXPECT_EQ(count("ntlNew"), numbers::formatThousands(rows));
    // All new entries arrive checked, and the next step moves to Process.
    EXPECT_EQ(checkedNames().size(), rows);
    EXPECT_TRUE(process->isDefault());
    EXPECT_TRUE(
        form->findChild<QFrame *>(QStringLiteral("shProcess"))->styleSheet().contains(QStringLiteral("#ff0000")));

    // The space bar turns the selected rows over, a double click the row clicked.
    view->setFocus();
    // Rows 0 and 1 are selected, so Space unchecks both. The double click on row 2 unchecks it,
    // and a second double click checks it again, leaving rows minus 2 checked.
    view->selectionModel()->select(QItemSelection(form->model().index(0, 0), form->model().index(1, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(view, Qt::Key_Space);
    clickRow(*view, form->model().index(2, 2), true);
    for (const int row : {0, 1, 2})
        EXPECT_FALSE(form->model().isChecked(row)) << row;
    clickRow(*view, form->model().index(2, 2), true);
    EXPECT_TRUE(form->model().isChecked(2));
    EXPECT_EQ(checkedNames().size(), rows - 2);

    // The PID question: No leaves PIDs out.
    doc.ui.queueAnswer(Ui::Answer::No);
    auto *pids = form->findChild<QCheckBox *>(QStringLiteral("cbUsePIDs"));
    pids->click();
    EXPECT_FALSE(pids->isChecked());
    // Exactly one confirmation was asked.
    EXPECT_EQ(doc.ui.count(ScriptedUi::Kind::Confirm), 1);

    // Entries that share a key collapse in the set, so the set must grow by the number of distinct
    // keys, not by the number of entries.
    const std::vector<SatcoDXEntry> chosen = form->model().checkedEntries();
    QSet<ServiceKey> keys;
    for (const SatcoDXEntry &entry : chosen)
        keys.insert(entry.serviceKey());
    const int services = doc.set.services().size();
    process->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(doc.set.services().size(), services + keys.size());
    const int added = doc.set.services().findKey(chosen.front().serviceKey());
    ASSERT_GE(added, 0);
    EXPECT_EQ(doc.set.services().at(added).flags, 0);
    // The whole import is one history entry, and a single undo restores the service count.
    EXPECT_EQ(history.count(), 1);
    history.undo();
    EXPECT_EQ(doc.set.services().size(), services);
}

TEST_F(FormImportTest, DuplicatesAreShownAGroupAtATimeUntilOneIsLeft)
{
    QTemporaryDir dir;
    // The two 7001 records share every key field, so 3 rows hold 2 unique services.
    writeFile(dir.filePath(QStringLiteral("dup.sdx")),
        record(7001, "Zwilling A") + record(7002, "Einzeln") + record(7001, "Zwilling B"));
    const SatcoDXTranslationTable table = shippedTable();
    form->readFiles(dir.path(), SatcoDXScan::scanDirectory(doc.context, dir.path(), table), table);
    ASSERT_EQ(form->model().rowCount(), 3);
    EXPECT_EQ(count("ntlUnique"), QStringLiteral("2"));

    int firstShown = 0;
    int shownAgain = 0;
    bool accepted = false;
    // Next with both twins checked shows the same group of 2 again. After Space unchecks one, Next
    // must accept and close the dialog.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<FormImportDuplicates *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("lvSDXDup"));
        firstShown = list->topLevelItemCount();
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lServiceID"))->text(), QStringLiteral("7001"));
        // The set does not have the service.
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lFrequency"))->text(), QStringLiteral("n/a"));
        auto *next = dialog->findChild<QPushButton *>(QStringLiteral("bNext"));
        next->click();
        shownAgain = list->topLevelItemCount();
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Space);
        next->click();
        accepted = dialog->result() == QDialog::Accepted && !dialog->isVisible();
        if (dialog->isVisible())
            dialog->reject();
    });
    form->findChild<QPushButton *>(QStringLiteral("bCheckDuplicates"))->click();
    EXPECT_EQ(firstShown, 2);
    EXPECT_EQ(shownAgain, 2);
    EXPECT_TRUE(accepted);
    // Sorted on the key, the twins first; one of them is left.
    EXPECT_EQ(checkedNames().size(), 2);
    EXPECT_TRUE(checkedNames().contains(QStringLiteral("Einzeln")));

    // Only the rows' marks changed: listed again, the entries come as they were.
    form->findChild<QRadioButton *>(QStringLiteral("rbAll"))->click();
    EXPECT_EQ(checkedNames().size(), 3);
}

TEST_F(FormImportTest, PackageNamesFromTheSatelliteNameGoIntoOneBouquetEach)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("one.sdx")), record(7001, "Eins") + record(7002, "Zwei"));
    const SatcoDXTranslationTable table = shippedTable();
    form->readFiles(dir.path(), SatcoDXScan::scanDirectory(doc.context, dir.path(), table), table);
    ASSERT_EQ(form->model().rowCount(), 2);
    // Every row gets the package "@SDX " plus its satellite name, which the test checks on row 1.
    form->findChild<QPushButton *>(QStringLiteral("bAddPackageName"))->click();
    const QString package = QStringLiteral("@SDX ") + form->model().entryAt(0).satelliteName;
    EXPECT_EQ(form->model().index(1, SatcoDXListModel::Package).data().toString(), package);

    form->findChild<QPushButton *>(QStringLiteral("bProcess"))->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    int inBouquet = -1;
    // The test looks for the TV bouquet captioned with the package, which must hold both entries.
    for (const BouquetNode &node : doc.set.tree().section(Section::Tv)->children) {
        if (node.caption == package)
            inBouquet = static_cast<int>(node.entries.size());
    }
    EXPECT_EQ(inBouquet, 2);
}

TEST_F(FormImportTest, KnownServicesAreListedUncheckedAndOnlyWhenAskedFor)
{
    QTemporaryDir dir;
    // Das Erste HD of the demo set, and a service it does not have.
    writeFile(dir.filePath(QStringLiteral("two.sdx")), record(0x1c0, "Das Erste", 0x4c0) + record(7001, "Neu"));
    const SatcoDXTranslationTable table = shippedTable();
    form->readFiles(dir.path(), SatcoDXScan::scanDirectory(doc.context, dir.path(), table), table);
    ASSERT_EQ(form->model().rowCount(), 1);
    EXPECT_EQ(form->model().entryAt(0).name, QStringLiteral("Neu"));
    // Listing known entries shows the name the set uses, and the entry is unchecked.
    form->findChild<QRadioButton *>(QStringLiteral("rbSame"))->click();
    ASSERT_EQ(form->model().rowCount(), 1);
    EXPECT_EQ(form->model().entryAt(0).nameInSet, QStringLiteral("Das Erste HD"));
    EXPECT_FALSE(form->model().isChecked(0));

    // Listed again, the rows keep the marks the user gave them.
    form->findChild<QRadioButton *>(QStringLiteral("rbAll"))->click();
    ASSERT_EQ(form->model().rowCount(), 2);
    view->setFocus();
    // Select All plus Space flips both rows: Neu goes off and Das Erste goes on, and the marks
    // survive re-listing.
    view->selectAll();
    QTest::keyClick(view, Qt::Key_Space);
    form->findChild<QRadioButton *>(QStringLiteral("rbNew"))->click();
    form->findChild<QRadioButton *>(QStringLiteral("rbAll"))->click();
    EXPECT_EQ(checkedNames(), QStringList {QStringLiteral("Das Erste")});

    // Hidden, the known service is not replaced even when it is checked.
    form->findChild<QPushButton *>(QStringLiteral("bCheckAll"))->click();
    form->findChild<QRadioButton *>(QStringLiteral("rbNew"))->click();
    form->findChild<QCheckBox *>(QStringLiteral("cbReplace"))->click();
    // The key is built from the record's SID and TSID and the entry's namespace, in the same form
    // as the set's lookup.
    const ServiceKey known {0x1c0, form->model().entryAt(0).dvbNamespace, 0x4c0, 1, 1};
    const int row = doc.set.services().findKey(known);
    ASSERT_GE(row, 0);
    const ServiceId id = doc.set.services().at(row).id;
    form->findChild<QPushButton *>(QStringLiteral("bProcess"))->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // An unchanged id shows the known service was left in place.
    EXPECT_EQ(doc.set.services().at(doc.set.services().findKey(known)).id, id);
}

TEST_F(FormImportTest, NothingCheckedEndsWithCancelAndLeavesTheSet)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("one.sdx")), record(7001, "Eins"));
    const SatcoDXTranslationTable table = shippedTable();
    form->readFiles(dir.path(), SatcoDXScan::scanDirectory(doc.context, dir.path(), table), table);
    form->findChild<QPushButton *>(QStringLiteral("bUncheckAll"))->click();
    // With nothing checked, Process rejects the dialog and records no edit.
    form->findChild<QPushButton *>(QStringLiteral("bProcess"))->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(history.count(), 0);
}

TEST_F(FormImportTest, TheDialogsFitA1280By720Screen)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("one.sdx")), record(7001, "Eins"));
    FormImportFiles files(doc.context, doc.settings, dir.path());
    FormBrowseFile browse(doc.context, doc.settings, dir.filePath(QStringLiteral("one.sdx")));
    FormImportDuplicates duplicates(doc.context, doc.settings, doc.set, form->model(), *view);
    for (QWidget *dialog : std::initializer_list<QWidget *> {form.get(), &files, &browse, &duplicates}) {
        // The larger of the size hint and the set minimum is what the dialog can shrink to.
        const QSize least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
        // The import dialog opens at 956 by 635 unless it was made larger.
        EXPECT_LE(least.width(), dialog == form.get() ? 956 : 1280) << dialog->objectName().toStdString();
        EXPECT_LE(least.height(), 720 - 40) << dialog->objectName().toStdString();
        EXPECT_LE(dialog->width(), 1280) << dialog->objectName().toStdString();
        EXPECT_LE(dialog->height(), 720 - 40) << dialog->objectName().toStdString();
    }
}

TEST(SatcoDXListModel, SortsAscendingOnTheClickedColumnAndKeepsTheOrderWhenListedAgain)
{
    const auto make = [](const char *name, qint32 positionCode, qint32 sid, char type) {
        SatcoDXEntry entry;
        entry.name = QString::fromLatin1(name);
        entry.positionCode = positionCode;
        entry.sid = sid;
        entry.typeLetter = type;
        return entry;
    };
    std::vector<SatcoDXEntry> entries {
        make("beta", 192, 20, 'T'), make("Alpha", 3300, 20, 'R'), make("gamma", 50, 3, 'T')};
    SatcoDXListModel model(entries);
    // fill lists the entries. Each case sorts, lists again, and expects the same order.
    model.fill(SatcoDXListModel::Show::All);
    const auto order = [&model] {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names.append(model.entryAt(row).name);
        return names.join(u' ');
    };
    // Position order traced: 3300 shows as -30,0, gamma's 50 as 5,0, and beta's 192 as 19,2. Alpha
    // and beta tie on SID 20, and type letter R sorts before T.
    const std::pair<int, const char *> cases[] = {
        {SatcoDXListModel::ServiceName, "Alpha beta gamma"},
        // West positions are negative as shown: 3300 is -30,0.
        {SatcoDXListModel::Position, "Alpha gamma beta"},
        // The key order: SID, then namespace, TSID, NID and the type letter.
        {SatcoDXListModel::Sid, "gamma Alpha beta"},
    };
    for (const auto &[column, expected] : cases) {
        model.sortBy(column);
        EXPECT_EQ(order(), QString::fromLatin1(expected)) << column;
        model.fill(SatcoDXListModel::Show::All);
        EXPECT_EQ(order(), QString::fromLatin1(expected)) << column;
    }
    EXPECT_EQ(model.index(1, SatcoDXListModel::Position).data().toString(), QStringLiteral("-30,0"));
    EXPECT_EQ(model.index(2, SatcoDXListModel::Position).data().toString(), QStringLiteral("19,2"));
}

TEST(SatcoDXMenu, WithoutASetTheImportBeginsANewOneInTheChosenDirectory)
{
    const QString corpus = sdxCorpus();
    if (corpus.isEmpty())
        GTEST_SKIP() << "no SatcoDX files in the corpus";
    // A window of its own with a scripted UI and no set loaded.
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    QTemporaryDir setDir;
    FormMain window(settings, log, messages, &ui);
    window.show();

    // No: nothing happens.
    ui.queueAnswer(Ui::Answer::No);
    window.mainActions().items().menu.importSatcoDx->trigger();
    EXPECT_EQ(window.fileSet().fileSetState(), FileSet::State::Off);
    EXPECT_TRUE(ui.texts(ScriptedUi::Kind::Confirm)
                    .value(0)
                    .startsWith(QStringLiteral("No file-set open and no directory selected.")));

    // Yes starts a new set. The first queued directory is where the set goes, and the second is
    // the SatcoDX folder that Open asks for.
    ui.queueAnswer(Ui::Answer::Yes);
    ui.queueDirectory(setDir.path());
    ui.queueDirectory(corpus);
    // The inner shot is queued before Open is clicked, so it runs inside the file dialog's exec
    // and presses Process there.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<FormImport *>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        QTimer::singleShot(0, [] {
            auto *files = qobject_cast<FormImportFiles *>(QApplication::activeModalWidget());
            ASSERT_TRUE(files);
            files->findChild<QPushButton *>(QStringLiteral("bProcess"))->click();
        });
        form->findChild<QPushButton *>(QStringLiteral("bOpen"))->click();
        form->findChild<QPushButton *>(QStringLiteral("bProcess"))->click();
        if (form->isVisible())
            form->reject();
    });
    window.mainActions().items().menu.importSatcoDx->trigger();
    // The new set is filled from the corpus and lives in the chosen directory.
    EXPECT_GT(window.fileSet().services().size(), 100);
    EXPECT_EQ(QFileInfo(window.fileSet().info().directory), QFileInfo(setDir.path()));
    window.fileSet().setState(FileSet::State::Loaded);
    window.close();
}

using SatcoDXMenuTest = WindowTest;

TEST_F(SatcoDXMenuTest, TheMenuEntryImportsIntoTheLoadedSet)
{
    const QString dir = sdxCorpus();
    if (dir.isEmpty())
        GTEST_SKIP() << "no SatcoDX files in the corpus";
    FileSet &set = window->fileSet();
    const int services = set.services().size();
    // Only the SatcoDX folder is queued, because a set is already loaded.
    ui.queueDirectory(dir);
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<FormImport *>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        QTimer::singleShot(0, [] {
            auto *files = qobject_cast<FormImportFiles *>(QApplication::activeModalWidget());
            ASSERT_TRUE(files);
            files->findChild<QPushButton *>(QStringLiteral("bProcess"))->click();
        });
        form->findChild<QPushButton *>(QStringLiteral("bOpen"))->click();
        form->findChild<QPushButton *>(QStringLiteral("bProcess"))->click();
        if (form->isVisible())
            form->reject();
    });
    actions().menu.importSatcoDx->trigger();
    EXPECT_GT(set.services().size(), services);
    // The chosen folder is remembered under "SatcoDX Directory", and one undo reverts the whole
    // import.
    EXPECT_EQ(settings.value(QStringLiteral("SatcoDX Directory"), QString()).toString(), dir);
    window->history().undo();
    EXPECT_EQ(set.services().size(), services);
}

} // namespace
