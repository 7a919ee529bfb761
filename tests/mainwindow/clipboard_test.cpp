/*
 * Exercises copy, cut and paste through the one system clipboard. The first tests pair Document
 * fixtures, each a small set with its own EditHistory, and call ClipboardCommands directly: copy
 * from one set, read the ClipItems back through SystemClipboard, paste into the other and undo
 * back to the start. The window tests press the shortcut keys in a test::WindowTest window and
 * check the lists, the enabled state of the paste items, the messages recorded by the scripted ui,
 * undo, and a save followed by reopening.
 */
#include "edit/clipblock.h"
#include "edit/clipboardcommands.h"
#include "edit/edithistory.h"
#include "edit/systemclipboard.h"
#include "mainwindow/bouquettreemodel.h"
#include "mainwindow/deleteactions.h"
#include "mainwindow/detailsmodel.h"
#include "mainwindow/formmain.h"
#include "mainwindow/mainactions.h"
#include "mainwindow/mainlists.h"
#include "mainwindow/serviceslistview.h"
#include "mainwindow/servicesmodel.h"
#include "mainwindow/windowtest.h"
#include "support/bouquetnumber.h"
#include "support/serviceids.h"
#include "support/smallbouquetset.h"
#include "views/servicecolumn.h"
#include "views/servicesview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::BouquetNumber;
using Kind = ScriptedUi::Kind;

namespace {

// Bouquet number 0 of the TV section, the one each Document shows.
constexpr BouquetNumber Favourites {Section::Tv, 0};

// One open document of its own, as a second running copy of the program
// would have: the small set with its history, Favourites on show.
struct Document : test::SmallBouquetSet
{
    EditHistory &history = *new EditHistory(set);

    // Refills the tables, shows Favourites and marks the set as Loaded, so each Document starts
    // like an opened set.
    Document()
    {
        set.tablesRefilled();
        set.showBouquet(Favourites.in(set));
        set.setState(FileSet::State::Loaded);
    }

    [[nodiscard]] const Service &service(ServiceId id) const { return set.services().at(set.services().findId(id)); }
    [[nodiscard]] const Service *serviceWithKey(const ServiceKey &key) const
    {
        // findKey gives a negative row when no service has the key; that case returns nullptr,
        // which the tests assert against.
        const int row = set.services().findKey(key);
        return row >= 0 ? &set.services().at(row) : nullptr;
    }
};

// Compares a pasted service with its source field by field; the id is left out and checked on its
// own by the caller.
void expectSameService(const Service &a, const Service &b)
{
    EXPECT_EQ(a.key(), b.key());
    EXPECT_EQ(a.rawName(), b.rawName());
    EXPECT_EQ(a.package(), b.package());
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.frequency, b.frequency);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.delivery, b.delivery);
    EXPECT_EQ(a.name(), b.name());
}

} // namespace

