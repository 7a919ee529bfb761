/*
 * Tests dragging in the main window on the demo set: services and details rows dropped into the
 * details list or onto tree bouquets, bouquets moved within the tree, scrolling while a drag
 * hovers near the list's edges, and provider bouquets that take nothing. A drop is simulated by
 * sending enter, move and drop events carrying a DragPayload to a list's viewport. A Look of the
 * tree, the shown bouquet and the selections is taken before and after, and expectUndoAndRedo
 * checks that undo returns to the first and redo to the second. One test also saves the set before
 * the drop and after its undo and compares the files byte for byte.
 */
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "edit/edithistory.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/dragpayload.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "support/scriptedui.h"
#include "support/testset.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrow;
using kestrow::test::filesOf;

namespace {

// What the user sees of the lists: the tree, the bouquet on show and the
// selections of the services list, the details list and the tree.
struct Look
{
    QStringList tree;
    QStringList details;
    QList<int> serviceRows;
    QList<int> detailRows;
    QString currentNode;

    // The defaulted comparison covers every member, so two looks differ on any list or on the
    // current node.
    friend bool operator==(const Look &, const Look &) = default;
};

// Lets gtest print a Look when a comparison fails.
void PrintTo(const Look &look, std::ostream *out)
{
    *out << look.tree.join(QLatin1Char('|')).toStdString() << " / " << look.details.join(QLatin1Char('|')).toStdString()
         << " / services";
    for (const int row : look.serviceRows)
        *out << ' ' << row;
    *out << " / details";
    for (const int row : look.detailRows)
        *out << ' ' << row;
    *out << " / " << look.currentNode.toStdString();
}

// Sorted so that looks compare equal whatever order the selection model returns its rows in.
QList<int> selectedRows(const QAbstractItemView *view)
{
    QList<int> rows;
    for (const QModelIndex &index : view->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the selection with the given rows and makes the last one current; an empty list only
// clears the selection and leaves the current index alone.
void selectRows(QAbstractItemView *view, const QList<int> &rows)
{
    QItemSelectionModel *selection = view->selectionModel();
    selection->clearSelection();
    for (const int row : rows) {
        selection->select(view->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::NoUpdate);
    }
}

// The main window on the demo set, which is there wherever the sources are.
class BouquetDropsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is built on the members below, which outlive it.
        window = std::make_unique<FormMain>(settings, log, messages, &ui);
        window->show();
        window->activateWindow();
        // The window must be active for the key clicks sent to it, such as Ctrl+Z.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(window->openDirectory(QStringLiteral(KESTROW_DEMO_SET_DIR)));
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The set is marked Loaded again before closing, since tests leave unsaved edits.
        window->fileSet().setState(FileSet::State::Loaded);
        window->close();
    }

    // Only the direct children of the section node are searched. A missing caption fails the test
    // and returns an invalid index.
    [[nodiscard]] QModelIndex node(Section section, const QString &caption) const
    {
        const BouquetTreeModel *model = window->lists().treeModel();
        const QModelIndex parent = model->sectionIndex(section);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (index.data().toString() == caption)
                return index;
        }
        ADD_FAILURE() << "no bouquet " << caption.toStdString();
        return {};
    }

