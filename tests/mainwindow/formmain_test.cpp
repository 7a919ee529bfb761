/*
 * Drives the main window end to end on an in-memory settings store, with a ScriptedUi supplying
 * the directories, answers and input text that dialogs would ask for. Most tests open a corpus set
 * through the window's own commands. They then check models, counters, labels, settings, the log
 * and written files. The fixture builds, shows and activates the window before each test. After
 * each test it marks the file set as loaded before closing, because a changed set makes closing
 * ask first. Helpers read cells and service ids from the services model, click header sections and
 * tree nodes at their centres, and collect the details captions.
 */
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "support/scriptedui.h"
#include "support/testset.h"
#include "views/servicecolumns.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrow;

namespace {

// Directory name of the set inside the corpus; corpusSet joins it to the corpus directory.
const QString SetName = QStringLiteral("e2-horsti58-enigma2-settings");

// The main window on an in-memory settings store, answering through a script.
class FormMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty corpus path skips the test before any window is made, so TearDown then finds a
        // null window and does nothing.
        if (test::corpusDir().isEmpty())
            GTEST_SKIP() << "corpus not found";
        // Every receiver of the corpus writes version-4 services files.
        settings.setValue(SettingKey::AcceptServicesVersion4, true);
        window = std::make_unique<FormMain>(settings, log, messages, &ui);
        window->show();
        // Shortcuts act in the active window.
        window->activateWindow();
        // A failed ASSERT here skips the test body, but TearDown still runs and closes the window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        if (window) {
            // Without this, a test that left unsaved changes would make the close below ask a
            // question.
            window->fileSet().setState(FileSet::State::Loaded);
            window->close();
        }
    }

    [[nodiscard]] QString corpusSet() const { return QDir(test::corpusDir()).filePath(SetName); }

    // Opens a set through the Open command with the directory chosen in the dialog.
    void openThroughMenu(const QString &directory)
    {
        // The directory is queued before triggering because the Open command asks the UI for it;
        // processEvents lets work posted by the open run.
        ui.queueDirectory(directory);
        window->mainActions().items().menu.open->trigger();
        QApplication::processEvents();
    }

    // Reads display text through the current filter and sort, so row numbers follow the shown
    // order.
    [[nodiscard]] QString cell(int row, int column) const
    {
        return window->lists().servicesModel()->index(row, column).data().toString();
    }

    [[nodiscard]] ServiceId serviceIdOfRow(int row) const
    {
        return ServicesModel::serviceIdAt(window->lists().servicesModel()->index(row, 0));
    }

    void clickHeader(QTreeView *view, int column)
    {
        QHeaderView *header = view->header();
        // Clicks the middle of the section in viewport coordinates; sectionViewportPosition
        // includes header scrolling. A section at 200 that is 80 wide is clicked at x 240.
        const QPoint at(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    void clickNode(const QModelIndex &index)
    {
        QTreeView *tv = window->lists().bouquetTree();
        // Scrolling first makes visualRect an on-screen rectangle; for an index out of view the
        // click would miss it.
        tv->scrollTo(index);
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(index).center());
    }

    [[nodiscard]] QStringList detailCaptions() const
    {
        // Captions in the order currently shown, used to compare before and after sorting.
        QStringList captions;
        const DetailsModel *model = window->lists().detailsModel();
        for (int row = 0; row < model->rowCount(); ++row)
            captions.append(model->index(row, 0).data().toString());
        return captions;
    }

    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    // Members are built in declaration order, so Settings follows the backend and secrets it
    // refers to. The window is declared last and is destroyed first, before everything it was
    // given.
    std::unique_ptr<FormMain> window;
};

} // namespace

