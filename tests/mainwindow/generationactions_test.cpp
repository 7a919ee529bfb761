/*
 * Drives the main window's services popup through the WindowTest fixture. Each test selects rows
 * in the services list, calls prepareServicesPopup and triggers one action. It then checks the
 * FileSet's bouquet tree, the tree model, the edit history and what the scripted UI was asked to
 * show. The exact names and counts come from the set the fixture opens.
 */
#include "dialogs/formadd.h"
#include "edit/edithistory.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "mainwindow/windowtest.h"
#include "support/serviceids.h"
#include "views/servicesview.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

using GenerationActions = test::WindowTest;

// Collects the captions of a section's top-level bouquets in tree order, so a section can be
// compared before and after an action with plain list equality, order included.
QStringList bouquetCaptions(const FileSet &set, Section section)
{
    QStringList captions;
    for (const BouquetNode &node : set.tree().section(section)->children)
        captions.append(node.caption);
    return captions;
}

// "Make Bouquet for each satellite" from the services popup with the list
// filtered to TV: the demo set is an Enigma 2 set, whose save writes no
// provider bouquets, so the listed services go into new TV user bouquets;
// the first TV bouquet is shown afterwards, and Ctrl+Z takes it all back.
TEST_F(GenerationActions, BouquetPerSatelliteFollowsTheFilterAndUndoesInOneStep)
{
    FileSet &set = window->fileSet();
    const QStringList tvBefore = bouquetCaptions(set, Section::Tv);
    const QStringList radioBefore = bouquetCaptions(set, Section::Radio);
    const QStringList providersBefore = bouquetCaptions(set, Section::Provider);

    // The combo index is the ServiceTypeFilter value cast to int, so the combo's items must stay
    // in the enum's order.
    window->cbTVRadio()->setCurrentIndex(static_cast<int>(ServiceTypeFilter::Tv));
    ASSERT_GT(window->lists().servicesModel()->rowCount(), 0);
    selectServiceRows({0});
    // Called after the selection is made, so the popup's actions match it before they are checked
    // and triggered.
    window->prepareServicesPopup();
    const WindowActions::ServicesPopup &items = actions().services;
    for (const QAction *item : {items.createBouquet, items.bouquetForSatellite, items.bouquetPerSatellite,
             items.bouquetForPackage, items.bouquetPerPackage})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();

    actions().services.bouquetPerSatellite->trigger();
    // The whole generation is one history step, which is why the single Ctrl+Z below restores
    // every section.
    EXPECT_EQ(window->history().count(), 1);
    EXPECT_TRUE(set.hasUnsavedChanges());
    EXPECT_EQ(bouquetCaptions(set, Section::Radio), radioBefore);
    EXPECT_EQ(bouquetCaptions(set, Section::Provider), providersBefore);
    const QStringList tv = bouquetCaptions(set, Section::Tv);
    ASSERT_GT(tv.size(), tvBefore.size());
    // New bouquets are appended after the existing TV ones, which keep their order.
    EXPECT_EQ(tv.mid(0, tvBefore.size()), tvBefore);
    for (const BouquetNode &node : set.tree().section(Section::Tv)->children.mid(tvBefore.size())) {
        // Each generated bouquet has a caption starting with '@' and holds only TV services.
        EXPECT_TRUE(node.caption.startsWith(u'@')) << node.caption.toStdString();
        for (const BouquetEntry &entry : node.entries)
            EXPECT_EQ(set.serviceTypeText(entry.serviceType), QStringLiteral("TV")) << entry.name.toStdString();
    }
    EXPECT_EQ(window->lists().treeModel()->rowCount(window->lists().treeModel()->sectionIndex(Section::Tv)), tv.size());
    // The first TV bouquet of the section is expected on show, not the first new one.
    EXPECT_EQ(set.shownBouquet(), set.tree().section(Section::Tv)->children.first().id);
    // Exactly one information message is expected from the scripted UI.
    EXPECT_EQ(ui.count(ScriptedUi::Kind::Information), 1);

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(bouquetCaptions(set, Section::Tv), tvBefore);
    EXPECT_EQ(
        window->lists().treeModel()->rowCount(window->lists().treeModel()->sectionIndex(Section::Tv)), tvBefore.size());
    // Undoing back to the starting state also clears the unsaved-changes flag.
    EXPECT_FALSE(set.hasUnsavedChanges());
}