// Two documents in one process share the one clipboard, as two running
// copies of the program share the system's.
TEST(ClipboardBetweenSets, WhatOneCopiesTheOtherPastesWhole)
{
    Document from;
    from.addService(20, "Sat.1", 192, 's');
    from.addService(21, "ProSieben", 192, 's');
    // Service 21 gets an extra flag bit and a package, so the pasted copy must carry both in the
    // full clipboard data.
    from.set.updateService(21_id, [](Service &s) {
        // A flag bit the fixed block cannot carry.
        s.flags = 0x40 | 0x100;
        s.setPackage("ProSiebenSat.1");
    });
    from.addEntry(Section::Tv, 0, 21, "ProSieben", EntryKind::Service);
    BouquetEntry stream;
    stream.kind = EntryKind::Stream;
    stream.name = QStringLiteral("Radio Paradise");
    stream.setDescription("Radio Paradise");
    stream.setKeptText("4097:0:2:0:0:0:0:0:0:0:http%3a//stream.example/rp.mp3:Radio Paradise");
    // Index -1 puts the stream after the existing entries, which makes it the last of the seven
    // rows checked below.
    from.set.insertEntries(Favourites.in(from.set), -1, {stream});
    Document into;
    const int servicesBefore = into.set.services().size();

    // Clearing first makes holdsItems false, so the true after the copy comes from copyServices.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(SystemClipboard::holdsItems());
    ASSERT_TRUE(ClipboardCommands::copyServices(from.context, from.set, {20_id, 21_id}));
    EXPECT_TRUE(SystemClipboard::holdsItems());
    std::optional<std::vector<ClipItem>> items = SystemClipboard::items();
    ASSERT_TRUE(items);
    // Both services are pasted; each is found again in the target by key, must match its source in
    // every compared field and must have an id above 4_id.
    ASSERT_EQ(ClipboardCommands::pasteServices(into.context, into.history, *items).size(), 2);
    for (const ServiceId id : {20_id, 21_id}) {
        const Service *pasted = into.serviceWithKey(from.service(id).key());
        ASSERT_TRUE(pasted) << id;
        expectSameService(*pasted, from.service(id));
        EXPECT_GT(pasted->id, 4_id);
    }

    // arte under its own name, the marker, ProSieben (now in both sets) and the stream.
    const std::vector<BouquetEntry> &source = from.set.shownEntries();
    // Of the seven shown entries, indexes 1, 2, 5 and 6 are the four named in the comment above,
    // in that order.
    ASSERT_EQ(source.size(), 7U);
    ASSERT_TRUE(ClipboardCommands::copyEntries(
        from.context, from.set, {source[1].id, source[2].id, source[5].id, source[6].id}));
    items = SystemClipboard::items();
    ASSERT_TRUE(items);
    const size_t rowsBefore = into.set.shownEntries().size();
    // One Yes is queued for the question about arte; with arte skipped, three of the four items
    // are pasted and appended at -1.
    into.ui.queueAnswer(Ui::Answer::Yes);
    // arte is in the bouquet already: asked about and skipped.
    ASSERT_EQ(ClipboardCommands::pasteEntries(into.context, into.history, *items, -1).size(), 3U);
    const std::vector<BouquetEntry> &pasted = into.set.shownEntries();
    ASSERT_EQ(pasted.size(), rowsBefore + 3);
    for (size_t i = 0; i < 3; ++i) {
        const BouquetEntry &a = pasted[rowsBefore + i];
        // Pasted row i matches source[2] for i = 0 (the marker), then source[5] and source[6]
        // (ProSieben and the stream), since arte at source[1] was skipped.
        const BouquetEntry &b = source[i == 0 ? 2 : i + 4];
        SCOPED_TRACE(b.name.toStdString());
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.description(), b.description());
        EXPECT_EQ(a.keptText(), b.keptText());
        EXPECT_EQ(a.serviceKey(), b.serviceKey());
    }
    // The pasted ProSieben entry points at the service pasted in the first step, found in the
    // target set by key.
    EXPECT_EQ(pasted[rowsBefore + 1].serviceId, into.serviceWithKey(from.service(21_id).key())->id);

    // A copy of the program that knows only the fixed block gets what the
    // block carries: the stream stays behind, the flag bit above bit 6 too.
    const QByteArray block = QGuiApplication::clipboard()->mimeData()->data(ClipBlock::mimeType());
    auto *older = new QMimeData;
    older->setData(ClipBlock::mimeType(), block);
    QGuiApplication::clipboard()->setMimeData(older);
    ASSERT_TRUE(SystemClipboard::holdsItems());
    items = SystemClipboard::items();
    ASSERT_TRUE(items);
    // The block yields three of the four copied items, without the stream, and ProSieben's flags
    // read back as 0x40 with 0x100 lost.
    ASSERT_EQ(items->size(), 3U);
    EXPECT_EQ((*items)[2].service->flags, 0x40);

    // Undoing every step, both pastes included, must restore the service count and the rows and
    // leave no unsaved changes.
    while (into.history.canUndo())
        into.history.undo();
    EXPECT_EQ(into.set.services().size(), servicesBefore);
    EXPECT_EQ(into.set.shownEntries().size(), rowsBefore);
    EXPECT_FALSE(into.set.hasUnsavedChanges());
}