    void show(Section section, const QString &caption)
    {
        // Making the node current puts its bouquet in the details list; processEvents lets that
        // happen before the test goes on.
        window->lists().bouquetTree()->selectionModel()->setCurrentIndex(
            node(section, caption), QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
    }

    // Three rows of the services list whose services the bouquet does not hold, and their names.
    [[nodiscard]] QList<int> servicesNotIn(BouquetId bouquet, QStringList &names) const
    {
        const FileSet &set = window->fileSet();
        const QSet<ServiceKey> inBouquet = set.serviceKeys(bouquet);
        QList<int> rows;
        for (int row = 0; row < window->lists().servicesModel()->rowCount() && rows.size() < 3; ++row) {
            const ServiceId serviceId = ServicesModel::serviceIdAt(window->lists().servicesModel()->index(row, 0));
            const Service &service = set.services().at(set.services().findId(serviceId));
            // Services are compared by key, the same key that the bouquet's set holds.
            if (!inBouquet.contains(service.key())) {
                rows.append(row);
                names.append(service.name());
            }
        }
        return rows;
    }

    // The row captions of a bouquet.
    [[nodiscard]] QStringList captions(BouquetId bouquet) const
    {
        QStringList result;
        for (const BouquetEntry &entry : window->fileSet().bouquet(bouquet)->entries)
            result.append(entry.caption());
        return result;
    }

    [[nodiscard]] BouquetId bouquetOf(const QModelIndex &node) const
    {
        return window->lists().treeModel()->bouquetId(node);
    }

    [[nodiscard]] Look look() const
    {
        Look result;
        const BouquetTreeModel *model = window->lists().treeModel();
        // The provider section is left out of tree, so only the TV and then the Radio bouquets are
        // listed.
        for (const Section section : {Section::Tv, Section::Radio}) {
            const QModelIndex parent = model->sectionIndex(section);
            for (int row = 0; row < model->rowCount(parent); ++row)
                result.tree.append(model->index(row, 0, parent).data().toString());
        }
        for (int row = 0; row < window->lists().detailsModel()->rowCount(); ++row)
            result.details.append(window->lists().detailsModel()->index(row, 0).data().toString());
        result.serviceRows = selectedRows(window->lists().servicesList());
        result.detailRows = selectedRows(window->lists().detailsList());
        result.currentNode = window->lists().bouquetTree()->currentIndex().data().toString();
        return result;
    }

    // Drags the selection of the source list onto a point of a list, as the
    // drag would end there. Returns whether the list took the drag there.
    bool drop(QAbstractItemView *view, const QPoint &at, DragSource source)
    {
        // No event takes over the payload, so the unique_ptr deletes it once the events are done.
        const std::unique_ptr<QMimeData> mime(DragPayload::make(source));
        QWidget *viewport = view->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // A view may accept the enter and still refuse the point in the move. A refused drag is
        // ended with a leave event, as a real drag would be.
        if (!enter.isAccepted() || !move.isAccepted()) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(viewport, &leave);
            return false;
        }
        QDropEvent event(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
        // Lets work queued by the drop finish before the caller takes a look.
        QApplication::processEvents();
        return true;
    }

    [[nodiscard]] QPoint rowPoint(QAbstractItemView *view, const QModelIndex &index) const
    {
        // Scrolling first puts the row's centre inside the viewport, where the events are sent.
        view->scrollTo(index);
        return view->visualRect(index).center();
    }

    // Undo through the Edit menu, then again through Ctrl+Z after a redo:
    // each time the window looks as before the drop; redo as after it.
    void expectUndoAndRedo(const Look &before, const Look &after)
    {
        QAction *undo = window->mainActions().items().menu.undo;
        QAction *redo = window->mainActions().items().menu.redo;
        ASSERT_TRUE(undo->isEnabled());
        undo->trigger();
        EXPECT_EQ(look(), before);
        // The set must also have no unsaved changes here, so undo returns it to its saved state,
        // not just to the same look.
        EXPECT_FALSE(window->fileSet().hasUnsavedChanges());
        redo->trigger();
        EXPECT_EQ(look(), after);
        EXPECT_TRUE(window->fileSet().hasUnsavedChanges());
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(look(), before);
    }

    // These are declared before window, so they are destroyed after it.
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    std::unique_ptr<FormMain> window;
};

TEST_F(BouquetDropsTest, ServicesDraggedIntoTheDetailsListUndoToTheSameFiles)
{
    QTemporaryDir saved;
    QTemporaryDir undone;
    // saveSetAs asks the UI for a directory, and the queued answer gives the first temporary one.
    ui.queueDirectory(saved.path());
    ASSERT_TRUE(window->saveSetAs());

    show(Section::Tv, QStringLiteral("Deutsch"));
    QStringList names;
    const QList<int> rows = servicesNotIn(*window->fileSet().shownBouquet(), names);
    ASSERT_EQ(rows.size(), 3);
    selectRows(window->lists().servicesList(), rows);
    // A details row is selected so the look before the drop has a details selection for undo to
    // bring back.
    selectRows(window->lists().detailsList(), {4});
    const Look before = look();

    QTreeView *lvDet = window->lists().detailsList();
    // Dropping on row 1 puts the three services before it, at rows 1 to 3.
    ASSERT_TRUE(drop(lvDet, rowPoint(lvDet, window->lists().detailsModel()->index(1, 0)), DragSource::Services));

    const Look after = look();
    EXPECT_EQ(after.details.mid(1, 3), names);
    EXPECT_EQ(after.details.size(), before.details.size() + 3);
    EXPECT_EQ(after.detailRows, (QList<int> {1, 2, 3}));
    // The drop clears the services selection and selects the new rows instead.
    EXPECT_TRUE(after.serviceRows.isEmpty());
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::Information).last(), QStringLiteral("3 Services added to Bouquet Deutsch"));
    expectUndoAndRedo(before, after);

    ui.queueDirectory(undone.path());
    ASSERT_TRUE(window->saveSetAs());
    const QMap<QString, QByteArray> expected = filesOf(saved.path());
    const QMap<QString, QByteArray> actual = filesOf(undone.path());
    EXPECT_EQ(actual.keys(), expected.keys());
    // Files are compared one by one, so a failure names the file that differs.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_TRUE(actual.value(it.key()) == it.value()) << it.key().toStdString() << " differs";
}

