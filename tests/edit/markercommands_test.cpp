/*
 * Tests how markers are inserted, edited and placed automatically, and how entries are renamed and
 * their names formatted, in a small bouquet set. Most tests build a Shown fixture, queue answers
 * on its scripted ui, run one command and then check the shown rows. They also check that the
 * command left one history step. entriesText records every field of a bouquet's entries.
 * expectExactUndo compares that record before and after a single undo and redo. The last two tests
 * save a loaded demo set to a temporary directory and load it again, to show that markers and own
 * names are written back the way they are read.
 */
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/settings.h"
#include "edit/edithistory.h"
#include "edit/entryrenaming.h"
#include "edit/insertentriesatcommand.h"
#include "edit/markercommands.h"
#include "formats/filesetloader.h"
#include "formats/filesetsaver.h"
#include "support/bouquetnumber.h"
#include "support/serviceids.h"
#include "support/smallbouquetset.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::BouquetNumber;
using kestrow::test::SmallBouquetSet;
using Kind = ScriptedUi::Kind;

namespace {

// The first TV user bouquet, which the tests edit and show.
constexpr BouquetNumber Favourites {Section::Tv, 0};
// Bouquet number 5 of the provider section, a scanned bouquet: marker and rename commands leave it
// alone.
constexpr BouquetNumber Scanned {Section::Provider, 5};

// Every field of a bouquet's entries, ids included, to tell an exact undo.
QStringList entriesText(const FileSet &set, BouquetId bouquet)
{
    QStringList lines;
    for (const BouquetEntry &e : set.bouquet(bouquet)->entries) {
        // Qt fills %10 to %12 as two-digit placeholders. The bouquet's own number is part of every
        // line, so an undo that left the bouquet under another number would not match.
        lines.append(QStringLiteral("%1 %2 %3 %4:%5:%6:%7:%8 %9 %10 %11 %12")
                         .arg(e.id.value)
                         .arg(kindLetter(e.kind))
                         .arg(e.name)
                         .arg(e.sid)
                         .arg(e.dvbNamespace)
                         .arg(e.tsid)
                         .arg(e.onid)
                         .arg(e.serviceType)
                         .arg(set.bouquet(bouquet)->data.number)
                         .arg(QString::fromUtf8(e.description()))
                         .arg(e.serviceId.value())
                         .arg(e.emptyDescriptionLine));
    }
    return lines;
}

// The small set with Favourites on show and a history.
struct Shown : SmallBouquetSet
{
    // The history is tied to this set; every command the tests run pushes its step here.
    EditHistory &history = *new EditHistory(set);

    // Showing Favourites from the start makes shownEntries and idAt refer to it unless a test
    // shows another bouquet.
    Shown() { set.showBouquet(Favourites.in(set)); }

    // The row is not checked: it must lie inside the shown entries.
    [[nodiscard]] EntryId idAt(int row) const { return set.shownEntries()[static_cast<size_t>(row)].id; }

    // Undo gives the bouquet back exactly, redo the edited one.
    void expectExactUndo(const QStringList &before)
    {
        // Taken before undoing, so that redo can be compared against the edited state. before must
        // be the state one history step back.
        const QStringList after = entriesText(set, Favourites.in(set));
        history.undo();
        EXPECT_EQ(entriesText(set, Favourites.in(set)), before);
        history.redo();
        EXPECT_EQ(entriesText(set, Favourites.in(set)), after);
    }
};

// Drives the command directly, without history or ui, on the bare small set.
TEST(InsertEntriesAtCommand, EntriesLandAtTheirPositionsAndKeepTheirIdsThroughUndo)
{
    SmallBouquetSet t;
    const QStringList before = entriesText(t.set, Favourites.in(t.set));
    BouquetEntry a;
    a.kind = EntryKind::Marker;
    a.name = QStringLiteral("A");
    BouquetEntry b = a;
    b.name = QStringLiteral("B");
    QList<QList<int>> inserted;
    QObject::connect(
        &t.set, &FileSet::entriesInserted, [&](BouquetId, const QList<int> &rows) { inserted.append(rows); });
    // Positions after the insert: first, and the very end (past the five entries there are now).
    InsertEntriesAtCommand command(t.set, Favourites.in(t.set), {{0, a}, {6, b}});
    command.redo();
    // Both rows come in one signal, as positions in the finished list.
    ASSERT_EQ(inserted, (QList<QList<int>> {{0, 6}}));
    // Showing the bouquet again refreshes the shown rows and captions after the direct change.
    t.set.showBouquet(Favourites.in(t.set));
    EXPECT_EQ(t.captions(),
        (QStringList {QStringLiteral("A"), QStringLiteral("Das Erste"), QStringLiteral("my arte"),
            QStringLiteral("News"), QStringLiteral("Gone"), QStringLiteral("Kabel eins"), QStringLiteral("B")}));
    // The command gives the new entries their ids: two distinct values, neither of them 0.
    const std::vector<EntryId> ids = command.ids();
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[0].value, 0U);
    command.undo();
    EXPECT_EQ(entriesText(t.set, Favourites.in(t.set)), before);
    command.redo();
    // Redo puts back the same ids, so later steps that refer to these entries still find them.
    EXPECT_EQ(command.ids(), ids);
    EXPECT_EQ(t.set.entryPosition(Favourites.in(t.set), ids[1]), 6);
}