TEST(ClipboardBetweenSets, ACutIsOneStepThatAsksButDoesNotReport)
{
    // One queued Yes answers the single confirmation; the cut is one history step, shows no
    // Information message and leaves both services on the clipboard.
    Document d;
    const int services = d.set.services().size();
    const size_t rows = d.set.shownEntries().size();
    d.ui.queueAnswer(Ui::Answer::Yes);
    EXPECT_EQ(ClipboardCommands::cutServices(d.context, d.history, {1_id, 2_id}, true), 2);
    EXPECT_EQ(d.ui.texts(Kind::Confirm),
        QStringList {QStringLiteral("Are you sure you want to delete 2 services from all lists?")});
    EXPECT_EQ(d.ui.count(Kind::Information), 0);
    ASSERT_EQ(d.history.count(), 1);
    EXPECT_EQ(d.history.text(0), QStringLiteral("Cut 2 service(s)"));
    EXPECT_EQ(d.set.services().size(), services - 2);
    EXPECT_EQ(SystemClipboard::items()->size(), 2U);

    // Declined, the copy stays on the clipboard and nothing goes.
    d.ui.clear();
    d.ui.queueAnswer(Ui::Answer::No);
    // With No, cutEntries returns 0 and adds no step, yet the clipboard now holds the one copied
    // entry.
    EXPECT_EQ(ClipboardCommands::cutEntries(d.context, d.history, {d.set.shownEntries().front().id}), 0);
    EXPECT_EQ(d.history.count(), 1);
    EXPECT_EQ(SystemClipboard::items()->size(), 1U);

    d.ui.queueAnswer(Ui::Answer::Yes);
    // With Yes the entry is cut as the second step; two undos then restore both services and the
    // row and leave nothing unsaved.
    EXPECT_EQ(ClipboardCommands::cutEntries(d.context, d.history, {d.set.shownEntries().front().id}), 1);
    EXPECT_EQ(d.history.text(1), QStringLiteral("Cut 1 entries"));
    EXPECT_EQ(d.ui.count(Kind::Information), 0);
    d.history.undo();
    d.history.undo();
    EXPECT_EQ(d.set.services().size(), services);
    EXPECT_EQ(d.set.shownEntries().size(), rows);
    EXPECT_FALSE(d.set.hasUnsavedChanges());
}

namespace {

using ClipboardWindowTest = test::WindowTest;

} // namespace

