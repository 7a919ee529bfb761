#include "edit/edithistory.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/windowtest.h"
#include "support/testset.h"
#include "views/bouquetdetails.h"

#include <QAction>
#include <QDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

// The demo set whose bouquet Deutsch ends in two sub-bouquets: the file
// "Sport extra" (a marker, a service, an entry without its service, a
// further sub-bouquet and a stream) and the bouquet UK of the tree.
class SubBouquetsTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const QString german = QDir(setDir.path()).filePath(QStringLiteral("userbouquet.german.tv"));
        test::writeFile(german,
            test::readFile(german)
                + "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.sport.tv\" ORDER BY bouquet\r\n"
                  "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.uk.tv\" ORDER BY bouquet\r\n");
        test::writeFile(QDir(setDir.path()).filePath(QStringLiteral("subbouquet.sport.tv")),
            "#NAME Sport extra\r\n"
            "#SERVICE 1:64:1:0:0:0:0:0:0:0:\r\n#DESCRIPTION --- Sport ---\r\n"
            "#SERVICE 1:0:1:1c1:4c1:1:c00000:0:0:0:\r\n"
            "#SERVICE 1:0:19:6d66:437:1:c00000:0:0:0:\r\n#DESCRIPTION Gone\r\n"
            "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"subbouquet.more.tv\" ORDER BY bouquet\r\n"
            "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//stream.example/tv:Web TV\r\n");
        test::writeFile(QDir(setDir.path()).filePath(QStringLiteral("subbouquet.more.tv")),
            "#NAME More\r\n#SERVICE 1:0:2:1c7:4c1:1:c00000:0:0:0:\r\n");
        ASSERT_TRUE(window->openDirectory(setDir.path()));
    }

    [[nodiscard]] QModelIndex deutsch() const
    {
        const FileSet &set = window->fileSet();
        for (const BouquetNode &node : set.tree().section(Section::Tv)->children) {
            if (node.caption == QLatin1String("Deutsch"))
                return window->lists().treeModel()->bouquetIndex(node.id);
        }
        return {};
    }
    void select(const QModelIndex &node)
    {
        window->lists().bouquetTree()->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    }
    void doubleClick(int row)
    {
        QTreeView *lvDet = window->lists().detailsList();
        const QModelIndex index = window->lists().detailsModel()->index(row, 0);
        lvDet->scrollTo(index);
        // A double click is a click followed by the second press.
        const QPoint at = lvDet->visualRect(index).center();
        QTest::mouseClick(lvDet->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lvDet->viewport(), Qt::LeftButton, {}, at);
    }
    // The kind letter of each row.
    [[nodiscard]] QString kinds() const
    {
        QString letters;
        const DetailsModel *model = window->lists().detailsModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            letters += model->index(row, 0)
                           .data(DetailsModel::SubItemRole + static_cast<int>(BouquetDetails::SubItem::Kind))
                           .toString();
        }
        return letters;
    }
};

// A sub-bouquet chosen in the tree shows its entries, which nothing edits;
// a double click on a sub-bouquet entry shows that one, and a sub-bouquet
// that is a bouquet of the tree is shown there, to be edited.
TEST_F(SubBouquetsTest, ShownReadOnlyAndOpenedByADoubleClick)
{
    const FileSet &set = window->fileSet();
    const BouquetTreeModel *model = window->lists().treeModel();
    QTreeView *tv = window->lists().bouquetTree();
    const QModelIndex bouquet = deutsch();
    ASSERT_EQ(model->rowCount(bouquet), 2);
    const QModelIndex sport = model->index(0, 0, bouquet);
    EXPECT_EQ(sport.data().toString(), QStringLiteral("Sport extra"));

    select(sport);
    EXPECT_EQ(details(),
        (QStringList {QStringLiteral("--- Sport ---"), QStringLiteral("ZDF HD"), QStringLiteral("Gone"),
            QStringLiteral("More"), QStringLiteral("Web TV")}));
    EXPECT_EQ(kinds(), QStringLiteral("mnsbx"));
    EXPECT_EQ(set.shownBouquetName(), QStringLiteral("Sport extra"));
    EXPECT_FALSE(set.shownBouquet());

    selectDetailsRow(1);
    const WindowActions::DetailsPopup &items = actions().details;
    EXPECT_TRUE(items.copy->isEnabled());
    for (const QAction *item : {items.deleteEntries, items.cut, items.paste, items.toggleLock, items.insertMarker,
             items.renameEntries, items.sort})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    QTest::keyClick(window->lists().detailsList(), Qt::Key_Delete);
    QTest::keyClick(window->lists().detailsList(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(window->lists().detailsList(), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(window->lists().detailsList(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(details().size(), 5);
    EXPECT_TRUE(ui.texts(ScriptedUi::Kind::InputText).isEmpty());
    EXPECT_EQ(window->history().count(), 0);

    // The sub-bouquet inside it.
    doubleClick(3);
    EXPECT_EQ(details(), QStringList {QStringLiteral("Deutschlandfunk")});
    EXPECT_EQ(set.shownBouquetName(), QStringLiteral("More"));

    // From the bouquet that holds it, the tree goes to its node.
    select(bouquet);
    ASSERT_EQ(set.shownBouquetName(), QStringLiteral("Deutsch"));
    const int row = static_cast<int>(details().indexOf(QStringLiteral("Sport extra")));
    ASSERT_GE(row, 0);
    doubleClick(row);
    EXPECT_EQ(tv->currentIndex(), sport);
    EXPECT_EQ(details().first(), QStringLiteral("--- Sport ---"));

    select(model->index(1, 0, bouquet));
    ASSERT_TRUE(set.shownBouquet());
    EXPECT_EQ(set.shownBouquetName(), QStringLiteral("UK"));
    EXPECT_EQ(tv->currentIndex(), model->bouquetIndex(*set.shownBouquet()));
    EXPECT_FALSE(set.hasUnsavedChanges());
}

} // namespace
