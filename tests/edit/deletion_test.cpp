/*
 * Tests the service and bouquet deletion commands against a small document of five services and
 * six bouquets built by Fixture. Each command pushes at most one step onto EditHistory. The
 * parameterized suite checks that undo restores an exact text snapshot of the document and that
 * redo gives the changed snapshot again. Before each call the tests queue answers and text inputs
 * on the scripted UI, which the command's confirm and input dialogs consume in order. The tests
 * then compare the dialog texts, the info lines of the log, the progress calls, the bouquets left
 * and the bouquet on show. Bouquets are named by section and number through BouquetNumber, and
 * each test resolves them against the set when it needs them.
 */
#include "edit/bouquetdeletion.h"
#include "edit/edithistory.h"
#include "edit/servicedeletion.h"
#include "support/bouquetnumber.h"
#include "support/serviceids.h"
#include "support/testset.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kestrow;
using kestrow::test::BouquetNumber;
using kestrow::test::TestSet;
using Kind = ScriptedUi::Kind;

namespace {

// Provider numbers 5 and -1 stand for the scanned bouquet and one of the program's own; edited
// scanned bouquets later take a negative number too.
constexpr BouquetNumber Alpha {Section::Tv, 0};
constexpr BouquetNumber Beta {Section::Tv, 1};
constexpr BouquetNumber Gamma {Section::Tv, 2};
constexpr BouquetNumber Radio {Section::Radio, 0};
constexpr BouquetNumber Scanned {Section::Provider, 5};
constexpr BouquetNumber OwnProvider {Section::Provider, -1};

// Five services: One to Three on Astra (19.2), Four and Five on 13.0.
// TV: Alpha (One, Two, a marker, Three), Beta (One, Four), Gamma (empty);
// Radio: Radio (Five); Providers: "Prov A" as scanned (One, Two) and "Prov B"
// (empty). Alpha is on show.
struct Fixture
{
    TestSet t;
    const Context &context = t.context;
    FileSet &set = t.set;
    EditHistory &history = *new EditHistory(set);

    // The load order matters: services between beginServicesLoad and endServicesLoad, then
    // sections, then bouquets, then the Loaded state and the table refill, and only then a bouquet
    // on show.
    Fixture()
    {
        const char *names[] = {"One", "Two", "Three", "Four", "Five"};
        set.beginServicesLoad(5);
        for (int id = 1; id <= 5; ++id) {
            Service s;
            // The sids 10 to 50 keep every service key distinct.
            s.sid = id * 10;
            s.tsid = 1;
            s.onid = 1;
            s.type = id == 5 ? 2 : 1;
            s.id = ServiceId(id);
            s.setNames(names[id - 1], QString::fromLatin1(names[id - 1]));
            // Matches the positions in the comment above: One to Three on 192, Four and Five on
            // 130.
            s.position = id <= 3 ? 192 : 130;
            set.loadService(std::move(s));
        }
        set.endServicesLoad();
        set.namePosition(192, QStringLiteral("Astra"));
        set.addSection(Section::Tv);
        set.addSection(Section::Radio);
        set.addSection(Section::Provider);
        bouquet(Alpha, "Alpha", {entry(1), entry(2), marker("Marker"), entry(3)});
        bouquet(Beta, "Beta", {entry(1), entry(4)});
        bouquet(Gamma, "Gamma", {});
        bouquet(Radio, "Radio", {entry(5)});
        bouquet(Scanned, "Prov A", {entry(1), entry(2)});
        bouquet(OwnProvider, "Prov B", {});
        set.setState(FileSet::State::Loaded);
        set.tablesRefilled();
        set.showBouquet(Alpha.in(set));
    }

    // Provider bouquets get no file. A user bouquet gets "userbouquet.<caption>.tv" or ".radio",
    // for example "userbouquet.Alpha.tv" for Alpha.
    void bouquet(BouquetNumber id, const char *caption, std::vector<BouquetEntry> entries)
    {
        const QString file = id.section == Section::Provider
            ? QString()
            : QStringLiteral("userbouquet.%1.%2")
                  .arg(QString::fromLatin1(caption),
                      id.section == Section::Tv ? QStringLiteral("tv") : QStringLiteral("radio"));
        BouquetNode node {QString::fromLatin1(caption), {file, id.number, false}};
        node.entries = std::move(entries);
        set.appendLoadedBouquet(id.section, node);
    }