TEST_F(ClipboardWindowTest, CopyInTheServicesListPasteInTheDetailsListUndo)
{
    // Picks the first service the shown bouquet does not hold yet, so pasting it adds a new row to
    // the details list.
    FileSet &set = window->fileSet();
    const BouquetNode &bouquet = set.tree().section(Section::Tv)->children.first();
    showFirstTvBouquet();
    ASSERT_TRUE(set.shownBouquet());
    const QSet<ServiceKey> present = set.serviceKeys(*set.shownBouquet());
    const Service *chosen = nullptr;
    for (const Service &service : set.services()) {
        if (!present.contains(service.key())) {
            chosen = &service;
            break;
        }
    }
    ASSERT_TRUE(chosen);
    const QString name = chosen->name();
    const int serviceRow = window->servicesView().rowOfService(chosen->id);
    ASSERT_GE(serviceRow, 0);

    // With the clipboard cleared, the details paste item starts disabled.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(actions().details.paste->isEnabled());

    selectServiceRows({serviceRow});
    // Ctrl+C copies the selected service; copying leaves the set unchanged.
    QTest::keyClick(window->lists().servicesList(), Qt::Key_C, Qt::ControlModifier);
    // The paste items follow the clipboard without a popup opening.
    EXPECT_TRUE(actions().details.paste->isEnabled());
    EXPECT_TRUE(actions().services.paste->isEnabled());
    EXPECT_FALSE(window->fileSet().hasUnsavedChanges());

    const QStringList before = details();
    ASSERT_GE(before.size(), 2);
    // With details row 1 selected, Ctrl+V inserts the service at row 1, selects it alone and
    // reports one service added to the bouquet.
    selectDetailsRow(1);
    QTest::keyClick(window->lists().detailsList(), Qt::Key_V, Qt::ControlModifier);
    QStringList after = before;
    after.insert(1, name);
    EXPECT_EQ(details(), after);
    const QModelIndexList selected = window->lists().detailsList()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 1);
    EXPECT_EQ(ui.texts(Kind::Information),
        QStringList {QStringLiteral("1 Services added to Bouquet %1").arg(bouquet.caption)});
    EXPECT_TRUE(set.hasUnsavedChanges());

    // Ctrl+Z on the window undoes the paste and the set is back to no unsaved changes.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(details(), before);
    EXPECT_FALSE(set.hasUnsavedChanges());

    // Clearing the clipboard again disables the paste item without any popup.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(actions().details.paste->isEnabled());
}

// Services pasted from a set that knows a satellite this one does not show
// that satellite as the saved set opened again does, by its position
// ("23,5"): in the list, the satellite filter and the Delete Satellite submenu.
TEST_F(ClipboardWindowTest, PastedServicesOfAnUnknownSatelliteShowItsPosition)
{
    // The source Document holds two services at position 235, the satellite the window's set does
    // not know.
    Document from;
    from.addService(30, "Eins", 235, 's');
    from.addService(31, "Zwei", 235, 's');
    ASSERT_TRUE(ClipboardCommands::copyServices(from.context, from.set, {30_id, 31_id}));
    // Collects three views of the satellites: the Satellite column of the row named Eins, the
    // filter combo items after item 0, and the Delete Satellite submenu as fillSatelliteMenu
    // builds it. The combo popup is opened and closed before its items are read.
    const auto shown = [this] {
        QStringList texts;
        for (int row = 0; row < window->lists().servicesModel()->rowCount(); ++row) {
            const QModelIndex index = window->lists().servicesModel()->index(row, 0);
            if (index.data().toString() == QLatin1String("Eins"))
                texts.append(index.siblingAtColumn(static_cast<int>(ServiceColumn::Satellite)).data().toString());
        }
        window->cbSatName()->showPopup();
        window->cbSatName()->hidePopup();
        for (int item = 1; item < window->cbSatName()->count(); ++item)
            texts.append(QStringLiteral("filter ") + window->cbSatName()->itemText(item));
        window->deleteActions().fillSatelliteMenu();
        for (const QAction *item : actions().services.deleteSatellite->menu<QMenu *>()->actions())
            texts.append(QStringLiteral("delete ") + item->text());
        return texts;
    };

    selectServiceRows({0});
    QTest::keyClick(window->lists().servicesList(), Qt::Key_V, Qt::ControlModifier);
    // Ctrl+V in the services list pastes both copied services, giving 32 in the set.
    ASSERT_EQ(window->fileSet().services().size(), 32);
    const QStringList pasted = shown();
    EXPECT_TRUE(pasted.contains(QStringLiteral("23,5"))) << pasted.join(u'|').toStdString();
    EXPECT_TRUE(pasted.contains(QStringLiteral("filter 23,5")));
    EXPECT_TRUE(pasted.contains(QStringLiteral("delete 23,5")));

    // After saving and opening the saved directory again, all three views must read exactly as
    // right after the paste.
    ASSERT_TRUE(window->saveSet());
    ASSERT_TRUE(window->openDirectory(setDir.path()));
    EXPECT_EQ(shown(), pasted);
}
