#include "dialogs/formdetail.h"
#include "dialogs/formtransponder.h"
#include "edit/edithistory.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/servicedialogs.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "mainwindow/windowtest.h"
#include "support/serviceids.h"
#include "support/testset.h"
#include "views/servicesview.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrow;

namespace {

class ServiceDialogsTest : public test::WindowTest
{
protected:
    // Selects the first listed service whose transponder carries more than one service.
    ServiceId selectServiceWithNeighbours()
    {
        const FileSet &set = window->fileSet();
        for (int row = 0; row < window->lists().servicesModel()->rowCount(); ++row) {
            const Service *service = window->servicesView().serviceAt(row);
            int neighbours = 0;
            for (const Service &other : set.services())
                neighbours += other.dvbNamespace == service->dvbNamespace && other.tsid == service->tsid
                    && other.onid == service->onid;
            if (neighbours > 1 && service->delivery == 's') {
                window->lists().selectServiceRow(row);
                return service->id;
            }
        }
        return 0_id;
    }

    // Runs the action once the dialog's event loop is up and the dialog is
    // active, as it is before a user's key reaches it: until then the keys
    // still belong to the window's lists.
    static void whenShown(std::function<void()> action)
    {
        QTimer::singleShot(0, [action = std::move(action)] {
            // A dialog's window counts as active while its parent is; the
            // keys follow the application's active window.
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                dialog->activateWindow();
                EXPECT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
            }
            action();
        });
    }
    template<typename Widget>
    Widget *field(QWidget &form, const char *name)
    {
        return form.findChild<Widget *>(QString::fromLatin1(name));
    }
    [[nodiscard]] const Service &serviceOf(ServiceId id) const
    {
        return window->fileSet().services().at(window->fileSet().services().findId(id));
    }
    // The set saved and read back: its services file without the date line.
    QByteArray savedServices()
    {
        EXPECT_TRUE(window->saveSet());
        return test::withoutDateLines(test::readFile(QDir(setDir.path()).filePath(QStringLiteral("lamedb"))));
    }
};

TEST_F(ServiceDialogsTest, DetailsRefuseAMissingFieldAndSaveAnEditThatSurvivesTheFiles)
{
    const ServiceId id = selectServiceWithNeighbours();
    ASSERT_NE(id, 0_id);
    // The set as the program writes it before the edit.
    const QByteArray original = savedServices();
    FormDetail &form = window->serviceDialogs().formDetail();
    bool stayedOpen = false;
    QString bouquets;
    whenShown([&] {
        bouquets = field<QPlainTextEdit>(form, "Memo1")->toPlainText();
        // The transponder's tuning data is not changed here.
        EXPECT_FALSE(field<QLineEdit>(form, "eFreq")->isEnabled());
        field<QLineEdit>(form, "eName")->clear();
        field<QPushButton>(form, "bSave")->click();
        stayedOpen = form.isVisible();
        field<QLineEdit>(form, "eName")->setText(QStringLiteral("Renamed channel"));
        // Letters cannot be typed into a number field.
        QTest::keyClicks(field<QLineEdit>(form, "eNr"), QStringLiteral("x"));
        QTest::keyClick(field<QLineEdit>(form, "eName"), Qt::Key_Return);
    });
    window->mainActions().items().services.showDetails->trigger();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::Error),
        QStringList {QStringLiteral("Enter something in all fields marked with a red *!")});
    EXPECT_EQ(serviceOf(id).rawName(), QByteArray("Renamed channel"));
    EXPECT_EQ(window->history().count(), 1);
    EXPECT_TRUE(window->fileSet().hasUnsavedChanges());
    EXPECT_FALSE(bouquets.isEmpty());

    // Saved and read again: the one name is all that differs.
    const QByteArray saved = savedServices();
    ASSERT_TRUE(window->openDirectory(setDir.path()));
    EXPECT_EQ(window->fileSet().services().at(window->fileSet().services().findId(id)).rawName(),
        QByteArray("Renamed channel"));
    QList<QByteArray> before = original.split('\n');
    QList<QByteArray> after = saved.split('\n');
    ASSERT_EQ(before.size(), after.size());
    int differing = 0;
    for (qsizetype i = 0; i < before.size(); ++i)
        differing += before.at(i) != after.at(i);
    EXPECT_EQ(differing, 1);
}