TEST_F(BouquetDropsTest, EntriesMoveWithinTheBouquet)
{
    show(Section::Tv, QStringLiteral("Deutsch"));
    ASSERT_GE(window->lists().detailsModel()->rowCount(), 7);
    // Rows 5 and 6 dropped on row 2 land at rows 2 and 3, which is what the two moves below
    // compute.
    selectRows(window->lists().detailsList(), {5, 6});
    const Look before = look();

    QTreeView *lvDet = window->lists().detailsList();
    ASSERT_TRUE(drop(lvDet, rowPoint(lvDet, window->lists().detailsModel()->index(2, 0)), DragSource::Details));

    const Look after = look();
    QStringList moved = before.details;
    moved.move(5, 2);
    moved.move(6, 3);
    EXPECT_EQ(after.details, moved);
    // The moved entries stay selected where they went.
    EXPECT_EQ(after.detailRows, (QList<int> {2, 3}));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Move entries in Deutsch: 2 entries moved"));
    expectUndoAndRedo(before, after);

    // A bouquet is no drop for the details list.
    EXPECT_FALSE(drop(lvDet, rowPoint(lvDet, window->lists().detailsModel()->index(2, 0)), DragSource::Bouquets));
}

TEST_F(BouquetDropsTest, ABouquetMovesInTheTree)
{
    QTreeView *tv = window->lists().bouquetTree();
    show(Section::Tv, QStringLiteral("Italia"));
    const Look before = look();
    ASSERT_EQ(before.tree.indexOf(QStringLiteral("Italia")), 3);

    // Onto a section node it cannot go.
    EXPECT_FALSE(drop(tv, rowPoint(tv, window->lists().treeModel()->sectionIndex(Section::Tv)), DragSource::Bouquets));
    // Dropping Italia on the tree's second bouquet puts it at row 1 and moves that bouquet down.
    ASSERT_TRUE(drop(tv, rowPoint(tv, node(Section::Tv, before.tree.at(1))), DragSource::Bouquets));

    const Look after = look();
    QStringList moved = before.tree;
    moved.move(3, 1);
    EXPECT_EQ(after.tree, moved);
    // The moved bouquet stays current, so the details list still shows it.
    EXPECT_EQ(after.currentNode, QStringLiteral("Italia"));
    EXPECT_EQ(after.details, before.details);
    expectUndoAndRedo(before, after);
}

TEST_F(BouquetDropsTest, TheDetailsListScrollsWhileADragStaysNearItsEdges)
{
    show(Section::Tv, QStringLiteral("Deutsch"));
    // Duplicates are allowed so every service can be added, and result messages are turned off so
    // the big drop shows none.
    window->context().changeOptions([&](ProgramOptions &options) { options.allowDuplicates = true; });
    window->context().changeOptions([&](ProgramOptions &options) { options.showResultMessages = false; });
    QList<int> all;
    for (int row = 0; row < window->lists().servicesModel()->rowCount(); ++row)
        all.append(row);
    selectRows(window->lists().servicesList(), all);
    QTreeView *lvDet = window->lists().detailsList();
    ASSERT_TRUE(drop(lvDet, rowPoint(lvDet, window->lists().detailsModel()->index(0, 0)), DragSource::Services));
    // A short window makes the long list scroll.
    window->resize(window->width(), 360);
    QApplication::processEvents();
    QScrollBar *bar = lvDet->verticalScrollBar();
    // A few scroll steps are needed for the checks below to see any movement.
    ASSERT_GT(bar->maximum(), 4) << "the list must be taller than its window";
    bar->setValue(0);

    const std::unique_ptr<QMimeData> mime(DragPayload::make(DragSource::Services));
    // Sends enter and move without a drop, so the drag stays over the list at height y. y is given
    // in the list's coordinates and mapped to the viewport's.
    const auto hover = [&](int y) {
        const QPoint at = lvDet->viewport()->mapFrom(lvDet, QPoint(lvDet->width() / 2, y));
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lvDet->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lvDet->viewport(), &move);
    };
    // In the middle nothing moves; near the bottom edge the list goes down
    // tick by tick, near the top it comes back up.
    hover(lvDet->height() / 2);
    // Waits long enough for scroll ticks to show up, if there were any.
    QTest::qWait(250);
    EXPECT_EQ(bar->value(), 0);
    hover(lvDet->height() - 3);
    // QTRY_VERIFY retries until the list has scrolled more than one step.
    QTRY_VERIFY(bar->value() > 1);
    const int down = bar->value();
    hover(5);
    QTRY_VERIFY(bar->value() < down);

    // Once the drag has left, the list stays where it is.
    QDragLeaveEvent leave;
    QApplication::sendEvent(lvDet->viewport(), &leave);
    const int left = bar->value();
    QTest::qWait(250);
    EXPECT_EQ(bar->value(), left);
}

