#include "edit/edithistory.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "mainwindow/windowtest.h"
#include "views/servicesview.h"

#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

QStringList providerCaptions(const FileSet &set)
{
    QStringList captions;
    for (const BouquetNode &node : set.tree().section(Section::Provider)->children)
        captions.append(node.caption);
    return captions;
}

using GenerationActions = test::WindowTest;

// "Make Bouquet for each satellite" from the services popup with the list
// filtered to TV: only the listed services go into the new bouquets, the
// first TV bouquet is shown afterwards, and Ctrl+Z takes it all back.
TEST_F(GenerationActions, BouquetPerSatelliteFollowsTheFilterAndUndoesInOneStep)
{
    FileSet &set = window->fileSet();
    const QStringList before = providerCaptions(set);

    window->cbTVRadio()->setCurrentIndex(static_cast<int>(ServiceTypeFilter::Tv));
    ASSERT_GT(window->lists().servicesModel()->rowCount(), 0);
    selectServiceRows({0});
    window->prepareServicesPopup();
    const WindowActions::ServicesPopup &items = actions().services;
    for (const QAction *item : {items.createBouquet, items.bouquetForSatellite, items.bouquetPerSatellite,
             items.bouquetForPackage, items.bouquetPerPackage})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();

    actions().services.bouquetPerSatellite->trigger();
    EXPECT_EQ(window->history().count(), 1);
    EXPECT_TRUE(set.hasUnsavedChanges());
    int made = 0;
    for (const BouquetNode &node : set.tree().section(Section::Provider)->children) {
        if (before.contains(node.caption))
            continue;
        ++made;
        EXPECT_TRUE(node.caption.startsWith(u'@')) << node.caption.toStdString();
        for (const BouquetEntry &entry : node.entries)
            EXPECT_EQ(set.serviceTypeText(entry.serviceType), QStringLiteral("TV")) << entry.name.toStdString();
    }
    EXPECT_GT(made, 0);
    EXPECT_EQ(window->lists().treeModel()->rowCount(window->lists().treeModel()->sectionIndex(Section::Provider)),
        before.size() + made);
    EXPECT_EQ(
        set.shownBouquet(), (BouquetId {Section::Tv, set.tree().section(Section::Tv)->children.first().data.number}));
    EXPECT_EQ(ui.count(ScriptedUi::Kind::Information), 1);

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(providerCaptions(set), before);
    EXPECT_EQ(window->lists().treeModel()->rowCount(window->lists().treeModel()->sectionIndex(Section::Provider)),
        before.size());
    EXPECT_FALSE(set.hasUnsavedChanges());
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
    set.updateServices(selected, [](Service &s) { s.isNew = true; });
    window->prepareServicesPopup();
    ASSERT_TRUE(actions().services.clearNewFlags->isEnabled());
    actions().services.clearNewFlags->trigger();
    for (const ServiceId id : selected)
        EXPECT_FALSE(set.services().at(set.services().findId(id)).isNew) << id;
    EXPECT_EQ(window->history().count(), 1);
}

} // namespace