TEST_F(ServiceDialogsTest, TransponderDialogChangesEveryServiceOnItAndEscapeChangesNothing)
{
    const ServiceId id = selectServiceWithNeighbours();
    ASSERT_NE(id, 0_id);
    const Service shown = serviceOf(id);
    FormTransponder &form = window->serviceDialogs().formTransponder();
    whenShown([&] { QTest::keyClick(&form, Qt::Key_Escape); });
    window->mainActions().items().services.editTransponder->trigger();
    EXPECT_EQ(window->history().count(), 0);

    int listed = 0;
    QString count;
    whenShown([&] {
        listed = form.lvTransp()->topLevelItemCount();
        count = field<QLabel>(form, "_lCntServices")->text();
        form.sortServicesByColumn(2);
        QLineEdit *freq = field<QLineEdit>(form, "eFreq");
        freq->setText(QString::number(shown.frequency + 1000));
        field<QPushButton>(form, "bSave")->click();
    });
    window->mainActions().items().services.editTransponder->trigger();
    EXPECT_GT(listed, 1);
    EXPECT_EQ(count, QStringLiteral("%1 services").arg(listed));
    EXPECT_EQ(ui.texts(ScriptedUi::Kind::Information),
        QStringList {QStringLiteral("Transponder data of %1 services changed.").arg(listed)});
    int moved = 0;
    for (const Service &service : window->fileSet().services())
        moved += service.frequency == shown.frequency + 1000;
    EXPECT_EQ(moved, listed);

    // Saved and read again: the services keep the new frequency.
    (void)savedServices();
    ASSERT_TRUE(window->openDirectory(setDir.path()));
    EXPECT_EQ(serviceOf(id).frequency, shown.frequency + 1000);
}

// A service renamed in its details is shown by its new name in the entries
// on show at once, as the saved set opened again shows it; undo takes the
// name back in both lists.
TEST_F(ServiceDialogsTest, RenamedServiceShowsItsNewNameInTheEntries)
{
    showFirstTvBouquet();
    const QStringList before = details();
    const FileSet &set = window->fileSet();
    const auto plain = std::find_if(set.shownEntries().cbegin(), set.shownEntries().cend(),
        [](const BouquetEntry &entry) { return entry.kind == EntryKind::Service; });
    ASSERT_NE(plain, set.shownEntries().cend());
    const ServiceId id = plain->serviceId;
    const qsizetype row = before.indexOf(plain->name);
    ASSERT_GE(row, 0);
    window->lists().selectServiceRow(window->servicesView().rowOfService(id));

    FormDetail &form = window->serviceDialogs().formDetail();
    whenShown([&] {
        field<QLineEdit>(form, "eName")->setText(QStringLiteral("Renamed channel"));
        field<QPushButton>(form, "bSave")->click();
    });
    window->mainActions().items().services.showDetails->trigger();
    ASSERT_EQ(serviceOf(id).name(), QStringLiteral("Renamed channel"));
    QStringList renamed = before;
    renamed[row] = QStringLiteral("Renamed channel");
    EXPECT_EQ(details(), renamed);
    EXPECT_EQ(window->history().count(), 1);

    window->history().undo();
    EXPECT_EQ(details(), before);
    window->history().redo();
    ASSERT_TRUE(window->saveSet());
    ASSERT_TRUE(window->openDirectory(setDir.path()));
    showFirstTvBouquet();
    EXPECT_EQ(details(), renamed);
}

} // namespace