TEST(MarkerCommands, InsertMarkerBeforeTheEntryWithTheTrimmedText)
{
    Shown t;
    const QStringList before = entriesText(t.set, Favourites.in(t.set));
    t.ui.queueInput(QStringLiteral("  Sport\t "));
    // The marker goes before the entry at row 3. It takes row 3, and that entry moves to row 4.
    const std::optional<EntryId> made = MarkerCommands::insertMarker(t.context, t.history, t.idAt(3));
    ASSERT_TRUE(made);
    // The ui records the prompt as its title and its label joined by a newline.
    EXPECT_EQ(t.ui.texts(Kind::InputText), QStringList {QStringLiteral("Marker\nMarker Text")});
    EXPECT_EQ(t.set.entryPosition(Favourites.in(t.set), *made), 3);
    const BouquetEntry &marker = t.set.shownEntries()[3];
    EXPECT_EQ(marker.kind, EntryKind::Marker);
    EXPECT_EQ(marker.name, QStringLiteral("Sport"));
    // The marker's text is both its name and its description, with leading and trailing blanks and
    // tabs trimmed.
    EXPECT_EQ(marker.description(), QByteArray("Sport"));
    // A marker stands for no service, so its service id is 0.
    EXPECT_EQ(marker.serviceId, 0_id);
    EXPECT_EQ(t.history.count(), 1);
    t.expectExactUndo(before);

    // An empty text makes an empty marker; Cancel makes none.
    t.ui.queueInput(QStringLiteral("   "));
    // Blanks alone trim to an empty text. A marker is still made, and the second history step is
    // added.
    ASSERT_TRUE(MarkerCommands::insertMarker(t.context, t.history, t.idAt(0)));
    EXPECT_EQ(t.set.shownEntries()[0].kind, EntryKind::Marker);
    EXPECT_EQ(t.set.shownEntries()[0].name, QString());
    t.ui.queueInput(std::nullopt);
    // A cancelled prompt (nullopt) returns no id and adds no step, so the count stays at 2.
    EXPECT_FALSE(MarkerCommands::insertMarker(t.context, t.history, t.idAt(0)));
    EXPECT_EQ(t.history.count(), 2);
}

// Row 2 of Favourites ("News") is the marker; row 0 is a service.
TEST(MarkerCommands, EditMarkerChangesOnlyMarkers)
{
    Shown t;
    const QStringList before = entriesText(t.set, Favourites.in(t.set));
    t.ui.queueInput(QStringLiteral(" Films "));
    ASSERT_TRUE(MarkerCommands::editMarker(t.context, t.history, t.idAt(2)));
    EXPECT_EQ(t.set.shownEntries()[2].name, QStringLiteral("Films"));
    EXPECT_EQ(t.set.shownEntries()[2].description(), QByteArray("Films"));
    EXPECT_EQ(t.history.count(), 1);
    t.expectExactUndo(before);

    // The same text again, Cancel, or a row that is no marker: nothing changes.
    t.ui.queueInput(QStringLiteral("Films"));
    // Typing the text the marker already has counts as no change and adds no step.
    EXPECT_FALSE(MarkerCommands::editMarker(t.context, t.history, t.idAt(2)));
    t.ui.queueInput(std::nullopt);
    EXPECT_FALSE(MarkerCommands::editMarker(t.context, t.history, t.idAt(2)));
    // No input is queued here: the service row is refused as it is.
    EXPECT_FALSE(MarkerCommands::editMarker(t.context, t.history, t.idAt(0)));
    EXPECT_EQ(t.history.count(), 1);
}

