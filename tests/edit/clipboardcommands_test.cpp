/*
 * Tests copying, cutting and pasting services and bouquet entries through the clipboard commands.
 * Items are taken from one Document and, in most paste tests, carried through either the fixed
 * block or the program's own archive format before being pasted, so both encodings are exercised.
 * Each paste is one command on the Document's history. expectUndoRedo compares full snapshots to
 * show that undo gives back the exact set, ids included, and that redo repeats the paste.
 * Questions are answered from answers queued on the scripted UI, and the messages and log lines
 * are checked afterwards.
 */
#include "edit/clipboardcommands.h"

#include "edit/clipblock.h"
#include "edit/cliparchive.h"
#include "edit/edithistory.h"
#include "edit/insertservicescommand.h"
#include "support/bouquetnumber.h"
#include "support/serviceids.h"
#include "support/smallbouquetset.h"

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::BouquetNumber;
using Kind = ScriptedUi::Kind;

namespace {

constexpr BouquetNumber Favourites {Section::Tv, 0};
constexpr BouquetNumber Sport {Section::Tv, 1};
constexpr BouquetNumber Ard {Section::Provider, 5};

// The small set, opened, with Favourites on show and a second TV bouquet
// "Sport" that holds ZDF.
struct Document : test::SmallBouquetSet
{
    // history is built on set, which the base class has already constructed.
    EditHistory &history = *new EditHistory(set);

    Document()
    {
        set.appendLoadedBouquet(
            Section::Tv, {QStringLiteral("Sport"), {QStringLiteral("userbouquet.sport.tv"), 1, false}});
        // Sport gets one ZDF entry, so it is not empty when each test starts.
        addEntry(Section::Tv, 1, 4, "ZDF", EntryKind::Service);
        set.tablesRefilled();
        set.showBouquet(Favourites.in(set));
        // The state is set last, so the whole setup counts as the saved baseline and
        // hasUnsavedChanges starts out false.
        set.setState(FileSet::State::Loaded);
    }

    // Every service and every entry with its ids, and the bouquet on show.
    [[nodiscard]] QStringList snapshot() const
    {
        // Every field a paste might alter goes into a line. Two equal snapshots therefore mean
        // that the services, the shown bouquet, the tree and the entry ids all match.
        QStringList lines;
        for (const Service &s : set.services())
            lines.append(QStringLiteral("service %1 %2 %3 %4 %5 %6")
                             .arg(s.id.value())
                             .arg(s.sid)
                             .arg(QString::fromUtf8(s.rawName()))
                             .arg(s.flags)
                             .arg(s.isNew)
                             .arg(set.serviceTypeText(s.type)));
        const std::optional<BouquetId> shown = set.shownBouquet();
        lines.append(shown
                ? QStringLiteral("shown %1 %2").arg(sectionLetter(shown->section)).arg(set.bouquet(*shown)->data.number)
                : QStringLiteral("shown none"));
        for (const BouquetSection &section : set.tree().sections()) {
            for (const BouquetNode &node : section.children) {
                lines.append(QStringLiteral("%1 %2 %3")
                                 .arg(QLatin1Char(sectionLetter(section.section)))
                                 .arg(node.caption)
                                 .arg(node.data.number));
                for (const BouquetEntry &e : node.entries)
                    lines.append(QStringLiteral("  #%1 %2 %3|%4 %5 %6 %7")
                                     .arg(e.id.value)
                                     .arg(QLatin1Char(kindLetter(e.kind)))
                                     .arg(e.name, QString::fromUtf8(e.description()))
                                     .arg(e.sid)
                                     .arg(e.serviceId.value())
                                     .arg(node.data.number));
            }
        }
        return lines;
    }

    // Turns row positions in a bouquet into the entry ids that the clipboard commands take.
    [[nodiscard]] std::vector<EntryId> rows(BouquetId bouquet, const std::vector<int> &positions) const
    {
        std::vector<EntryId> ids;
        for (const int position : positions)
            ids.push_back(set.bouquet(bouquet)->entries.at(static_cast<size_t>(position)).id);
        return ids;
    }

    // One command was pushed, named `text`; undoing it gives `before` back
    // exactly (the set unchanged again), redoing it the state after it.
    void expectUndoRedo(const QStringList &before, const QString &text) const
    {
        // A failing ASSERT here returns only from this helper; the calling test carries on.
        ASSERT_EQ(history.count(), 1);
        EXPECT_EQ(history.text(0), text);
        EXPECT_TRUE(set.hasUnsavedChanges());
        const QStringList after = snapshot();
        history.undo();
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(set.hasUnsavedChanges());
        history.redo();
        EXPECT_EQ(snapshot(), after);
    }
};

// The items as another copy of the program reads them: through the fixed
// block, or through the program's own format.
std::vector<ClipItem> carried(const std::vector<ClipItem> &items, bool block)
{
    // Both paths end in a plain vector, so each test runs the same checks for either format.
    return block ? ClipBlock::decode(ClipBlock::encode(items)) : *ClipArchive::decode(ClipArchive::encode(items));
}

} // namespace