TEST_F(BouquetDropsTest, ServicesAndEntriesDroppedOnOtherBouquetsGoAfterTheirEntries)
{
    QTreeView *tv = window->lists().bouquetTree();
    show(Section::Tv, QStringLiteral("Deutsch"));
    const BouquetId uk = bouquetOf(node(Section::Tv, QStringLiteral("UK")));
    const BouquetId italia = bouquetOf(node(Section::Tv, QStringLiteral("Italia")));
    const QStringList ukBefore = captions(uk);
    const QStringList italiaBefore = captions(italia);
    QStringList names;
    // Three services that UK does not hold yet are selected while Deutsch is on show.
    selectRows(window->lists().servicesList(), servicesNotIn(uk, names));
    ASSERT_EQ(names.size(), 3);
    const Look before = look();

    ASSERT_TRUE(drop(tv, rowPoint(tv, node(Section::Tv, QStringLiteral("UK"))), DragSource::Services));
    // They are appended after UK's entries, in services list order.
    EXPECT_EQ(captions(uk), ukBefore + names);
    const Look after = look();
    EXPECT_TRUE(after.serviceRows.isEmpty());
    EXPECT_EQ(after.details, before.details);
    // Dropping on another bouquet leaves Deutsch on show.
    EXPECT_EQ(after.currentNode, QStringLiteral("Deutsch"));
    expectUndoAndRedo(before, after);
    // expectUndoAndRedo ends on an undo, so UK is back as it was.
    EXPECT_EQ(captions(uk), ukBefore);

    // Rows of the bouquet on show: copied after the other bouquet's entries,
    // never onto a section node.
    selectRows(window->lists().detailsList(), {1, 2});
    // These are the captions of the selected rows 1 and 2, which are expected at the end of
    // Italia.
    const QStringList rows = look().details.mid(1, 2);
    EXPECT_FALSE(
        drop(tv, rowPoint(tv, window->lists().treeModel()->sectionIndex(Section::Radio)), DragSource::Details));
    ASSERT_TRUE(drop(tv, rowPoint(tv, node(Section::Tv, QStringLiteral("Italia"))), DragSource::Details));
    EXPECT_EQ(captions(italia), italiaBefore + rows);
    // Copying to another bouquet clears the details selection; undo brings it back.
    EXPECT_TRUE(look().detailRows.isEmpty());
    window->mainActions().items().menu.undo->trigger();
    EXPECT_EQ(captions(italia), italiaBefore);
    EXPECT_EQ(look().detailRows, (QList<int> {1, 2}));
}

// The demo set is an Enigma 2 set, whose save writes no provider bouquets:
// its Providers take neither services nor entries nor a bouquet, by drag or
// by paste.
TEST_F(BouquetDropsTest, ProvidersOfAnEnigmaTwoSetTakeNothing)
{
    QTreeView *tv = window->lists().bouquetTree();
    QTreeView *lvDet = window->lists().detailsList();
    const QModelIndex empty = node(Section::Provider, QStringLiteral("Empty"));
    show(Section::Tv, QStringLiteral("Deutsch"));
    selectRows(window->lists().servicesList(), {0, 1});
    EXPECT_FALSE(drop(tv, rowPoint(tv, empty), DragSource::Services));
    selectRows(lvDet, {1, 2});
    EXPECT_FALSE(drop(tv, rowPoint(tv, empty), DragSource::Details));
    EXPECT_FALSE(drop(tv, rowPoint(tv, empty), DragSource::Bouquets));

    show(Section::Provider, QStringLiteral("Empty"));
    // With the provider bouquet shown, services dropped into the details list are refused too.
    EXPECT_FALSE(drop(lvDet, QPoint(5, 5), DragSource::Services));
    window->lists().servicesList()->setFocus();
    QTest::keyClick(window->lists().servicesList(), Qt::Key_C, Qt::ControlModifier);
    // After a copy in the services list, paste stays disabled in the details list for this
    // bouquet, and the Ctrl+V below changes nothing.
    EXPECT_FALSE(window->mainActions().items().details.paste->isEnabled());
    lvDet->setFocus();
    QTest::keyClick(lvDet, Qt::Key_V, Qt::ControlModifier);

    EXPECT_TRUE(
        window->fileSet().bouquet(bouquetOf(node(Section::Provider, QStringLiteral("Empty"))))->entries.empty());
    // No edit was recorded, so none of the attempts reached the history.
    EXPECT_EQ(window->history().count(), 0);
    // The provider section still holds one node, so no bouquet was moved or added there.
    EXPECT_EQ(window->lists().treeModel()->rowCount(window->lists().treeModel()->sectionIndex(Section::Provider)), 1);
}

} // namespace