TEST(MarkerCommands, ProviderBouquetsGetNoMarkers)
{
    Shown t;
    t.set.showBouquet(Scanned.in(t.set));
    const QStringList before = entriesText(t.set, Scanned.in(t.set));
    // Each of the three commands refuses the provider bouquet and returns nothing or 0, without a
    // step.
    EXPECT_FALSE(MarkerCommands::insertMarker(t.context, t.history, t.set.shownEntries()[0].id));
    EXPECT_EQ(MarkerCommands::insertAtSatelliteChanges(t.context, t.history), 0);
    EXPECT_EQ(MarkerCommands::insertAtPackageChanges(t.context, t.history), 0);
    EXPECT_EQ(entriesText(t.set, Scanned.in(t.set)), before);
    EXPECT_EQ(t.history.count(), 0);
}

TEST(MarkerCommands, SatelliteMarkersGoWhereThePositionChangesAndOnlyOnce)
{
    Shown t;
    // Rows at 19,2, 19,2, 13,0 and 19,2 without markers.
    t.set.appendLoadedBouquet(
        Section::Tv, {QStringLiteral("Mixed"), {QStringLiteral("userbouquet.ace01.tv"), 1, false}});
    t.addEntry(Section::Tv, 1, 1, "Das Erste", EntryKind::Service);
    t.addEntry(Section::Tv, 1, 4, "ZDF", EntryKind::Service);
    t.addEntry(Section::Tv, 1, 2, "arte", EntryKind::Service);
    t.addEntry(Section::Tv, 1, 1, "Das Erste", EntryKind::Service);
    t.set.showBouquet(t.set.bouquetId(Section::Tv, 1));
    // A marker goes before the first row, before 13,0 and before the return to 19,2, which gives
    // 3. A position with a name in the settings shows that name ("Astra 1"); 13,0 shows its
    // position text.
    EXPECT_EQ(MarkerCommands::insertAtSatelliteChanges(t.context, t.history), 3);
    EXPECT_EQ(t.captions(),
        (QStringList {QStringLiteral("-- Astra 1 --"), QStringLiteral("Das Erste"), QStringLiteral("ZDF"),
            QStringLiteral("-- 13,0 --"), QStringLiteral("arte"), QStringLiteral("-- Astra 1 --"),
            QStringLiteral("Das Erste")}));
    // The markers are already in place, so nothing is added. A run that inserts nothing pushes no
    // history step.
    EXPECT_EQ(MarkerCommands::insertAtSatelliteChanges(t.context, t.history), 0);
    EXPECT_EQ(t.history.count(), 1);

    // Markers and entries without a service are passed over; a cable
    // service is named by its letter when its position has no name.
    t.set.showBouquet(Favourites.in(t.set));
    const QStringList before = entriesText(t.set, Favourites.in(t.set));
    // Das Erste gets Astra 1 and my arte gets 13,0. The News marker and Gone, which has no
    // service, are passed over. Kabel eins, a cable service, gets the letter C.
    EXPECT_EQ(MarkerCommands::insertAtSatelliteChanges(t.context, t.history), 3);
    EXPECT_EQ(t.captions(),
        (QStringList {QStringLiteral("-- Astra 1 --"), QStringLiteral("Das Erste"), QStringLiteral("-- 13,0 --"),
            QStringLiteral("my arte"), QStringLiteral("News"), QStringLiteral("Gone"), QStringLiteral("-- C --"),
            QStringLiteral("Kabel eins")}));
    // An inserted marker's description is the whole caption, dashes included.
    EXPECT_EQ(t.set.shownEntries()[6].description(), QByteArray("-- C --"));
    t.expectExactUndo(before);
}