    // The service id must exist; at() is given the index that findId returns.
    BouquetEntry entry(int service) const
    {
        return BouquetEntry::forService(set.services().at(set.services().findId(ServiceId(service))));
    }

    static BouquetEntry marker(const char *text)
    {
        BouquetEntry e;
        e.kind = EntryKind::Marker;
        e.name = QString::fromLatin1(text);
        e.serviceType = 64;
        return e;
    }

    // Gives null once the bouquet is gone, which the tests use as their check for deletion.
    [[nodiscard]] const BouquetNode *node(BouquetId id) const { return set.bouquet(id); }

    // Names of a bouquet's entries, "-" for a marker.
    [[nodiscard]] QString names(BouquetId id) const
    {
        QStringList list;
        for (const BouquetEntry &e : set.bouquet(id)->entries)
            list.append(e.kind == EntryKind::Marker ? QStringLiteral("-") : e.name);
        return list.join(QLatin1Char(' '));
    }

    // Positions index the bouquet's current entries and keep the order given, so {3, 0} on Alpha
    // yields the ids of Three and then One.
    [[nodiscard]] std::vector<EntryId> ids(BouquetId id, std::initializer_list<int> positions) const
    {
        std::vector<EntryId> result;
        for (const int p : positions)
            result.push_back(set.bouquet(id)->entries.at(static_cast<size_t>(p)).id);
        return result;
    }

    // Keeps the log lines that start with "Info " and drops that first word, so "Info Entry One
    // deleted" becomes "Entry One deleted".
    [[nodiscard]] QStringList infoLines() const
    {
        QStringList lines;
        for (const QString &line : t.logLines()) {
            if (line.startsWith(QStringLiteral("Info ")))
                lines.append(line.section(QLatin1Char(' '), 1));
        }
        return lines;
    }

