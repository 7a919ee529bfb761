#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/settings.h"
#include "edit/edithistory.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "support/scriptedui.h"

#include <QAction>
#include <QDirIterator>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrow;

namespace {

// The window on a copy of the demo set, answering through a script.
class MarkerActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDirIterator files(QStringLiteral(KESTROW_DEMO_SET_DIR), QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            ASSERT_TRUE(QFile::copy(path, QDir(setDir.path()).filePath(QFileInfo(path).fileName())));
        }
        window = std::make_unique<FormMain>(settings, log, messages, &ui);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(window->openDirectory(setDir.path()));
        // The first TV bouquet on show, through the tree as the user does it.
        const BouquetNode &first = window->fileSet().tree().section('T')->children.front();
        window->tv()->selectionModel()->setCurrentIndex(
            window->treeModel()->bouquetIndex('T', first.data.SetNr), QItemSelectionModel::ClearAndSelect);
    }

    void TearDown() override
    {
        if (window) {
            window->fileSet().setState(FileSet::State::Loaded);
            window->close();
        }
    }

    [[nodiscard]] QStringList details() const
    {
        QStringList rows;
        const DetailsModel *model = window->detailsModel();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(model->index(row, 0).data().toString());
        return rows;
    }

    void selectDetailsRow(int row)
    {
        window->lvDet()->setFocus();
        window->lvDet()->selectionModel()->setCurrentIndex(
            window->detailsModel()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    [[nodiscard]] QAction *action(const QString &name) const { return window->mainActions().action(name); }

    QTemporaryDir setDir;
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    Settings settings {backend, secrets};
    ProgramLog log;
    Messages messages;
    ScriptedUi ui;
    std::unique_ptr<FormMain> window;
};

} // namespace

TEST_F(MarkerActionsTest, InsertMarkerFromThePopupAndCtrlZTakesItBack)
{
    const QStringList before = details();
    ASSERT_GE(before.size(), 3);
    // The demo bouquets start with a marker.
    selectDetailsRow(0);
    window->prepareDetailsPopup();
    EXPECT_TRUE(action(QStringLiteral("EditMarker1"))->isEnabled());
    selectDetailsRow(2);
    window->prepareDetailsPopup();
    EXPECT_FALSE(action(QStringLiteral("EditMarker1"))->isEnabled());
    ASSERT_TRUE(action(QStringLiteral("InsertMarker1"))->isEnabled());
    EXPECT_TRUE(action(QStringLiteral("InsertMarkeratchangeofsatellite1"))->isEnabled());

    ui.queueInput(QStringLiteral("Sport"));
    action(QStringLiteral("InsertMarker1"))->trigger();
    QStringList expected = before;
    expected.insert(2, QStringLiteral("Sport"));
    EXPECT_EQ(details(), expected);
    EXPECT_TRUE(window->fileSet().hasUnsavedChanges());
    EXPECT_EQ(window->counterText(QStringLiteral("_lDetT")), QString::number(expected.size()));

    QTest::keyClick(window->lvDet(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(details(), before);
    EXPECT_FALSE(window->fileSet().hasUnsavedChanges());
}

TEST_F(MarkerActionsTest, CtrlRAndCtrlFInTheDetailsListNameTheSelectedService)
{
    selectDetailsRow(1);
    const QString name = details().at(1);
    ui.queueInput(QStringLiteral("My own name"));
    QTest::keyClick(window->lvDet(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(details().at(1), QStringLiteral("My own name"));
    ASSERT_EQ(ui.count(ScriptedUi::Kind::InputText), 1);

    // Ctrl+F formats here, with the word list of the options, instead of
    // searching the services list.
    settings.setWordList({QStringLiteral("OWN")});
    QTest::keyClick(window->lvDet(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(details().at(1), QStringLiteral("My OWN Name"));
    EXPECT_EQ(ui.count(ScriptedUi::Kind::InputText), 1);
    window->history().undo();
    window->history().undo();
    EXPECT_EQ(details().at(1), name);
}