TEST(InsertServicesCommand, AddsTheServicesWithTheirIdsAndTakesThemOutAgain)
{
    Document d;
    Service s = d.set.services().at(0);
    s.id = 40_id;
    s.sid = 40;
    // ids() names the service before the command runs. Pushing the command runs it, as the next
    // check finds the service at once.
    auto *command = new InsertServicesCommand(d.set, {s});
    EXPECT_EQ(command->ids(), QList<ServiceId> {40_id});
    d.history.push(command);
    EXPECT_GE(d.set.services().findId(40_id), 0);
    d.history.undo();
    EXPECT_LT(d.set.services().findId(40_id), 0);
    d.history.redo();
    EXPECT_EQ(d.set.services().at(d.set.services().findId(40_id)).sid, 40);
}

TEST(PasteServices, IntoAnotherSetTheyGetNewNumbersAndLoseTheNewMark)
{
    // Each round builds fresh Documents, so the two formats never see each other's changes.
    for (const bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "own format");
        Document from;
        from.addService(20, "Sat.1", 192, 's');
        from.addService(21, "ProSieben", 192, 's');
        from.set.updateService(20_id, [](Service &s) {
            s.isNew = true;
            s.flags = 0x40;
        });
        // servicesItems gives no value when the copy fails, hence the ASSERT before the items are
        // dereferenced.
        const std::optional<std::vector<ClipItem>> items
            = ClipboardCommands::servicesItems(from.context, from.set, {20_id, 21_id});
        ASSERT_TRUE(items);

        Document into;
        const QStringList before = into.snapshot();
        EXPECT_EQ(ClipboardCommands::pasteServices(into.context, into.history, carried(*items, block)),
            (QList<ServiceId> {5_id, 6_id}));
        const Service &sat1 = into.set.services().at(into.set.services().findId(5_id));
        EXPECT_EQ(sat1.rawName(), "Sat.1");
        EXPECT_EQ(sat1.sid, 20);
        // The flags travel with the service, but the new mark set in the source is cleared.
        EXPECT_EQ(sat1.flags, 0x40);
        EXPECT_FALSE(sat1.isNew);
        EXPECT_EQ(into.set.serviceTypeText(sat1.type), QStringLiteral("TV"));
        EXPECT_EQ(into.set.services().at(into.set.services().findId(6_id)).rawName(), "ProSieben");
        EXPECT_TRUE(into.logContains(QStringLiteral("Service Sat.1 added to services list Favourites")));
        EXPECT_TRUE(into.ui.messages().empty());
        into.expectUndoRedo(before, QStringLiteral("Paste 2 service(s)"));
    }
}

TEST(PasteServices, ExistingServicesAreErrorsUntilYesToAllAndOnlyPlainEntriesCount)
{
    Document d;
    // The bouquet's entries: a service, a renamed one, a marker, one without
    // its service, and another service.
    std::optional<std::vector<ClipItem>> items
        = ClipboardCommands::entriesItems(d.context, d.set, d.rows(Favourites.in(d.set), {0, 1, 2, 4}));
    ASSERT_TRUE(items);
    d.ui.queueAnswer(Ui::Answer::Yes);
    d.ui.queueAnswer(Ui::Answer::Yes);
    // Only rows 0 and 4, the plain service entries, raise the question; the renamed entry and the
    // marker do not. Each queued Yes lets the paste go on, yet nothing is added and no edit is
    // pushed.
    EXPECT_TRUE(ClipboardCommands::pasteServices(d.context, d.history, *items).isEmpty());
    EXPECT_EQ(d.ui.texts(Kind::ErrorYesToAll),
        (QStringList {QStringLiteral("Service Das Erste already exists!\r\rSelect \"Yes to all\" to skip this warning "
                                     "during the remainder of this operation"),
            QStringLiteral(
                "Service Kabel eins already exists!\r\rSelect \"Yes to all\" to skip this warning during the "
                "remainder of this operation")}));
    EXPECT_EQ(d.history.count(), 0);
    EXPECT_FALSE(d.set.hasUnsavedChanges());

    d.ui.clear();
    items = ClipboardCommands::servicesItems(d.context, d.set, {1_id, 2_id, 3_id, 4_id});
    d.ui.queueAnswer(Ui::Answer::YesToAll);
    // Yes to all on the first question silences the rest, so four existing services raise a single
    // message.
    EXPECT_TRUE(ClipboardCommands::pasteServices(d.context, d.history, *items).isEmpty());
    EXPECT_EQ(d.ui.count(Kind::ErrorYesToAll), 1);
}