    // The whole document as text: services in order, every bouquet with
    // its number and its entries (ids included) in order, and the bouquet on show.
    [[nodiscard]] QStringList snapshot() const
    {
        QStringList lines;
        for (const Service &s : set.services())
            lines.append(QStringLiteral("service %1 %2").arg(s.id.value()).arg(s.name()));
        for (const BouquetSection &section : set.tree().sections()) {
            lines.append(QStringLiteral("section %1").arg(QLatin1Char(sectionLetter(section.section))));
            for (const BouquetNode &n : section.children) {
                // The bouquet number appears on the bouquet line and on each entry line, so a
                // renumbered bouquet changes the snapshot.
                lines.append(QStringLiteral(" %1 %2").arg(n.caption).arg(n.data.number));
                for (const BouquetEntry &e : n.entries)
                    lines.append(QStringLiteral("  %1 %2 %3 %4")
                                     .arg(e.id.value)
                                     .arg(e.name)
                                     .arg(e.serviceId.value())
                                     .arg(n.data.number));
            }
        }
        // The bouquet on show is part of the document, so undo must also bring back what was
        // shown.
        const std::optional<BouquetId> shown = set.shownBouquet();
        lines.append(shown ? QStringLiteral("shown %1 %2")
                                 .arg(QLatin1Char(sectionLetter(shown->section)))
                                 .arg(set.bouquet(*shown)->data.number)
                           : QStringLiteral("none shown"));
        return lines;
    }
};

// With these options deleteServices goes ahead when no answer is queued, which the undo cases and
// the shown-provider test rely on.
const ServiceDeletion::Options quiet {false, false};

// Every command: one step on the history; undo gives the document back
// exactly, redo does the command again.
struct Case
{
    const char *name;
    // Makes the fixture what the command needs; not part of the command.
    std::function<void(Fixture &)> prepare;
    std::function<void(Fixture &)> run;
};

// Runs one test per Case; the instantiation below names each test after its case.
class Undoable : public ::testing::TestWithParam<Case>
{
};

TEST_P(Undoable, UndoRestoresTheDocumentAndRedoDoesItAgain)
{
    Fixture f;
    GetParam().prepare(f);
    const QStringList before = f.snapshot();
    GetParam().run(f);
    const QStringList after = f.snapshot();
    // A command that changed nothing would make the undo and redo checks prove nothing.
    ASSERT_NE(after, before);
    ASSERT_EQ(f.history.count(), 1);
    // The unsaved flag follows the history: undoing the only step must clear it again.
    EXPECT_TRUE(f.set.hasUnsavedChanges());
    f.history.undo();
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_FALSE(f.set.hasUnsavedChanges());
    f.history.redo();
    EXPECT_EQ(f.snapshot(), after);
}

void nothing(Fixture &)
{ }

// Copies Three's entry, turns it into a missing-service entry with id 0, and puts it second in
// Beta, which gives One, Three, Four.
void addEntryWithoutService(Fixture &f)
{
    BouquetEntry lost = f.entry(3);
    lost.kind = EntryKind::MissingService;
    lost.serviceId = 0_id;
    f.set.insertEntries(Beta.in(f.set), 1, {lost});
}

INSTANTIATE_TEST_SUITE_P(Deletion, Undoable,
    ::testing::Values(Case {"DeleteServices", nothing,
                          [](Fixture &f) {
                              ServiceDeletion::deleteServices(f.context, f.history, {1_id, 4_id}, quiet);
                          }},
        Case {"DeleteFromAllBouquets", nothing,
            [](Fixture &f) {
                ServiceDeletion::deleteFromAllBouquets(f.context, f.history, {1_id, 2_id}, false);
            }},
        Case {"DeleteEntries", nothing,
            [](Fixture &f) {
                // deleteEntries always asks, so without a queued Yes nothing would be deleted and
                // the case would fail.
                f.t.ui.queueAnswer(Ui::Answer::Yes);
                BouquetDeletion::deleteEntries(f.context, f.history, f.ids(Alpha.in(f.set), {3, 0}), false);
            }},
        Case {"DeleteEntriesOfAScannedProvider", [](Fixture &f) { f.set.showBouquet(Scanned.in(f.set)); },
            [](Fixture &f) {
                f.t.ui.queueAnswer(Ui::Answer::Yes);
                BouquetDeletion::deleteEntries(f.context, f.history, f.ids(Scanned.in(f.set), {1}), false);
            }},
        Case {"DeleteBouquets", nothing,
            [](Fixture &f) {
                // Asks to delete Radio, the only radio bouquet, next to three others; the case
                // needs only that the document changes.
                BouquetDeletion::deleteBouquets(
                    f.context, f.history, {Beta.in(f.set), Alpha.in(f.set), Radio.in(f.set), Scanned.in(f.set)}, false);
            }},
        Case {"RemoveEmptyBouquets", nothing,
            [](Fixture &f) { BouquetDeletion::removeEmptyBouquets(f.context, f.history, Section::Provider, false); }},
        Case {"RemoveEmptyMarkers",
            [](Fixture &f) { f.set.insertEntries(Alpha.in(f.set), 2, {Fixture::marker("Top")}); },
            [](Fixture &f) { BouquetDeletion::removeEmptyMarkers(f.context, f.history); }},
        Case {"RemoveEntriesWithoutService", addEntryWithoutService,
            [](Fixture &f) {
                f.t.ui.queueAnswer(Ui::Answer::Yes);
                BouquetDeletion::removeEntriesWithoutService(f.context, f.history);
            }}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(DeleteServices, EveryEntryGoesWithItsServiceAndTheCountsAreReported)
{
    Fixture f;
    // One service in three bouquets, the one on show among them.
    f.t.ui.queueAnswer(Ui::Answer::Yes);
    // One is in Alpha, Beta and the scanned provider bouquet, hence 3 bouquets in the reports.
    EXPECT_EQ(ServiceDeletion::deleteServices(f.context, f.history, {1_id}, {}), 1);
    EXPECT_EQ(f.t.ui.texts(Kind::Confirm),
        QStringList {QStringLiteral("Are you sure you want to delete service \"One\" from all lists?")});
    EXPECT_EQ(f.names(Alpha.in(f.set)), QStringLiteral("Two - Three"));
    EXPECT_EQ(f.names(Beta.in(f.set)), QStringLiteral("Four"));
    // Alpha is on show, and its list drops from four rows to Two, the marker and Three.
    EXPECT_EQ(f.set.shownEntries().size(), 3U);
    EXPECT_EQ(f.set.services().findId(1_id), -1);
    EXPECT_EQ(f.infoLines().filter(QStringLiteral("deleted")),
        QStringList {QStringLiteral("Service One deleted from services and from 3 bouquet(s)")});
    EXPECT_EQ(f.t.ui.texts(Kind::Information),
        QStringList {QStringLiteral("Service One deleted from services and from 3 bouquet(s)")});
    // The scanned provider bouquet was not on show: it keeps its number.
    EXPECT_NE(f.node(Scanned.in(f.set)), nullptr);

    // Two services, in 3 and 2 bouquets (5 entries), 3 bouquets in all; with
    // the progress window.
    Fixture g;
    g.t.ui.queueAnswer(Ui::Answer::Yes);
    EXPECT_EQ(ServiceDeletion::deleteServices(g.context, g.history, {1_id, 2_id}, {}), 2);
    EXPECT_EQ(g.t.ui.texts(Kind::Confirm),
        QStringList {QStringLiteral("Are you sure you want to delete 2 services from all lists?")});
    EXPECT_EQ(g.t.ui.texts(Kind::Information),
        QStringList {QStringLiteral("2 services deleted from services and from  3 bouquet(s)")});
    // The list is worked through from its last row up.
    EXPECT_EQ(g.infoLines().filter(QStringLiteral("deleted")),
        (QStringList {QStringLiteral("Service Two deleted from services and from 2 bouquet(s)"),
            QStringLiteral("Service One deleted from services and from 3 bouquet(s)")}));
    // The progress is driven as a busy call first and then a show call whose second value is 2,
    // one per service.
    ASSERT_FALSE(g.t.ui.progress().empty());
    EXPECT_EQ(g.t.ui.progress().front().call, ScriptedUi::Progress::Call::Busy);
    EXPECT_EQ(g.t.ui.progress().at(1).call, ScriptedUi::Progress::Call::Show);
    EXPECT_EQ(g.t.ui.progress().at(1).second, 2);
    EXPECT_EQ(g.names(Scanned.in(g.set)), QString());
}

TEST(DeleteServices, DeclinedOrEmptyChangesNothing)
{
    Fixture f;
    const QStringList before = f.snapshot();
    f.t.ui.queueAnswer(Ui::Answer::No);
    EXPECT_EQ(ServiceDeletion::deleteServices(f.context, f.history, {1_id, 2_id}, {}), 0);
    // An empty list and an unknown id return 0 without asking, so only the first call's confirm is
    // counted.
    EXPECT_EQ(ServiceDeletion::deleteServices(f.context, f.history, {}, {}), 0);
    EXPECT_EQ(ServiceDeletion::deleteServices(f.context, f.history, {99_id}, {}), 0);
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_EQ(f.history.count(), 0);
    EXPECT_EQ(f.t.ui.count(Kind::Confirm), 1);
    EXPECT_EQ(f.t.ui.count(Kind::Information), 0);
}

TEST(DeleteServices, TheShownScannedProviderBouquetTakesANumberOfTheProgram)
{
    Fixture f;
    // Showing it makes the deletion its first edit, which gives it a program number.
    f.set.showBouquet(Scanned.in(f.set));
    ServiceDeletion::deleteServices(f.context, f.history, {2_id}, quiet);
    // Looked up by its old number 5, the bouquet is no longer found.
    EXPECT_EQ(f.node(Scanned.in(f.set)), nullptr);
    const std::optional<BouquetId> shown = f.set.shownBouquet();
    ASSERT_TRUE(shown.has_value());
    EXPECT_LT(f.node(*shown)->data.number, 0);
    EXPECT_EQ(f.names(*shown), QStringLiteral("One"));
    f.history.undo();
    EXPECT_EQ(f.set.shownBouquet(), Scanned.in(f.set));
}

TEST(DeleteServices, FromAllBouquetsLogsEachEntryAndKeepsTheServices)
{
    Fixture f;
    // No confirm is asked here. Four entries go: One from the provider bouquet and both TV
    // bouquets, and Five from Radio, logged in that order.
    EXPECT_EQ(ServiceDeletion::deleteFromAllBouquets(f.context, f.history, {1_id, 5_id}, true), 4);
    EXPECT_EQ(f.t.ui.count(Kind::Confirm), 0);
    EXPECT_EQ(f.infoLines().filter(QStringLiteral("Deleted")),
        (QStringList {QStringLiteral("Deleted One from bouquet number 5"),
            QStringLiteral("Deleted One from TV user bouquet number 0"),
            QStringLiteral("Deleted One from TV user bouquet number 1"),
            QStringLiteral("Deleted Five from Radio user bouquet number 0")}));
    EXPECT_EQ(
        f.t.ui.texts(Kind::Information), QStringList {QStringLiteral("4 entries deleted from one or more bouquets.")});
    EXPECT_EQ(f.set.services().size(), 5);
    EXPECT_EQ(f.names(Alpha.in(f.set)), QStringLiteral("Two - Three"));

    // Services in no bouquet: reported, nothing pushed.
    Fixture g;
    // Three is only in Alpha and Four only in Beta, so the first call removes 2. The second call
    // finds none, pushes no step and still reports 0.
    EXPECT_EQ(ServiceDeletion::deleteFromAllBouquets(g.context, g.history, {3_id, 4_id}, false), 2);
    EXPECT_EQ(ServiceDeletion::deleteFromAllBouquets(g.context, g.history, {3_id, 4_id}, true), 0);
    EXPECT_EQ(g.history.count(), 1);
    EXPECT_EQ(
        g.t.ui.texts(Kind::Information), QStringList {QStringLiteral("0 entries deleted from one or more bouquets.")});
}

TEST(DeleteEntries, AlwaysAsksAndReportsByNumber)
{
    Fixture f;
    f.t.ui.queueAnswer(Ui::Answer::No);
    EXPECT_EQ(BouquetDeletion::deleteEntries(f.context, f.history, f.ids(Alpha.in(f.set), {0}), true), 0);
    f.t.ui.queueAnswer(Ui::Answer::Yes);
    EXPECT_EQ(BouquetDeletion::deleteEntries(f.context, f.history, f.ids(Alpha.in(f.set), {0}), true), 1);
    f.t.ui.queueAnswer(Ui::Answer::Yes);
    // An entry of another bouquet is no row of the list on show.
    std::vector<EntryId> chosen = f.ids(Alpha.in(f.set), {2, 0});
    chosen.push_back(f.ids(Beta.in(f.set), {0}).front());
    EXPECT_EQ(BouquetDeletion::deleteEntries(f.context, f.history, chosen, true), 2);
    EXPECT_EQ(f.t.ui.texts(Kind::Confirm),
        (QStringList {QStringLiteral("Are you sure you want to delete 1 services from this bouquet?"),
            QStringLiteral("Are you sure you want to delete 1 services from this bouquet?"),
            QStringLiteral("Are you sure you want to delete 2 services from this bouquet?")}));
    EXPECT_EQ(f.t.ui.texts(Kind::Information),
        (QStringList {QStringLiteral("Entry One deleted"), QStringLiteral("2 entries deleted")}));
    EXPECT_EQ(f.infoLines().filter(QStringLiteral("User Bouquet")),
        (QStringList {QStringLiteral("Service One deleted from User Bouquet Alpha"),
            QStringLiteral("Service Three deleted from User Bouquet Alpha"),
            QStringLiteral("Service Two deleted from User Bouquet Alpha")}));
    EXPECT_EQ(f.names(Alpha.in(f.set)), QStringLiteral("-"));
    // Beta is not on show, so none of its entries is a row of the list and nothing is deleted.
    EXPECT_EQ(BouquetDeletion::deleteEntries(f.context, f.history, f.ids(Beta.in(f.set), {0}), true), 0);
}

// The first edit of a scanned provider bouquet gives it a number of the
// program's; it stays the same bouquet to every command and to undo and redo.
TEST(DeleteEntries, AScannedBouquetKeepsItsIdThroughItsFirstEdit)
{
    Fixture f;
    const BouquetId scanned = Scanned.in(f.set);
    f.set.showBouquet(scanned);
    f.t.ui.queueAnswer(Ui::Answer::Yes);
    EXPECT_EQ(BouquetDeletion::deleteEntries(f.context, f.history, f.ids(scanned, {1}), false), 1);
    EXPECT_EQ(f.set.shownBouquet(), scanned);
    // The edit gives it a negative number, yet the id taken before the edit still finds it.
    EXPECT_LT(f.node(scanned)->data.number, 0);
    // A second edit finds it by the same id.
    f.t.ui.queueAnswer(Ui::Answer::Yes);
    EXPECT_EQ(BouquetDeletion::deleteEntries(f.context, f.history, f.ids(scanned, {0}), false), 1);
    EXPECT_EQ(f.names(scanned), QString());

    // Both steps are undone: the bouquet gets its number 5 and both entries back, and the same id
    // still finds it.
    f.history.undo();
    f.history.undo();
    EXPECT_EQ(f.set.shownBouquet(), scanned);
    EXPECT_EQ(f.node(scanned)->data.number, 5);
    EXPECT_EQ(f.names(scanned), QStringLiteral("One Two"));
    // One redo reapplies only the first edit, so the bouquet again has a negative number and only
    // "One".
    f.history.redo();
    EXPECT_EQ(f.set.shownBouquet(), scanned);
    EXPECT_LT(f.node(scanned)->data.number, 0);
    EXPECT_EQ(f.names(scanned), QStringLiteral("One"));
}

// A deleted bouquet comes back with its id, so what names it still finds it.
TEST(DeleteBouquets, UndoBringsTheBouquetBackWithItsId)
{
    Fixture f;
    const BouquetId beta = Beta.in(f.set);
    BouquetDeletion::deleteBouquets(f.context, f.history, {beta}, false);
    EXPECT_EQ(f.node(beta), nullptr);
    f.history.undo();
    ASSERT_NE(f.node(beta), nullptr);
    EXPECT_EQ(f.names(beta), QStringLiteral("One Four"));
    // Resolving by number gives the same id again after the undo.
    EXPECT_EQ(Beta.in(f.set), beta);
}

TEST(DeleteBouquets, TheLastOfTvOrRadioStays)
{
    // Each row lists the selected bouquets, the answers queued, the expected error texts, the
    // captions logged as gone and the expected return value.
    struct Row
    {
        const char *name;
        std::vector<BouquetNumber> selected;
        std::vector<Ui::Answer> answers;
        QStringList errors;
        QStringList gone;
        std::optional<BouquetNumber> select;
    };
    const QString lastError = QStringLiteral("You can not delete the last TV or Radio user bouquet, there must always "
                                             "remain at least one list in each category.");
    // Five rows: the only radio bouquet is refused with an error; No skips Beta while Yes deletes
    // Gamma; one YesToAll covers three bouquets; both provider bouquets can go; deleting Prov B
    // returns Prov A.
    const std::vector<Row> rows {
        {"only radio bouquet refused", {Radio}, {}, {lastError}, {}, std::nullopt},
        {"no skips, yes deletes", {Beta, Gamma}, {Ui::Answer::No, Ui::Answer::Yes}, {}, {QStringLiteral("Gamma")},
            Alpha},
        {"yes to all asks once", {Beta, Scanned, OwnProvider}, {Ui::Answer::YesToAll}, {},
            {QStringLiteral("Beta"), QStringLiteral("Prov A"), QStringLiteral("Prov B")}, Alpha},
        {"providers have no lower limit", {Scanned, OwnProvider}, {Ui::Answer::Yes, Ui::Answer::Yes}, {},
            {QStringLiteral("Prov A"), QStringLiteral("Prov B")}, Alpha},
        {"a provider is selected first", {OwnProvider}, {Ui::Answer::Yes}, {}, {QStringLiteral("Prov B")}, Scanned},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        for (const Ui::Answer answer : row.answers)
            f.t.ui.queueAnswer(answer);
        std::vector<BouquetId> selected;
        for (const BouquetNumber bouquet : row.selected)
            selected.push_back(bouquet.in(f.set));
        const std::optional<BouquetId> select
            = row.select ? std::optional<BouquetId>(row.select->in(f.set)) : std::nullopt;
        EXPECT_EQ(BouquetDeletion::deleteBouquets(f.context, f.history, selected, true), select);
        EXPECT_EQ(f.t.ui.texts(Kind::Error), row.errors);
        // Exactly one yes-to-all prompt is shown for each queued answer; YesToAll is never asked
        // again.
        EXPECT_EQ(f.t.ui.count(Kind::ConfirmYesToAll), static_cast<int>(row.answers.size()));
        QStringList gone;
        for (const QString &line : f.infoLines()) {
            // Takes the caption between the first pair of quotes, for example Gamma from
            // "\"Gamma\" deleted from TV User Bouquets".
            if (line.contains(QStringLiteral("\" deleted from ")))
                gone.append(line.section(QLatin1Char('"'), 1, 1));
        }
        EXPECT_EQ(gone, row.gone);
        // Deleting anything pushes exactly one step, and a run where nothing went pushes none.
        EXPECT_EQ(f.history.count(), row.gone.isEmpty() ? 0 : 1);
    }
}

TEST(DeleteBouquets, BothOfTwoTvBouquetsLeaveTheFirstEmpty)
{
    Fixture f;
    f.t.ui.queueAnswer(Ui::Answer::Yes);
    EXPECT_EQ(BouquetDeletion::deleteBouquets(f.context, f.history, {Gamma.in(f.set)}, true), Alpha.in(f.set));
    f.t.ui.queueAnswer(Ui::Answer::YesToAll);
    // The first yes-to-all text still comes from the Gamma deletion above; the YesToAll queued
    // just before is for the next call.
    EXPECT_EQ(f.t.ui.texts(Kind::ConfirmYesToAll).first(),
        QStringLiteral("Are you sure you want to delete \"Gamma\" from TV User Bouquets?"));
    // Alpha (on show) and Beta: Beta goes, Alpha stays without entries, still on show.
    EXPECT_EQ(BouquetDeletion::deleteBouquets(f.context, f.history, {Alpha.in(f.set), Beta.in(f.set)}, true),
        Alpha.in(f.set));
    EXPECT_EQ(f.node(Beta.in(f.set)), nullptr);
    ASSERT_NE(f.node(Alpha.in(f.set)), nullptr);
    EXPECT_TRUE(f.node(Alpha.in(f.set))->entries.empty());
    EXPECT_EQ(f.set.shownBouquet(), Alpha.in(f.set));
    // Alpha is logged as deleted even though it stays, emptied, as the last TV bouquet.
    EXPECT_EQ(f.infoLines().filter(QStringLiteral("deleted from TV")),
        (QStringList {QStringLiteral("\"Gamma\" deleted from TV User Bouquets"),
            QStringLiteral("\"Alpha\" deleted from TV User Bouquets"),
            QStringLiteral("\"Beta\" deleted from TV User Bouquets")}));

    // The bouquet on show goes out of view with it, and comes back on undo.
    Fixture g;
    // Deleting the bouquet on show returns Beta, and nothing is on show until undo.
    EXPECT_EQ(BouquetDeletion::deleteBouquets(g.context, g.history, {Alpha.in(g.set)}, false), Beta.in(g.set));
    EXPECT_FALSE(g.set.shownBouquet().has_value());
    g.history.undo();
    EXPECT_EQ(g.set.shownBouquet(), Alpha.in(g.set));

    // Deleting a radio bouquet leaves the TV bouquet on show alone.
    Fixture h;
    // A second radio bouquet means Radio is not the last one, so it can go.
    h.bouquet({Section::Radio, 1}, "Radio 2", {h.entry(5)});
    BouquetDeletion::deleteBouquets(h.context, h.history, {Radio.in(h.set)}, false);
    EXPECT_EQ(h.set.shownBouquet(), Alpha.in(h.set));
    EXPECT_EQ(h.set.shownEntries().size(), 4U);
}

TEST(RemoveBouquetsByCount, ExactCountsGoAndTvKeepsOne)
{
    Fixture f;
    // Beta has two entries, Alpha four: asked again until the text is a number.
    f.t.ui.queueInput(QStringLiteral(""));
    f.t.ui.queueInput(QStringLiteral("x"));
    f.t.ui.queueInput(QStringLiteral("2"));
    EXPECT_EQ(BouquetDeletion::removeBouquetsWithCount(f.context, f.history, Section::Tv, true), std::nullopt);
    EXPECT_EQ(f.t.ui.count(Kind::InputText), 3);
    EXPECT_EQ(f.t.ui.texts(Kind::InputText).first(),
        QStringLiteral("Remove bouquets with only x services\nEnter the number of services to look for"));
    EXPECT_EQ(f.node(Beta.in(f.set)), nullptr);
    EXPECT_TRUE(f.t.logContains(QStringLiteral("Bouquet Beta with 2 services removed")));
    EXPECT_EQ(f.t.ui.texts(Kind::Information), QStringList {QStringLiteral("1 Bouquets with 2 services deleted")});

    // Cancel ends it; no section selected does nothing.
    f.t.ui.queueInput(std::nullopt);
    EXPECT_EQ(BouquetDeletion::removeBouquetsWithCount(f.context, f.history, Section::Tv, true), std::nullopt);
    // No section means nothing is done; the history still holds only the earlier step.
    EXPECT_EQ(BouquetDeletion::removeEmptyBouquets(f.context, f.history, std::nullopt, true), std::nullopt);
    EXPECT_EQ(f.history.count(), 1);

    // Every TV bouquet empty: the first one stays; the one on show went, so the first TV bouquet is selected.
    Fixture g;
    g.set.showBouquet(Beta.in(g.set));
    // Empties Alpha and Beta; Gamma is already empty, so every TV bouquet is empty and only the
    // first may stay.
    g.set.removeEntries(Alpha.in(g.set), g.ids(Alpha.in(g.set), {0, 1, 2, 3}));
    g.set.removeEntries(Beta.in(g.set), g.ids(Beta.in(g.set), {0, 1}));
    // Beta was on show and is removed, so the first TV bouquet, Alpha, is what gets selected.
    EXPECT_EQ(BouquetDeletion::removeEmptyBouquets(g.context, g.history, Section::Tv, true), Alpha.in(g.set));
    EXPECT_NE(g.node(Alpha.in(g.set)), nullptr);
    EXPECT_EQ(g.node(Beta.in(g.set)), nullptr);
    EXPECT_EQ(g.node(Gamma.in(g.set)), nullptr);
    EXPECT_EQ(g.t.ui.texts(Kind::Information), QStringList {QStringLiteral("2 Bouquets with 0 services deleted")});

    // Providers have no lower limit.
    Fixture h;
    h.t.ui.queueInput(QStringLiteral("2"));
    // Prov A has exactly 2 entries and goes; the empty Prov B does not match the count and stays.
    BouquetDeletion::removeBouquetsWithCount(h.context, h.history, Section::Provider, false);
    EXPECT_EQ(h.node(Scanned.in(h.set)), nullptr);
    EXPECT_NE(h.node(OwnProvider.in(h.set)), nullptr);
}

TEST(RemoveEmptyMarkers, AMarkerFollowedByAMarkerGoes)
{
    Fixture f;
    // Marker, marker, service, marker, marker.
    f.set.removeEntries(Alpha.in(f.set), f.ids(Alpha.in(f.set), {0, 1, 3}));
    f.set.insertEntries(Alpha.in(f.set), 0, {Fixture::marker("a")});
    f.set.insertEntries(Alpha.in(f.set), 2, {f.entry(4), Fixture::marker("b"), Fixture::marker("c")});
    ASSERT_EQ(f.names(Alpha.in(f.set)), QStringLiteral("- - Four - -"));
    // "a" and "b" each stand right before another marker and go. The trailing "c" stays, because
    // no marker follows it.
    EXPECT_EQ(BouquetDeletion::removeEmptyMarkers(f.context, f.history), 2);
    EXPECT_EQ(f.names(Alpha.in(f.set)), QStringLiteral("- Four -"));
    EXPECT_EQ(f.set.bouquet(Alpha.in(f.set))->entries.back().name, QStringLiteral("c"));
    // A second run finds nothing, pushes no step and leaves the history at one.
    EXPECT_EQ(BouquetDeletion::removeEmptyMarkers(f.context, f.history), 0);
    EXPECT_EQ(f.history.count(), 1);
}

TEST(RemoveEntriesWithoutService, AsksAndTellsWhenThereAreNone)
{
    Fixture f;
    // With no such entry the command reports so and asks nothing.
    EXPECT_EQ(BouquetDeletion::removeEntriesWithoutService(f.context, f.history), 0);
    EXPECT_EQ(
        f.t.ui.texts(Kind::Information), QStringList {QStringLiteral("No bouquet entry is without its service.")});
    addEntryWithoutService(f);
    f.t.ui.queueAnswer(Ui::Answer::No);
    // Declining the confirm leaves the entry in place and returns 0.
    EXPECT_EQ(BouquetDeletion::removeEntriesWithoutService(f.context, f.history), 0);
    f.t.ui.queueAnswer(Ui::Answer::Yes);
    EXPECT_EQ(BouquetDeletion::removeEntriesWithoutService(f.context, f.history), 1);
    EXPECT_EQ(f.names(Beta.in(f.set)), QStringLiteral("One Four"));
    EXPECT_TRUE(f.t.logContains(QStringLiteral("Bouquet entries without a service removed: 1")));
}

} // namespace