// "Make Bouquet for satellite" in an Enigma 2 set: the Add dialog offers
// the TV and Radio user bouquets, and a new name gives a bouquet of that
// name in each section the satellite's services need, which the saved set
// keeps.
TEST_F(GenerationActions, BouquetForSatelliteAsksAmongTheUserBouquets)
{
    FileSet &set = window->fileSet();
    const QStringList tvBefore = bouquetCaptions(set, Section::Tv);
    const QStringList radioBefore = bouquetCaptions(set, Section::Radio);
    int row = -1;
    // Scans the whole list and keeps the last row whose service is named Bayern 1; row stays -1 if
    // there is none.
    for (int r = 0; r < window->lists().servicesModel()->rowCount(); ++r) {
        if (window->servicesView().serviceAt(r)->name() == QLatin1String("Bayern 1"))
            row = r;
    }
    ASSERT_GE(row, 0);
    selectServiceRows({row});
    window->prepareServicesPopup();

    QStringList listed;
    QString preset;
    // The timer fires from the event loop that trigger() runs while the Add dialog is shown, so
    // the dialog's list and name field can be read and OK clicked from inside it.
    QTimer::singleShot(0, [&] {
        auto *form = window->findChild<FormAdd *>();
        ASSERT_TRUE(form && form->isVisible());
        for (int i = 0; i < form->lbBouquets()->count(); ++i)
            listed.append(form->lbBouquets()->item(i)->text());
        preset = form->eBouquet()->text();
        form->findChild<QPushButton *>(QStringLiteral("bOK"))->click();
    });
    actions().services.bouquetForSatellite->trigger();

    // Expected list: every TV user bouquet tagged with its section, then every Radio one, each in
    // tree order.
    QStringList offered;
    for (const QString &caption : tvBefore)
        offered.append(caption + QStringLiteral(" (TV User Bouquets)"));
    for (const QString &caption : radioBefore)
        offered.append(caption + QStringLiteral(" (Radio User Bouquets)"));
    EXPECT_EQ(listed, offered);
    // The dialog is expected to preset this name, and because OK is clicked unchanged, the same
    // name is used for the new bouquet in both sections.
    const QString name = QStringLiteral("@Astra 1KR/1L/1M/1N (19.2E)");
    EXPECT_EQ(preset, name);
    EXPECT_EQ(bouquetCaptions(set, Section::Tv), tvBefore + QStringList {name});
    EXPECT_EQ(bouquetCaptions(set, Section::Radio), radioBefore + QStringList {name});
    // 7 TV and 3 Radio entries are what the satellite's services split into in the fixture's set.
    EXPECT_EQ(set.tree().section(Section::Tv)->children.last().entries.size(), 7u);
    EXPECT_EQ(set.tree().section(Section::Radio)->children.last().entries.size(), 3u);
    // The bouquet of the chosen service's kind is on show.
    EXPECT_EQ(set.shownBouquet(), set.tree().section(Section::Radio)->children.last().id);
    EXPECT_EQ(window->history().count(), 1);

    // Saving and reopening the directory shows that the new bouquets survive the Enigma 2 save,
    // not just the in-memory tree.
    ASSERT_TRUE(window->saveSet());
    ASSERT_TRUE(window->openDirectory(setDir.path()));
    EXPECT_EQ(bouquetCaptions(window->fileSet(), Section::Tv), tvBefore + QStringList {name});
    EXPECT_EQ(bouquetCaptions(window->fileSet(), Section::Radio), radioBefore + QStringList {name});
    EXPECT_EQ(window->fileSet().tree().section(Section::Radio)->children.last().entries.size(), 3u);
}

// "Clear "New" flag" from the services popup takes the mark from the
// selected services.
TEST_F(GenerationActions, ClearNewFlagActsOnTheSelectedServices)
{
    FileSet &set = window->fileSet();
    ASSERT_GT(window->lists().servicesModel()->rowCount(), 1);
    selectServiceRows({0, 1});
    const QList<ServiceId> selected = window->lists().selectedServices();
    ASSERT_EQ(selected.size(), 2);
    // Marks both services as new so the action has something to clear; the history count of 1
    // checked below holds only if this direct update adds no history entry.
    set.updateServices(selected, [](Service &s) { s.isNew = true; });
    window->prepareServicesPopup();
    ASSERT_TRUE(actions().services.clearNewFlags->isEnabled());
    actions().services.clearNewFlags->trigger();
    // Each selected service is looked up by its id in the set's service list.
    for (const ServiceId id : selected)
        EXPECT_FALSE(set.services().at(set.services().findId(id)).isNew) << id;
    EXPECT_EQ(window->history().count(), 1);
}

} // namespace