TEST(PasteEntries, AMarkerAndARenamedEntryGoBeforeTheSelectedRow)
{
    for (const bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "own format");
        Document d;
        const std::optional<std::vector<ClipItem>> items
            = ClipboardCommands::entriesItems(d.context, d.set, d.rows(Favourites.in(d.set), {1, 2}));
        ASSERT_TRUE(items);
        d.set.showBouquet(Sport.in(d.set));
        const QStringList before = d.snapshot();
        // Pasting at row 0 puts both entries before ZDF, Sport's only entry.
        EXPECT_EQ(ClipboardCommands::pasteEntries(d.context, d.history, carried(*items, block), 0).size(), 2U);

        EXPECT_EQ(
            d.captions(), (QStringList {QStringLiteral("my arte"), QStringLiteral("News"), QStringLiteral("ZDF")}));
        // The renamed entry keeps its own name; the service's is its description.
        const BouquetEntry &renamed = d.set.shownEntries()[0];
        EXPECT_EQ(renamed.name, QStringLiteral("arte"));
        EXPECT_EQ(renamed.serviceId, 2_id);
        EXPECT_EQ(renamed.kind, EntryKind::RenamedService);
        EXPECT_EQ(d.set.shownEntries()[1].kind, EntryKind::Marker);
        // The service the renamed entry stands for is already in the set, so the paste adds no
        // service.
        EXPECT_EQ(d.set.services().size(), 4);
        // The marker is not counted.
        EXPECT_EQ(d.ui.texts(Kind::Information), QStringList {QStringLiteral("1 Services added to Bouquet Sport")});
        EXPECT_TRUE(d.logContains(QStringLiteral("Service arte added to User Bouquet Sport")));
        EXPECT_TRUE(d.logContains(QStringLiteral("Service News added to User Bouquet Sport")));
        // The information message counts one added service, while the log names both entries, the
        // marker included.
        d.expectUndoRedo(before, QStringLiteral("Paste 2 entries"));
    }
}

TEST(PasteEntries, AServiceTheSetLacksIsAddedWithItsEntry)
{
    for (const bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "own format");
        Document from;
        from.addService(20, "Sat.1", 192, 's');
        from.set.updateService(20_id, [](Service &s) { s.isNew = true; });
        from.addEntry(Section::Tv, 1, 20, "Sat.1", EntryKind::Service);
        from.set.showBouquet(Sport.in(from.set));
        const std::optional<std::vector<ClipItem>> items
            = ClipboardCommands::entriesItems(from.context, from.set, from.rows(Sport.in(from.set), {1}));
        ASSERT_TRUE(items);

        Document into;
        const QStringList before = into.snapshot();
        const std::vector<EntryId> added
            = ClipboardCommands::pasteEntries(into.context, into.history, carried(*items, block), -1);
        ASSERT_EQ(added.size(), 1U);
        const BouquetEntry &entry = into.set.shownEntries().back();
        EXPECT_EQ(entry.id, added.front());
        // Sat.1 is not in the fresh set, so it is added under the next free id, 5, and the entry
        // points at it. The one paste command undoes both.
        EXPECT_EQ(entry.serviceId, 5_id);
        EXPECT_EQ(entry.name, QStringLiteral("Sat.1"));
        const Service &service = into.set.services().at(into.set.services().findId(5_id));
        EXPECT_EQ(service.sid, 20);
        EXPECT_FALSE(service.isNew);
        // The service comes without a log line of its own.
        EXPECT_FALSE(into.logContains(QStringLiteral("Service Sat.1 added to services list")));
        EXPECT_TRUE(into.logContains(QStringLiteral("Service Sat.1 added to User Bouquet Favourites")));
        into.expectUndoRedo(before, QStringLiteral("Paste 1 entries"));
    }
}

TEST(PasteEntries, AnEntryWithoutItsServiceStandsForTheServiceOfASetThatHasIt)
{
    Document d;
    ClipItem item;
    item.entry = BouquetEntry::forService(d.set.services().at(d.set.services().findId(4_id)));
    item.entry.kind = EntryKind::MissingService;
    item.entry.serviceId = 0_id;
    // The item has no service id, but its fields come from service 4, which this set has. After
    // the paste it is tied to that service and shows the description, as a renamed entry.
    item.entry.setDescription("Zweites");
    const QStringList before = d.snapshot();
    ClipboardCommands::pasteEntries(d.context, d.history, {item}, 0);
    EXPECT_EQ(d.set.shownEntries()[0].kind, EntryKind::RenamedService);
    EXPECT_EQ(d.set.shownEntries()[0].serviceId, 4_id);
    EXPECT_EQ(d.captions().first(), QStringLiteral("Zweites"));
    d.expectUndoRedo(before, QStringLiteral("Paste 1 entries"));
}