TEST_F(FormMainTest, OpenFilterSortAndSearchTheServicesList)
{
    openThroughMenu(corpusSet());
    FormMain &w = *window;
    // With no filter active, the model and both counters show every service of the set.
    const int total = w.fileSet().services().size();
    ASSERT_GT(total, 4000);
    EXPECT_EQ(w.lists().servicesModel()->rowCount(), total);
    EXPECT_EQ(w.counterText(QStringLiteral("_lServT")), QString::number(total));
    EXPECT_EQ(w.counterText(QStringLiteral("_lServD")), QString::number(total));
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Varnell's Kestrow 3 - ")));
    EXPECT_TRUE(w.mainActions().items().menu.saveAs->isEnabled());
    // The first TV user bouquet is shown and selected in the tree.
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("_lDetName"))->text(), QStringLiteral("Favourites (TV)"));
    // The tree's current index must be the first TV bouquet, found through its id in the file set.
    EXPECT_EQ(w.lists().bouquetTree()->currentIndex(),
        w.lists().treeModel()->bouquetIndex(w.fileSet().bouquetId(Section::Tv, 0)));
    // The details list holds one row per shown entry of the file set.
    EXPECT_EQ(w.lists().detailsModel()->rowCount(), static_cast<int>(w.fileSet().shownEntries().size()));
    EXPECT_GT(w.lists().detailsModel()->rowCount(), 10);

    // Type filter.
    w.cbTVRadio()->setCurrentIndex(2);
    // With item 2 of the type combo chosen, only Radio rows remain, and the choice is stored as
    // the TvAndRadioServicesSelection setting.
    const int radios = w.lists().servicesModel()->rowCount();
    ASSERT_GT(radios, 0);
    ASSERT_LT(radios, total);
    for (int row = 0; row < radios; ++row)
        ASSERT_EQ(cell(row, 2), QStringLiteral("Radio")) << row;
    EXPECT_EQ(w.counterText(QStringLiteral("_lServD")), QString::number(radios));
    EXPECT_EQ(settings.intValue(SettingKey::TvAndRadioServicesSelection), 2);
    w.cbTVRadio()->setCurrentIndex(0);

    // Satellite filter: the drop-down is filled when it opens.
    w.cbSatName()->showPopup();
    // Opening and closing the popup fills the combo, so count is read only afterwards; the test
    // requires more than two items and picks item 2.
    w.cbSatName()->hidePopup();
    ASSERT_GT(w.cbSatName()->count(), 2);
    const QString satellite = w.cbSatName()->itemText(2);
    w.cbSatName()->setCurrentIndex(2);
    const int onSatellite = w.lists().servicesModel()->rowCount();
    ASSERT_GT(onSatellite, 0);
    ASSERT_LT(onSatellite, total);
    // Column 4 of every remaining row must equal the chosen item's text.
    for (int row = 0; row < onSatellite; ++row)
        ASSERT_EQ(cell(row, 4), satellite) << row;
    w.cbSatName()->setCurrentIndex(0);

    // Package filter: packages that begin with the text, in any case.
    QTest::keyClicks(w.ePackage(), QStringLiteral("dig"));
    // Typing by key clicks drives the edit as a user would; column 1 of each remaining row must
    // then start with the text, case ignored.
    const int digital = w.lists().servicesModel()->rowCount();
    ASSERT_GT(digital, 0);
    for (int row = 0; row < digital; ++row)
        ASSERT_TRUE(cell(row, 1).startsWith(QStringLiteral("dig"), Qt::CaseInsensitive)) << cell(row, 1).toStdString();
    w.ePackage()->clear();
    // Clearing the edit, with both combos at item 0, brings back every service.
    EXPECT_EQ(w.lists().servicesModel()->rowCount(), total);

    // Sorting keeps the selected service selected.
    w.lists().selectServiceRow(100);
    // The id is taken before sorting because row 100 holds another service afterwards.
    const ServiceId chosen = serviceIdOfRow(100);
    // After the header click, the selection must follow the service to its new row.
    clickHeader(w.lists().servicesList(), 5);
    const int row = w.lists().selectedServiceRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(serviceIdOfRow(row), chosen);
    EXPECT_TRUE(w.lists().servicesList()->selectionModel()->isRowSelected(row, {}));
    // toLongLong compares numerically, so 9 sorts before 10; text that is not a number reads as 0.
    for (int r = 1; r < total; ++r)
        ASSERT_LE(cell(r - 1, 5).toLongLong(), cell(r, 5).toLongLong()) << r;

    // Search with Ctrl+F, then repeat with F3.
    ui.queueInput(QStringLiteral("orf"));
    // Focus goes to the services list so the keys reach it; Ctrl+F takes the queued text and F3
    // must find a later row.
    w.lists().servicesList()->setFocus();
    QTest::keyClick(w.lists().servicesList(), Qt::Key_F, Qt::ControlModifier);
    const int first = w.lists().selectedServiceRow();
    ASSERT_GE(first, 0);
    QTest::keyClick(w.lists().servicesList(), Qt::Key_F3);
    const int second = w.lists().selectedServiceRow();
    EXPECT_GT(second, first);
    // First checks every shown column, ignoring case. It then checks the Id column's text, built
    // from the file set for the service at row r and matched with case.
    const auto rowHas = [this](int r, const QString &text) {
        for (int column = 0; column < ServiceColumns::Count; ++column) {
            if (cell(r, column).contains(text, Qt::CaseInsensitive))
                return true;
        }
        return ServiceColumns::text(window->fileSet(), *window->servicesView().serviceAt(r), ServiceColumn::Id)
            .contains(text);
    };
    EXPECT_TRUE(rowHas(first, QStringLiteral("orf")));
    EXPECT_TRUE(rowHas(second, QStringLiteral("orf")));
}

