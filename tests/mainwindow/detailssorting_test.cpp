#include "edit/edithistory.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/deleteactions.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/windowactions.h"
#include "mainwindow/windowtest.h"
#include "support/bouquetnumber.h"

#include <QAction>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

using namespace kestrow;
using kestrow::test::BouquetNumber;

namespace {

constexpr BouquetNumber Scanned {Section::Provider, 4};

// The demo set with a provider bouquet as the receiver scanned it: four of
// its services, not in order of name.
class DetailsSortingTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        settings.setValue(SettingKey::ConfirmBeforeSort, false);
        WindowTest::SetUp();
        FileSet &set = window->fileSet();
        if (!set.tree().section(Section::Provider))
            set.addSection(Section::Provider);
        BouquetNode node {QStringLiteral("Scanned"), {QString(), Scanned.number, false}};
        for (const int row : {1, 3, 2, 0})
            node.entries.push_back(BouquetEntry::forService(set.services().at(row)));
        set.appendLoadedBouquet(Section::Provider, std::move(node));
        set.tablesRefilled();
        set.setState(FileSet::State::Loaded);
        asRead = stored(Scanned.in(set));
        byName = asRead;
        std::stable_sort(byName.begin(), byName.end(),
            [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
        ASSERT_NE(asRead, byName);
        window->lists().bouquetTree()->selectionModel()->setCurrentIndex(
            window->lists().treeModel()->bouquetIndex(Scanned.in(set)), QItemSelectionModel::ClearAndSelect);
        ASSERT_EQ(set.shownBouquet(), Scanned.in(set));
    }

    // The captions of a bouquet's entries in its own order.
    [[nodiscard]] QStringList stored(BouquetId bouquet) const
    {
        QStringList captions;
        for (const BouquetEntry &entry : window->fileSet().bouquet(bouquet)->entries)
            captions.append(entry.caption());
        return captions;
    }

    [[nodiscard]] QString current() const { return window->lists().detailsList()->currentIndex().data().toString(); }

    QStringList asRead;
    QStringList byName;
};

QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

TEST_F(DetailsSortingTest, AScannedBouquetIsListedByNameAndSortedOnlyByAnEdit)
{
    FileSet &set = window->fileSet();
    EXPECT_EQ(details(), byName);
    EXPECT_EQ(stored(Scanned.in(set)), asRead);
    EXPECT_EQ(set.fileSetState(), FileSet::State::Loaded);

    // The list came sorted by name: a click on the name column turns it round.
    selectDetailsRow(1);
    emit window->lists().detailsList()->header()->sectionClicked(0);
    EXPECT_EQ(details(), reversed(byName));
    EXPECT_EQ(stored(Scanned.in(set)), reversed(byName));
    EXPECT_EQ(set.fileSetState(), FileSet::State::Changed);
    EXPECT_EQ(set.shownBouquet(), Scanned.in(set));
    EXPECT_EQ(current(), byName.at(1));

    // Undone, the bouquet has the receiver's order again and the list shows it by name.
    window->history().undo();
    EXPECT_EQ(stored(Scanned.in(set)), asRead);
    EXPECT_EQ(details(), byName);
    EXPECT_EQ(current(), byName.at(1));
    EXPECT_EQ(set.fileSetState(), FileSet::State::Loaded);
    window->history().redo();
    EXPECT_EQ(details(), reversed(byName));
    window->history().undo();

    // "Sort alphabetically" sorts the list by the last sort; the bouquet stays as it is.
    actions().details.sort->trigger();
    EXPECT_EQ(details(), reversed(byName));
    EXPECT_EQ(stored(Scanned.in(set)), asRead);
    EXPECT_EQ(window->history().count(), 1);
    EXPECT_EQ(set.fileSetState(), FileSet::State::Loaded);
}

// Edited in the list, the bouquet becomes the program's and is shown in its
// own order from then on: it takes the order the list showed, so no row moves.
TEST_F(DetailsSortingTest, AnEditOfAScannedBouquetKeepsTheRowsWhereTheyWere)
{
    FileSet &set = window->fileSet();
    selectDetailsRow(1);
    ui.queueAnswer(Ui::Answer::Yes);
    window->deleteActions().deleteEntries();
    QStringList left = byName;
    left.removeAt(1);
    EXPECT_EQ(details(), left);
    const std::optional<BouquetId> shown = set.shownBouquet();
    ASSERT_TRUE(shown.has_value());
    EXPECT_LT(set.bouquet(*shown)->data.number, 0);
    EXPECT_EQ(stored(*shown), left);

    window->history().undo();
    EXPECT_EQ(set.shownBouquet(), Scanned.in(set));
    EXPECT_EQ(stored(Scanned.in(set)), asRead);
    EXPECT_EQ(details(), byName);
}

// The edit gives the bouquet a number of the program's; the tree keeps it
// selected and the list keeps its rows through undo and redo, which find it
// by the id it had all along.
TEST_F(DetailsSortingTest, TheEditedScannedBouquetStaysSelectedThroughUndoAndRedo)
{
    FileSet &set = window->fileSet();
    const BouquetId scanned = Scanned.in(set);
    const QTreeView *tree = window->lists().bouquetTree();
    selectDetailsRow(1);
    ui.queueAnswer(Ui::Answer::Yes);
    window->deleteActions().deleteEntries();
    QStringList left = byName;
    left.removeAt(1);
    EXPECT_EQ(set.shownBouquet(), scanned);
    EXPECT_LT(set.bouquet(scanned)->data.number, 0);
    EXPECT_EQ(tree->currentIndex(), window->lists().treeModel()->bouquetIndex(scanned));

    window->history().undo();
    EXPECT_EQ(set.shownBouquet(), scanned);
    EXPECT_EQ(set.bouquet(scanned)->data.number, Scanned.number);
    EXPECT_EQ(tree->currentIndex(), window->lists().treeModel()->bouquetIndex(scanned));
    EXPECT_EQ(details(), byName);

    window->history().redo();
    EXPECT_EQ(set.shownBouquet(), scanned);
    EXPECT_EQ(tree->currentIndex(), window->lists().treeModel()->bouquetIndex(scanned));
    EXPECT_EQ(details(), left);
}