TEST(MarkerCommands, PackageMarkersCarryThePackageOfTheLastServiceFound)
{
    Shown t;
    const char *packages[] = {"ARD", "ARTE", "Kabel", "ZDF"};
    // Services 1 to 4 get the packages in array order, so id 1 is ARD and id 3 is Kabel.
    for (qint32 id = 1; id <= 4; ++id)
        t.set.updateService(ServiceId(id), [&](Service &s) { s.setPackage(packages[id - 1]); });
    const QStringList before = entriesText(t.set, Favourites.in(t.set));
    // "Gone" has no service: it counts as of ARTE, like the entry before it.
    EXPECT_EQ(MarkerCommands::insertAtPackageChanges(t.context, t.history), 3);
    EXPECT_EQ(t.captions(),
        (QStringList {QStringLiteral("-- ARD --"), QStringLiteral("Das Erste"), QStringLiteral("-- ARTE --"),
            QStringLiteral("my arte"), QStringLiteral("News"), QStringLiteral("Gone"), QStringLiteral("-- Kabel --"),
            QStringLiteral("Kabel eins")}));
    EXPECT_EQ(MarkerCommands::insertAtPackageChanges(t.context, t.history), 0);
    t.expectExactUndo(before);
}

TEST(EntryRenaming, FormatServiceName)
{
    // The empty word in the list must not match anything.
    const QStringList words {QStringLiteral("HD"), QStringLiteral("ORF"), QString()};
    const struct
    {
        const char *name;
        QStringList words;
        const char *formatted;
    } cases[] = {
        {"orf 1 hd", words, "ORF 1 HD"},
        {"sport (live)_tv", words, "Sport (Live)_Tv"},
        {"  DAS  erste ", {}, "Das  Erste"},
        // A word with blanks around it matches only a word of its own.
        {"shd hd", {QStringLiteral(" HD ")}, "Shd HD"},
        // Only the letters a to z change case.
        {"ÄRGER tv", {}, "Ärger Tv"},
        {"", words, ""},
    };
    for (const auto &c : cases) {
        // The raw name is streamed with a failing case so that the report shows which one failed.
        EXPECT_EQ(EntryRenaming::formatServiceName(QString::fromUtf8(c.name), c.words), QString::fromUtf8(c.formatted))
            << c.name;
    }
}

TEST(EntryRenaming, RenameAsksPerServiceTopToBottomAndCancelKeepsTheAnswersBefore)
{
    Shown t;
    const QStringList before = entriesText(t.set, Favourites.in(t.set));
    // The answers are used in asking order: Das Erste, arte, Gone, Kabel eins. The nullopt cancels
    // at Kabel eins.
    t.ui.queueInput(QStringLiteral("  ARD HD "));
    t.ui.queueInput(QString());
    t.ui.queueInput(QStringLiteral("Gone"));
    t.ui.queueInput(std::nullopt);
    // Selected bottom up; the marker is no service and is not asked for.
    const std::vector<EntryId> all {t.idAt(4), t.idAt(3), t.idAt(2), t.idAt(1), t.idAt(0)};
    // Das Erste gets its own name and arte gets an empty answer. Gone gets its own caption back,
    // and Kabel eins is cancelled, so only the first two count.
    EXPECT_EQ(EntryRenaming::renameEntries(t.context, t.history, all), 2);
    EXPECT_EQ(t.ui.texts(Kind::InputText),
        (QStringList {QStringLiteral("Rename service Das Erste in this userbouquet\nName"),
            QStringLiteral("Rename service arte in this userbouquet\nName"),
            QStringLiteral("Rename service Gone in this userbouquet\nName"),
            QStringLiteral("Rename service Kabel eins in this userbouquet\nName")}));
    // The empty answer gives arte its service's name back, so the caption "my arte" becomes
    // "arte".
    EXPECT_EQ(t.captions(),
        (QStringList {QStringLiteral("ARD HD"), QStringLiteral("arte"), QStringLiteral("News"), QStringLiteral("Gone"),
            QStringLiteral("Kabel eins")}));
    const BouquetEntry &first = t.set.shownEntries()[0];
    EXPECT_EQ(first.kind, EntryKind::RenamedService);
    // A renamed entry keeps the service's name in name; the own name lives in its description,
    // trimmed.
    EXPECT_EQ(first.name, QStringLiteral("Das Erste"));
    EXPECT_EQ(first.description(), QByteArray("ARD HD"));
    EXPECT_EQ(t.set.shownEntries()[1].kind, EntryKind::Service);
    EXPECT_TRUE(t.set.shownEntries()[1].description().isEmpty());
    EXPECT_EQ(t.history.count(), 1);
    t.expectExactUndo(before);

    // Its own name again is no change; so is any name in a provider bouquet.
    t.ui.queueInput(QStringLiteral("ARD HD"));
    // "ARD HD" is the caption row 0 already has, so no step is pushed.
    EXPECT_EQ(EntryRenaming::renameEntries(t.context, t.history, {t.idAt(0)}), 0);
    t.set.showBouquet(Scanned.in(t.set));
    // No input is queued: the provider bouquet is refused without a prompt.
    EXPECT_EQ(EntryRenaming::renameEntries(t.context, t.history, {t.set.shownEntries()[0].id}), 0);
    EXPECT_EQ(t.history.count(), 1);
}