TEST_F(FormMainTest, BouquetsAreShownSortedRenamedInsertedAndSaved)
{
    // Works on a copy because saving writes into the opened directory.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDirIterator files(corpusSet(), QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        ASSERT_TRUE(QFile::copy(path, dir.filePath(QFileInfo(path).fileName())));
        // Owner read and write permission lets the save overwrite the copied files.
        QFile::setPermissions(dir.filePath(QFileInfo(path).fileName()), QFile::ReadOwner | QFile::WriteOwner);
    }
    openThroughMenu(dir.path());
    FormMain &w = *window;
    FileSet &set = w.fileSet();

    // Selecting a bouquet shows its rows.
    const QModelIndex orf = w.lists().treeModel()->bouquetIndex(w.fileSet().bouquetId(Section::Tv, 2));
    ASSERT_EQ(orf.data().toString(), QStringLiteral("ORF (TV)"));
    clickNode(orf);
    EXPECT_EQ(set.shownBouquetName(), QStringLiteral("ORF (TV)"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("_lDetName"))->text(), QStringLiteral("ORF (TV)"));
    const QStringList unsorted = detailCaptions();
    ASSERT_GT(unsorted.size(), 3);

    // Sorting the details list by its name column asks first.
    set.setState(FileSet::State::Loaded);
    // Yes is queued for the question the sort asks; afterwards Save is enabled, showing that the
    // sort changed the set.
    ui.queueAnswer(Ui::Answer::Yes);
    clickHeader(w.lists().detailsList(), 0);
    // The expected order is a stable sort ignoring case, so equal names keep their earlier order.
    // The details list must match it exactly.
    QStringList sorted = unsorted;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(detailCaptions(), sorted);
    EXPECT_TRUE(w.mainActions().items().toolBar.save->isEnabled());

    // Renaming in place.
    const QModelIndex favourites = w.lists().treeModel()->bouquetIndex(w.fileSet().bouquetId(Section::Tv, 0));
    // Rename needs the bouquet selected. The action opens an in-place editor, which is found after
    // processEvents as the focus widget.
    clickNode(favourites);
    w.mainActions().items().tree.rename->trigger();
    QApplication::processEvents();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Evening"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // The new caption lands in the file set's tree node, not only in the view.
    EXPECT_EQ(set.tree().node(Section::Tv, 0)->caption, QStringLiteral("Evening"));
    // The title marks the unsaved change.
    EXPECT_TRUE(w.isWindowModified());
    // The title string keeps Qt's [*] placeholder, which Qt shows as a mark only while
    // isWindowModified is true.
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("[*]")));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("_lDetName"))->text(), QStringLiteral("Evening"));
    // The last log entry names both the old and the new caption.
    EXPECT_TRUE(log.entries().back().text.contains(QStringLiteral("Bouquet Favourites (TV) renamed to Evening")));

    // Insert opens the new bouquet's caption for editing.
    const int before = static_cast<int>(set.tree().section(Section::Tv)->children.size());
    w.lists().bouquetTree()->setFocus();
    QTest::keyClick(w.lists().bouquetTree(), Qt::Key_Insert);
    QApplication::processEvents();
    ASSERT_EQ(set.tree().section(Section::Tv)->children.size(), before + 1);
    // The new bouquet is appended last and becomes the shown bouquet with no entries. Its caption
    // editor has focus at once.
    const BouquetNode added = set.tree().section(Section::Tv)->children.last();
    EXPECT_EQ(added.caption, QStringLiteral("<new user bouquet>"));
    EXPECT_EQ(set.shownBouquet(), added.id);
    EXPECT_TRUE(w.lists().detailsModel()->rowCount() == 0);
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Sports"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(set.tree().section(Section::Tv)->children.last().caption, QStringLiteral("Sports"));
    // After the insert, the bouquet counter shows the tree's total.
    EXPECT_EQ(w.counterText(QStringLiteral("_lBouqT")), QString::number(set.tree().bouquetCount()));

    // Save (Ctrl+S) writes the files; the set is then saved.
    QTest::keyClick(w.lists().bouquetTree(), Qt::Key_S, Qt::ControlModifier);
    // After Ctrl+S the state is back to Loaded and Save is disabled again.
    EXPECT_EQ(set.fileSetState(), FileSet::State::Loaded);
    EXPECT_FALSE(w.mainActions().items().toolBar.save->isEnabled());
    const QByteArray favouritesFile = test::readFile(dir.filePath(QStringLiteral("userbouquet.favourites.tv")));
    EXPECT_TRUE(favouritesFile.startsWith("#NAME Evening")) << favouritesFile.left(40).constData();
    // The new bouquet's file name comes from its node's data, and the bouquets.tv index must list
    // it.
    const QByteArray newFile = test::readFile(dir.filePath(added.data.fileName));
    EXPECT_TRUE(newFile.startsWith("#NAME Sports")) << newFile.left(40).constData();
    EXPECT_TRUE(test::readFile(dir.filePath(QStringLiteral("bouquets.tv"))).contains(added.data.fileName.toUtf8()));
    // After saving, files with the _org suffix exist beside lamedb and beside the sorted bouquet's
    // file.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("lamedb_org"))));
    // The sort put the ORF bouquet's own entries in order, and the file so.
    QStringList stored;
    // The entries read back from the file set must be in the sorted order checked above.
    for (const BouquetEntry &entry : set.bouquet(set.bouquetId(Section::Tv, 2))->entries)
        stored.append(entry.caption());
    EXPECT_EQ(stored, sorted);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("userbouquet.orf.tv_org"))));
}