TEST(PasteEntries, DuplicatesAreAskedAboutAndSkipped)
{
    Document d;
    const std::optional<std::vector<ClipItem>> items = ClipboardCommands::servicesItems(d.context, d.set, {1_id, 4_id});
    ASSERT_TRUE(items);
    // Das Erste is already in Favourites and is skipped, so only ZDF is added, at row 0.
    d.ui.queueAnswer(Ui::Answer::No);
    const QStringList before = d.snapshot();
    EXPECT_EQ(ClipboardCommands::pasteEntries(d.context, d.history, *items, 0).size(), 1U);
    EXPECT_EQ(d.ui.texts(Kind::Confirm),
        QStringList {
            QStringLiteral("Service Das Erste already exists in bouquet Favourites\r\rSkip this warning for the "
                           "remainder of this action?")});
    EXPECT_EQ(d.captions().first(), QStringLiteral("ZDF"));
    EXPECT_EQ(d.ui.texts(Kind::Information), QStringList {QStringLiteral("1 Services added to Bouquet Favourites")});
    d.expectUndoRedo(before, QStringLiteral("Paste 1 entries"));
}

TEST(PasteEntries, AProviderBouquetTakesPlainServiceEntriesOnly)
{
    Document d;
    // Provider bouquets with entries are an Enigma 1 set's.
    d.set.setVersion(2);
    std::optional<std::vector<ClipItem>> items
        = ClipboardCommands::entriesItems(d.context, d.set, d.rows(Favourites.in(d.set), {1, 2, 4}));
    ASSERT_TRUE(items);
    d.set.showBouquet(Ard.in(d.set));
    const QStringList before = d.snapshot();
    // Of the renamed entry, the marker and Kabel eins, only Kabel eins is a plain service entry.
    // It is appended as the bouquet's fourth entry.
    ClipboardCommands::pasteEntries(d.context, d.history, *items, -1);
    const std::vector<BouquetEntry> &entries = d.set.shownEntries();
    ASSERT_EQ(entries.size(), 4U);
    EXPECT_EQ(entries.back().name, QStringLiteral("Kabel eins"));
    EXPECT_EQ(entries.back().kind, EntryKind::Service);
    // Edited, the bouquet as the receiver scanned it takes a number of the program's.
    ASSERT_TRUE(d.set.shownBouquet());
    EXPECT_LT(d.set.bouquet(*d.set.shownBouquet())->data.number, 0);
    d.expectUndoRedo(before, QStringLiteral("Paste 1 entries"));
}

TEST(CopyEntries, AServiceEntryWhoseServiceIsGoneStopsTheCopy)
{
    Document d;
    // Row 3's service is gone, so the whole copy fails with one error, shown and logged, and no
    // items are returned even for row 0.
    EXPECT_FALSE(ClipboardCommands::entriesItems(d.context, d.set, d.rows(Favourites.in(d.set), {0, 3})));
    const QString text = QStringLiteral("Error processing Cut action for Gone: service not found in Servicetable");
    EXPECT_EQ(d.ui.texts(Kind::Error), QStringList {text});
    EXPECT_TRUE(d.logLines().contains(QStringLiteral("Error ") + text));
    // copyEntries also refuses when that row is all it is given.
    EXPECT_FALSE(ClipboardCommands::copyEntries(d.context, d.set, d.rows(Favourites.in(d.set), {3})));
}

TEST(Cut, WithoutAClipboardNothingIsDeleted)
{
    // The tests of this folder run without a window system, so without a clipboard.
    Document d;
    const QStringList before = d.snapshot();
    EXPECT_EQ(ClipboardCommands::cutServices(d.context, d.history, {1_id, 2_id}, true), 0);
    EXPECT_EQ(ClipboardCommands::cutEntries(d.context, d.history, d.rows(Favourites.in(d.set), {0})), 0);
    EXPECT_EQ(d.ui.texts(Kind::Error),
        (QStringList {
            QStringLiteral("Error copying data to clipboard"), QStringLiteral("Error copying data to clipboard")}));
    // The clipboard failure comes before any confirmation, so no question is asked and no edit is
    // pushed.
    EXPECT_EQ(d.ui.count(Kind::Confirm), 0);
    EXPECT_EQ(d.snapshot(), before);
    EXPECT_EQ(d.history.count(), 0);
}