TEST(EntryRenaming, FormattingRenamesAndGivesServicesTheirOwnNamesBack)
{
    Shown t;
    // Appends a sixth Favourites row for service 1, already renamed to "DAS ERSTE".
    t.addEntry(Section::Tv, 0, 1, "Das Erste", EntryKind::RenamedService, "DAS ERSTE");
    t.set.showBouquet(Favourites.in(t.set));
    const QStringList before = entriesText(t.set, Favourites.in(t.set));
    std::vector<EntryId> all;
    for (const BouquetEntry &entry : t.set.shownEntries())
        all.push_back(entry.id);
    // "Das Erste" is in form already; "DAS ERSTE" formats to its service's name.
    EXPECT_EQ(EntryRenaming::formatNames(t.context, t.history, all, {QStringLiteral("ARTE")}), 3);
    EXPECT_EQ(t.captions(),
        (QStringList {QStringLiteral("Das Erste"), QStringLiteral("My ARTE"), QStringLiteral("News"),
            QStringLiteral("Gone"), QStringLiteral("Kabel Eins"), QStringLiteral("Das Erste")}));
    const std::vector<BouquetEntry> &rows = t.set.shownEntries();
    // An entry renamed by formatting keeps its service's name in name and the formatted text in
    // its description.
    EXPECT_EQ(rows[1].kind, EntryKind::RenamedService);
    EXPECT_EQ(rows[1].name, QStringLiteral("arte"));
    EXPECT_EQ(rows[4].kind, EntryKind::RenamedService);
    EXPECT_EQ(rows[4].description(), QByteArray("Kabel Eins"));
    // The formatted text equals the service's own name, so the entry goes back to a plain service
    // with no description.
    EXPECT_EQ(rows[5].kind, EntryKind::Service);
    EXPECT_TRUE(rows[5].description().isEmpty());
    EXPECT_EQ(t.history.count(), 1);
    t.expectExactUndo(before);
    // Formatting again finds everything in form, returns 0 and adds no step.
    EXPECT_EQ(EntryRenaming::formatNames(t.context, t.history, all, {QStringLiteral("ARTE")}), 0);
}