TEST_F(FormMainTest, ClosingWithUnsavedChangesAsksAndCancelKeepsTheWindow)
{
    openThroughMenu(corpusSet());
    FormMain &w = *window;
    // The sort, with the state then forced to Changed, leaves unsaved changes; the resize gives a
    // known width to find among the stored values.
    w.mainActions().items().tree.sort->trigger();
    w.fileSet().setState(FileSet::State::Changed);
    w.resize(990, 600);

    // With Cancel queued, close returns false and the window stays visible.
    ui.queueAnswer(Ui::Answer::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    // The question must match exactly, including its \r line breaks.
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::ConfirmWithCancel).last(),
        QStringLiteral("You made changes that are not yet saved!\r\rDo you want to save them before quiting?\r"
                       "(Choosing \"No\" means any changes you made, will be lost)"));
    // The layout was stored all the same.
    EXPECT_EQ(settings.value(QStringLiteral("FormMain.Width"), 0).toInt(), 990);
    // Column widths of the services list are stored as well as the window width.
    EXPECT_TRUE(settings.contains(QStringLiteral("lvServ.5.Width")));
    // Cancel leaves the state Changed, so the second close asks again.
    EXPECT_EQ(w.fileSet().fileSetState(), FileSet::State::Changed);

    // No closes without saving; the reset then destroys the window, so TearDown finds it null.
    ui.queueAnswer(Ui::Answer::No);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    window.reset();
}

