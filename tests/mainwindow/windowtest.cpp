/*
 * Shared fixture for main-window tests: SetUp copies the demo set into the test's directory and
 * opens it in a shown, active FormMain, and TearDown closes the window. The helpers read detail
 * rows and select rows in the window's lists through their selection models, as a click would.
 */
#include "mainwindow/windowtest.h"

#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"

#include <QAction>
#include <QDirIterator>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>

namespace kestrow::test {

void WindowTest::SetUp()
{
    QDirIterator files(QStringLiteral(KESTROW_DEMO_SET_DIR), QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        // Tests edit these copies instead of the demo set, and each copy must succeed.
        ASSERT_TRUE(QFile::copy(path, QDir(setDir.path()).filePath(QFileInfo(path).fileName())));
    }
    window = std::make_unique<FormMain>(settings, log, messages, &ui);
    window->show();
    window->activateWindow();
    // The window must be active before the test starts, so that the key and mouse events the tests
    // send reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(window->openDirectory(setDir.path()));
}

void WindowTest::TearDown()
{
    if (window) {
        // Marks the set as loaded before closing, so the close sees it in that state whatever
        // edits the test left behind.
        window->fileSet().setState(FileSet::State::Loaded);
        window->close();
    }
}

QStringList WindowTest::details() const
{
    QStringList rows;
    const DetailsModel *model = window->lists().detailsModel();
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->index(row, 0).data().toString());
    return rows;
}

void WindowTest::showFirstTvBouquet()
{
    // front() needs at least one TV bouquet in the opened set.
    const BouquetNode &first = window->fileSet().tree().section(Section::Tv)->children.front();
    window->lists().bouquetTree()->selectionModel()->setCurrentIndex(
        window->lists().treeModel()->bouquetIndex(first.id), QItemSelectionModel::ClearAndSelect);
}

void WindowTest::selectDetailsRow(int row)
{
    // Focus goes to the list first, because later key presses go to the focused widget.
    window->lists().detailsList()->setFocus();
    window->lists().detailsList()->selectionModel()->setCurrentIndex(
        window->lists().detailsModel()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void WindowTest::selectServiceRows(const QList<int> &rows)
{
    window->lists().servicesList()->setFocus();
    QItemSelectionModel *selection = window->lists().servicesList()->selectionModel();
    selection->clearSelection();
    for (const int row : rows) {
        // Each row is added with Select and nothing is cleared in between, so all given rows stay
        // selected and the last one becomes current; an empty list leaves nothing selected.
        selection->setCurrentIndex(
            window->lists().servicesModel()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

const WindowActions &WindowTest::actions() const
{
    return window->mainActions().items();
}

} // namespace kestrow::test