// A set edited with markers and own names is written so that it opens with them again.
TEST(MarkerCommands, MarkersAndOwnNamesSurviveASave)
{
    test::TestSet t;
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    // Settings backed by memory, so that the save runs without touching real stored settings.
    Settings settings {backend, secrets};
    const Context &context = t.context;
    EditHistory &history = *new EditHistory(t.set);
    ASSERT_TRUE(FileSetLoader::load(t.context, t.set, QStringLiteral(KESTROW_DEMO_SET_DIR)));
    const BouquetNode &first = t.set.tree().section(Section::Tv)->children.front();
    const BouquetId bouquet = first.id;
    const QString caption = first.caption;
    t.set.showBouquet(bouquet);
    // The demo bouquet must have at least one position change, or the save would carry no
    // satellite markers.
    ASSERT_GT(MarkerCommands::insertAtSatelliteChanges(context, history), 0);
    t.ui.queueInput(QString());
    // An empty text gives an empty marker, placed before the last row.
    ASSERT_TRUE(MarkerCommands::insertMarker(context, history, t.set.shownEntries().back().id));
    std::vector<EntryId> services;
    for (const BouquetEntry &entry : t.set.shownEntries()) {
        // Only plain services are picked, the first two, so that each of the two queued names is
        // used.
        if (entry.kind == EntryKind::Service && services.size() < 2)
            services.push_back(entry.id);
    }
    t.ui.queueInput(QStringLiteral("Mein Sender"));
    t.ui.queueInput(QStringLiteral("Zweiter Sender"));
    ASSERT_EQ(EntryRenaming::renameEntries(context, history, services), 2);
    QStringList written;
    for (const BouquetEntry &entry : t.set.shownEntries())
        written.append(QString(QLatin1Char(kindLetter(entry.kind))) + entry.caption());

    QTemporaryDir dir;
    // SaveAs asks the ui for a directory; the queued path makes it write into the temporary one.
    t.ui.queueDirectory(dir.path());
    ASSERT_TRUE(FileSetSaver::SaveAs(t.context, t.set, settings));
    test::TestSet again;
    ASSERT_TRUE(FileSetLoader::load(again.context, again.set, dir.path()));
    const BouquetNode &reread = again.set.tree().section(Section::Tv)->children.front();
    EXPECT_EQ(reread.caption, caption);
    QStringList read;
    for (const BouquetEntry &entry : reread.entries)
        read.append(QString(QLatin1Char(kindLetter(entry.kind))) + entry.caption());
    // Kinds and captions, empty marker included, must come back in the same order.
    EXPECT_EQ(read, written);
}

// A marker whose text stands in its reference, as Enigma 2 may write it,
// keeps the text it is given, an empty one too.
TEST(MarkerCommands, AnEditedTextReplacesTheOneInTheReference)
{
    QTemporaryDir dir;
    for (const QString &name : QDir(QStringLiteral(KESTROW_DEMO_SET_DIR)).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(KESTROW_DEMO_SET_DIR)).filePath(name), dir.filePath(name)));
    const QString path = dir.filePath(QStringLiteral("userbouquet.german.tv"));
    QByteArray bouquet = test::readFile(path);
    ASSERT_TRUE(bouquet.contains("#SERVICE 1:64:0:0:0:0:0:0:0:0:\r\n#DESCRIPTION --- Deutsch ---\r\n"));
    // The marker keeps its text "Inline" in the reference line itself, and its description line is
    // taken away.
    bouquet.replace("#SERVICE 1:64:0:0:0:0:0:0:0:0:\r\n#DESCRIPTION --- Deutsch ---\r\n",
        "#SERVICE 1:64:0:0:0:0:0:0:0:0::Inline\r\n");
    QFile::remove(path);
    test::writeFile(path, bouquet);

    // One round with an empty text and one with "Neu", each on a fresh set loaded from the same
    // edited copy.
    for (const QString &text : {QString(), QStringLiteral("Neu")}) {
        test::TestSet t;
        MemorySettingsBackend backend;
        MemorySecretStore secrets;
        Settings settings {backend, secrets};
        const Context &context = t.context;
        EditHistory &history = *new EditHistory(t.set);
        ASSERT_TRUE(FileSetLoader::load(t.context, t.set, dir.path()));
        const BouquetNode &german = t.set.tree().section(Section::Tv)->children.at(1);
        ASSERT_EQ(german.caption, QStringLiteral("Deutsch"));
        t.set.showBouquet(german.id);
        // The loader took the marker's name from the reference line.
        ASSERT_EQ(t.set.shownEntries().front().name, QStringLiteral("Inline"));
        t.ui.queueInput(text);
        // editMarker returns true here even for the empty text, because it differs from "Inline".
        ASSERT_TRUE(MarkerCommands::editMarker(context, history, t.set.shownEntries().front().id));

        QTemporaryDir saved;
        t.ui.queueDirectory(saved.path());
        ASSERT_TRUE(FileSetSaver::SaveAs(t.context, t.set, settings));
        test::TestSet again;
        ASSERT_TRUE(FileSetLoader::load(again.context, again.set, saved.path()));
        const BouquetEntry &marker = again.set.tree().section(Section::Tv)->children.at(1).entries.front();
        EXPECT_EQ(marker.kind, EntryKind::Marker);
        // After saving and loading again, the marker has the given text, and "Inline" does not
        // come back.
        EXPECT_EQ(marker.name, text);
    }
}

} // namespace