// The platform's keys for Open, Save as and Exit work beside the program's
// own, and Ctrl+F and F3 search the services from anywhere in the window.
TEST_F(FormMainTest, StandardKeysAndSearchWorkFromAnywhereInTheWindow)
{
    // The set is opened here by Ctrl+O with focus in the tree, not through openThroughMenu.
    FormMain &w = *window;
    w.lists().bouquetTree()->setFocus();
    ui.queueDirectory(corpusSet());
    QTest::keyClick(w.lists().bouquetTree(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(w.fileSet().fileSetState(), FileSet::State::Loaded);

    ui.queueInput(QStringLiteral("orf"));
    w.lists().bouquetTree()->setFocus();
    QTest::keyClick(w.lists().bouquetTree(), Qt::Key_F, Qt::ControlModifier);
    const int first = w.lists().selectedServiceRow();
    ASSERT_GE(first, 0);
    w.lists().detailsList()->setFocus();
    QTest::keyClick(w.lists().detailsList(), Qt::Key_F3);
    EXPECT_GT(w.lists().selectedServiceRow(), first);
    // Only one text request in all: F3 from the details list reuses the text given to Ctrl+F.
    EXPECT_EQ(ui.count(ScriptedUi::Kind::InputText), 1);

    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    ui.queueDirectory(copy.path());
    // Ctrl+Shift+S from the package edit saves as into the queued directory, and the set's
    // directory becomes the copy, compared after cleanPath.
    QTest::keyClick(w.ePackage(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QFileInfo::exists(QDir(copy.path()).filePath(QStringLiteral("lamedb"))));
    EXPECT_EQ(w.fileSet().info().directory, QDir::cleanPath(copy.path()));

    // F1 is the guide's key on every desktop.
    EXPECT_TRUE(w.mainActions().items().menu.help->shortcuts().contains(QKeySequence(Qt::Key_F1)));

    // Ctrl+Q closes the window; TearDown still runs on it afterwards.
    QTest::keyClick(w.lists().bouquetTree(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w.isVisible());
}

// Every caption shows an "&" as the character it is ("Copy & Edit this
// service"), never as the mark of an access key that swallows it.
TEST_F(FormMainTest, CaptionsShowAnAmpersandAsItIs)
{
    const MainActions &actions = window->mainActions();
    // Keeps the text before any tab, then removes each "&&" pair, so any "&" left would mark an
    // access key.
    for (const QAction *action : actions.actions()) {
        QString caption = action->text().section(QLatin1Char('\t'), 0, 0);
        caption.remove(QLatin1String("&&"));
        EXPECT_FALSE(caption.contains(QLatin1Char('&'))) << action->objectName().toStdString();
    }
    const QAction *copyEdit = actions.items().services.copyService;
    // In Qt text "&&" is shown as one "&"; iconText must hold the same doubled form.
    EXPECT_EQ(copyEdit->text(), QStringLiteral("Copy && Edit this service"));
    EXPECT_EQ(copyEdit->iconText(), QStringLiteral("Copy && Edit this service"));
}

// The language files find the items by their object names: each item has
// one, and no two share it.
TEST_F(FormMainTest, EveryActionHasAnObjectNameOfItsOwn)
{
    QSet<QString> names;
    for (const QAction *action : window->mainActions().actions()) {
        EXPECT_FALSE(action->objectName().isEmpty()) << action->text().toStdString();
        // A repeated name fails at its second occurrence; names holds every name seen so far.
        EXPECT_FALSE(names.contains(action->objectName())) << action->objectName().toStdString();
        names.insert(action->objectName());
    }
}

// Each menu of the menu bar has an access key of its own: Alt+E opens Edit
// and never Export in turn.
TEST_F(FormMainTest, MenusHaveAccessKeysOfTheirOwn)
{
    QMap<QString, QString> menus;
    for (const QAction *menu : window->menuBar()->actions()) {
        // QKeySequence::mnemonic gives Alt plus the letter after a single "&", or an empty
        // sequence when there is none; its string is the map key.
        const QString key = QKeySequence::mnemonic(menu->text()).toString();
        EXPECT_FALSE(key.isEmpty()) << menu->text().toStdString();
        EXPECT_FALSE(menus.contains(key)) << key.toStdString() << " opens " << menus.value(key).toStdString() << " and "
                                          << menu->text().toStdString();
        menus.insert(key, menu->text());
    }
    // Alt+E and Alt+X must open the popups named Edit1 and Export1.
    for (const auto &[key, menu] : {std::pair {Qt::Key_E, "Edit1"}, std::pair {Qt::Key_X, "Export1"}}) {
        QTest::keyClick(window.get(), key, Qt::AltModifier);
        // QTRY_VERIFY waits, since the menu opens through the event loop.
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        EXPECT_EQ(QApplication::activePopupWidget()->objectName().toStdString(), menu);
        // Closing the popup lets the next Alt key start from a menu bar with no menu open.
        QApplication::activePopupWidget()->close();
    }
}
