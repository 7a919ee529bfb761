/*
 * Exercises the drop commands (services onto the details list or onto a bouquet, moving and
 * copying entries, dropping a whole bouquet) against a small set built in memory by Fixture. Each
 * test builds a fresh Fixture, shows a bouquet, takes a snapshot, runs one command, and then
 * checks the rows, the dialogs the scripted UI recorded, and the log. Answers for confirmations
 * must be queued on the UI before the command runs. Where a command changes the set,
 * expectUndoRedo then checks that exactly one command was pushed, that undo restores the snapshot
 * with no unsaved changes, and that redo brings the changed state back.
 */
#include "edit/dropcommands.h"

#include "edit/edithistory.h"
#include "support/bouquetnumber.h"
#include "support/serviceids.h"
#include "support/testset.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrow;
using kestrow::test::BouquetNumber;
using kestrow::test::TestSet;
using Kind = ScriptedUi::Kind;

namespace {

// Lists of row captions written as C strings.
QStringList texts(const std::vector<const char *> &list)
{
    QStringList result;
    for (const char *text : list)
        result.append(QString::fromUtf8(text));
    return result;
}

// Bouquets are addressed by section and the number they were loaded with; in(set) turns one into
// an id for a given fixture's set, so each Fixture resolves them afresh.
constexpr BouquetNumber Sport {Section::Tv, 0};
constexpr BouquetNumber News {Section::Tv, 1};
constexpr BouquetNumber Film {Section::Tv, 2};
constexpr BouquetNumber Music {Section::Radio, 0};
// Provider bouquets carry numbers of their own, including negative ones; when a shown scanned
// provider bouquet is edited, the tests look for it again at -2.
constexpr BouquetNumber Astra {Section::Provider, 5};
constexpr BouquetNumber Hotbird {Section::Provider, -1};

// The entry for service n has the name "S<n>", sid n and service id n, the same values Fixture
// gives service n, so every entry built here refers to a loaded service.
BouquetEntry serviceEntry(int n)
{
    BouquetEntry e;
    e.name = QStringLiteral("S%1").arg(n);
    e.sid = n;
    e.dvbNamespace = 0xC00000;
    e.tsid = 1;
    e.onid = 1;
    e.serviceType = 1;
    e.serviceId = ServiceId(n);
    return e;
}

// A renamed entry shows its description as its row caption, so renamed(3, "My Three") lists as "My
// Three" and not "S3".
BouquetEntry renamed(int n, const char *name)
{
    BouquetEntry e = serviceEntry(n);
    e.kind = EntryKind::RenamedService;
    e.setDescription(name);
    return e;
}

// A marker refers to no service; its row caption is its name text.
BouquetEntry marker(const char *text)
{
    BouquetEntry e;
    e.kind = EntryKind::Marker;
    e.name = QString::fromUtf8(text);
    return e;
}

// The data group holds the file name, the number and an unlocked flag, the fields snapshot reads
// back as data.fileName, data.number and data.locked.
BouquetNode bouquetOf(const char *caption, qint32 number, const char *file, std::vector<BouquetEntry> entries)
{
    return BouquetNode {QString::fromUtf8(caption), {QString::fromUtf8(file), number, false}, {}, std::move(entries)};
}

// A small opened Enigma 1 set: services S1 to S9; TV bouquets Sport (S1 to
// S7), News (S1, a marker, S3 renamed, S4) and Film (empty); the radio
// bouquet Music; the provider bouquets Astra (as scanned, S1) and Hotbird (S2).
struct Fixture : TestSet
{
    // As a member it is built before the constructor body runs, so it already follows the set
    // during the loading below.
    EditHistory &history = *new EditHistory(set);

    Fixture()
    {
        set.setVersion(2);
        // The count given to beginServicesLoad matches the nine services the loop loads.
        set.beginServicesLoad(9);
        for (int n = 1; n <= 9; ++n) {
            Service s;
            const BouquetEntry e = serviceEntry(n);
            s.sid = e.sid;
            s.dvbNamespace = e.dvbNamespace;
            s.tsid = e.tsid;
            s.onid = e.onid;
            s.type = e.serviceType;
            s.setNames(e.name.toUtf8(), e.name);
            s.id = ServiceId(n);
            set.loadService(std::move(s));
        }
        set.endServicesLoad();
        // Sections are added in the order TV, Radio, Provider; snapshot and the position checks
        // follow this tree order.
        for (const Section section : {Section::Tv, Section::Radio, Section::Provider})
            set.addSection(section);
        std::vector<BouquetEntry> sport;
        for (int n = 1; n <= 7; ++n)
            sport.push_back(serviceEntry(n));
        set.appendLoadedBouquet(Section::Tv, bouquetOf("Sport", 0, "userbouquet.sport.tv", sport));
        set.appendLoadedBouquet(Section::Tv,
            bouquetOf("News", 1, "userbouquet.news.tv",
                {serviceEntry(1), marker("-- News --"), renamed(3, "My Three"), serviceEntry(4)}));
        set.appendLoadedBouquet(Section::Tv, bouquetOf("Film", 2, "userbouquet.film.tv", {}));
        set.appendLoadedBouquet(Section::Radio, bouquetOf("Music", 0, "userbouquet.music.radio", {}));
        // Scanned provider bouquets have no file name.
        set.appendLoadedBouquet(Section::Provider, bouquetOf("Astra", 5, "", {serviceEntry(1)}));
        set.appendLoadedBouquet(Section::Provider, bouquetOf("Hotbird", -1, "", {serviceEntry(2)}));
        // Refilling the tables and then marking the set Loaded makes the start state the unchanged
        // point, which expectUndoRedo expects to return to after an undo.
        set.tablesRefilled();
        set.setState(FileSet::State::Loaded);
    }

    // The whole tree with every entry and its id, and the bouquet on show.
    [[nodiscard]] QStringList snapshot() const
    {
        // Entry ids are part of each line, so an undo must restore the very same entries and not
        // just equal content.
        QStringList lines;
        const std::optional<BouquetId> shown = set.shownBouquet();
        lines.append(shown
                ? QStringLiteral("shown %1 %2").arg(sectionLetter(shown->section)).arg(set.bouquet(*shown)->data.number)
                : QStringLiteral("shown none"));
        for (const BouquetSection &section : set.tree().sections()) {
            for (const BouquetNode &node : section.children) {
                lines.append(QStringLiteral("%1 %2 %3 %4 %5")
                                 .arg(QLatin1Char(sectionLetter(section.section)))
                                 .arg(node.caption)
                                 .arg(node.data.number)
                                 .arg(node.data.fileName)
                                 .arg(node.data.locked));
                for (const BouquetEntry &e : node.entries) {
                    lines.append(QStringLiteral("  #%1 %2 %3 %4 %5 %6 set %7")
                                     .arg(e.id.value)
                                     .arg(QLatin1Char(kindLetter(e.kind)))
                                     .arg(e.name, QString::fromUtf8(e.description()))
                                     .arg(e.sid)
                                     .arg(e.serviceId.value())
                                     .arg(node.data.number));
                }
            }
        }
        return lines;
    }

    // The row captions of a bouquet.
    [[nodiscard]] QStringList rows(BouquetId bouquet) const
    {
        // Captions come from caption(), so markers show their text and renamed entries show their
        // description.
        QStringList captions;
        for (const BouquetEntry &e : set.bouquet(bouquet)->entries)
            captions.append(e.caption());
        return captions;
    }

    // Ids are read from the current rows, so they must be taken before the command that reorders
    // them; at() throws on a row past the end.
    [[nodiscard]] std::vector<EntryId> ids(BouquetId bouquet, const std::vector<int> &rows) const
    {
        std::vector<EntryId> result;
        for (const int row : rows)
            result.push_back(set.bouquet(bouquet)->entries.at(static_cast<size_t>(row)).id);
        return result;
    }

    // One command was pushed; undoing it gives `before` back exactly (the
    // set unchanged again) and redoing it gives the state after the drop.
    void expectUndoRedo(const QStringList &before) const
    {
        // Being an assertion inside a helper, a wrong count ends only this helper and not the
        // calling test.
        ASSERT_EQ(history.count(), 1);
        EXPECT_TRUE(set.hasUnsavedChanges());
        const QStringList after = snapshot();
        history.undo();
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(set.hasUnsavedChanges());
        history.redo();
        EXPECT_EQ(snapshot(), after);
        EXPECT_TRUE(set.hasUnsavedChanges());
    }
};

// One drop of services onto Sport at row 2: the services dropped, the allowDuplicates option, the
// answers queued for the duplicate questions, and the rows expected at the start of Sport
// afterwards.
struct DuplicateCase
{
    const char *name;
    QList<ServiceId> services;
    bool allowDuplicates;
    std::vector<Ui::Answer> answers;
    std::vector<const char *> firstRows;
};

TEST(DropServicesOntoDetails, DuplicatesAreAskedAboutOnceUntilNoAndSkipped)
{
    // With {8, 1, 9} only S1 is already in Sport, so one question is asked and S1 is skipped
    // whatever the answer. With all three already present, Yes silences the remaining questions
    // while No leads to a question for each of them. Allowing duplicates inserts S1 as well,
    // without asking.
    const DuplicateCase cases[] = {
        {"second is in the bouquet, Yes", {8_id, 1_id, 9_id}, false, {Ui::Answer::Yes}, {"S1", "S2", "S8", "S9", "S3"}},
        {"second is in the bouquet, No", {8_id, 1_id, 9_id}, false, {Ui::Answer::No}, {"S1", "S2", "S8", "S9", "S3"}},
        {"duplicates allowed", {8_id, 1_id, 9_id}, true, {}, {"S1", "S2", "S8", "S1", "S9", "S3"}},
        {"all in, Yes stays quiet", {1_id, 2_id, 3_id}, false, {Ui::Answer::Yes}, {"S1", "S2", "S3"}},
        {"all in, No asks again", {1_id, 2_id, 3_id}, false, {Ui::Answer::No, Ui::Answer::No, Ui::Answer::No},
            {"S1", "S2", "S3"}},
    };
    for (const DuplicateCase &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // servicesOntoDetails names no bouquet; the test shows Sport and then checks Sport's rows.
        f.context.changeOptions([&](ProgramOptions &options) { options.allowDuplicates = c.allowDuplicates; });
        f.set.showBouquet(Sport.in(f.set));
        const QStringList before = f.snapshot();
        // The number of confirmations recorded must equal the number of answers queued, which
        // proves each answer was used.
        for (const Ui::Answer answer : c.answers)
            f.ui.queueAnswer(answer);

        const std::vector<EntryId> added = DropCommands::servicesOntoDetails(f.context, f.history, c.services, 2);

        EXPECT_EQ(f.rows(Sport.in(f.set)).mid(0, static_cast<qsizetype>(c.firstRows.size())), texts(c.firstRows));
        EXPECT_EQ(f.ui.count(Kind::Confirm), static_cast<int>(c.answers.size()));
        if (!c.answers.empty()) {
            EXPECT_EQ(f.ui.texts(Kind::Confirm).first(),
                QStringLiteral("Service S1 already exists in bouquet Sport\r\rSkip this warning for the remainder of "
                               "this action?"));
        }
        // Sport started with seven entries, so in the first case nine entries give a count of 2;
        // the information message is expected even when nothing was added.
        const int count = static_cast<int>(f.set.bouquet(Sport.in(f.set))->entries.size()) - 7;
        EXPECT_EQ(static_cast<int>(added.size()), count);
        EXPECT_EQ(f.ui.texts(Kind::Information),
            QStringList {QStringLiteral("%1 Services added to Bouquet Sport").arg(count)});
        // When every service was skipped, nothing is pushed and the set stays unchanged.
        if (count == 0) {
            EXPECT_EQ(f.history.count(), 0);
            EXPECT_FALSE(f.set.hasUnsavedChanges());
            continue;
        }
        EXPECT_TRUE(f.logContains(QStringLiteral("Service S8 added to list Sport")));
        // The first service added sits at the drop row, 2.
        EXPECT_EQ(f.set.entryPosition(Sport.in(f.set), added.front()), 2);
        f.expectUndoRedo(before);
    }
}

TEST(DropServicesOntoBouquet, TheShownBouquetGetsThemOnTopOthersAtTheEnd)
{
    Fixture f;
    // With result messages off, no dialog appears, yet the log line is still written.
    f.context.changeOptions([&](ProgramOptions &options) { options.showResultMessages = false; });
    f.set.showBouquet(Sport.in(f.set));
    QStringList before = f.snapshot();
    // On the shown bouquet the services go to the top in the order dropped: S9, S8, then the old
    // S1.
    DropCommands::servicesOntoBouquet(f.context, f.history, {9_id, 8_id}, Sport.in(f.set));
    EXPECT_EQ(f.rows(Sport.in(f.set)).mid(0, 3), texts({"S9", "S8", "S1"}));
    EXPECT_TRUE(f.logContains(QStringLiteral("Service S9 added to Bouquet Sport")));
    EXPECT_TRUE(f.ui.messages().empty());
    f.expectUndoRedo(before);

    Fixture g;
    g.set.showBouquet(Sport.in(g.set));
    before = g.snapshot();
    // On a bouquet that is not shown, they are appended to the end, no per-service log line is
    // written, and the count is reported in a message.
    DropCommands::servicesOntoBouquet(g.context, g.history, {9_id, 8_id}, News.in(g.set));
    EXPECT_EQ(g.rows(News.in(g.set)), texts({"S1", "-- News --", "My Three", "S4", "S9", "S8"}));
    EXPECT_FALSE(g.logContains(QStringLiteral("Service S9 added to Bouquet News")));
    EXPECT_EQ(g.ui.texts(Kind::Information), QStringList {QStringLiteral("2 Services added to Bouquet News")});
    g.expectUndoRedo(before);
}

TEST(DropServicesOntoBouquet, AScannedProviderBouquetOnShowTakesANumberOfItsOwn)
{
    Fixture f;
    f.set.showBouquet(Astra.in(f.set));
    const QStringList before = f.snapshot();
    DropCommands::servicesOntoBouquet(f.context, f.history, {3_id}, Astra.in(f.set));
    // Editing the shown scanned bouquet gives it the number -2, and the shown bouquet follows it,
    // including after the undo and redo in expectUndoRedo.
    const BouquetId changed = f.set.bouquetId(Section::Provider, -2);
    ASSERT_NE(f.set.bouquet(changed), nullptr);
    EXPECT_EQ(f.set.shownBouquet(), changed);
    EXPECT_EQ(f.rows(changed), texts({"S3", "S1"}));
    f.expectUndoRedo(before);
    EXPECT_EQ(f.set.shownBouquet(), changed);

    // A provider bouquet that is not on show keeps its number.
    Fixture g;
    // Here Astra is not shown, so it keeps number 5 and the service is appended after S1 instead
    // of being put on top.
    DropCommands::servicesOntoBouquet(g.context, g.history, {3_id}, Astra.in(g.set));
    EXPECT_EQ(g.rows(Astra.in(g.set)), texts({"S1", "S3"}));
}

// The list shows a scanned provider bouquet in an order of its own; an
// edit of it there starts by giving it that order, so that the rows stay
// where the user saw them, and undoing the edit takes the order back too.
TEST(DropCommands, AnEditOfAScannedBouquetStartsFromTheOrderOfTheList)
{
    for (const bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "drop");
        Fixture f;
        // Astra now holds S1, S3 and S2 in stored order.
        f.set.insertEntries(Astra.in(f.set), -1, {serviceEntry(3), serviceEntry(2)});
        f.set.showBouquet(Astra.in(f.set));
        // Listed the other way round: S2, S3, S1.
        f.history.setListOrder([&f] { return f.ids(*f.set.shownBouquet(), {2, 1, 0}); });
        const QStringList before = f.snapshot();
        if (move)
            ASSERT_TRUE(DropCommands::moveEntries(f.context, f.history, f.ids(Astra.in(f.set), {2}), 2));
        else
            DropCommands::servicesOntoDetails(f.context, f.history, {4_id}, 1);
        const BouquetId changed = *f.set.shownBouquet();
        EXPECT_LT(f.set.bouquet(changed)->data.number, 0);
        EXPECT_EQ(f.rows(changed), move ? texts({"S3", "S2", "S1"}) : texts({"S2", "S4", "S3", "S1"}));
        f.expectUndoRedo(before);
    }
}

// The rows selected in Sport, the drop row (-1 meaning the end), and the order expected
// afterwards.
struct MoveCase
{
    std::vector<int> rows;
    int position;
    std::vector<const char *> order;
};

TEST(MoveEntries, TheRowsGoTogetherBeforeTheDropRowInTheirOrder)
{
    const std::vector<const char *> unchanged {"S1", "S2", "S3", "S4", "S5", "S6", "S7"};
    // For example, {5, 6} at row 2 puts S6 and S7 before S3. In {2, 5} at row 2 the drop row is
    // itself selected, so S3 stays and S6 follows it. Drop rows at or just after the selection,
    // and row 7 past the last row, change nothing.
    const MoveCase cases[] = {
        {{5, 6}, 2, {"S1", "S2", "S6", "S7", "S3", "S4", "S5"}},
        {{1, 2}, 5, {"S1", "S4", "S5", "S2", "S3", "S6", "S7"}},
        {{0}, -1, {"S2", "S3", "S4", "S5", "S6", "S7", "S1"}},
        {{2, 5}, 2, {"S1", "S2", "S3", "S6", "S4", "S5", "S7"}},
        {{3}, 3, unchanged},
        {{2, 3}, 2, unchanged},
        {{6}, 7, unchanged},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(texts(c.order).join(QLatin1Char(' ')).toStdString());
        Fixture f;
        f.set.showBouquet(Sport.in(f.set));
        const QStringList before = f.snapshot();
        const bool moved = DropCommands::moveEntries(f.context, f.history, f.ids(Sport.in(f.set), c.rows), c.position);
        EXPECT_EQ(f.rows(Sport.in(f.set)), texts(c.order));
        // moveEntries reports true exactly when the order changed; an unchanged order pushes no
        // command.
        EXPECT_EQ(moved, texts(c.order) != texts(unchanged));
        EXPECT_TRUE(f.ui.messages().empty());
        if (moved)
            f.expectUndoRedo(before);
        else
            EXPECT_EQ(f.history.count(), 0);
    }
}

TEST(CopyEntries, TargetsTakeWhatFitsThemAndRefuseDuplicates)
{
    // All of News onto an empty TV bouquet: everything, in order.
    Fixture f;
    f.set.showBouquet(News.in(f.set));
    QStringList before = f.snapshot();
    // An empty TV bouquet takes all four rows, marker and renamed entry included, and the renamed
    // entry keeps its description.
    EXPECT_EQ(DropCommands::copyEntries(f.context, f.history, f.ids(News.in(f.set), {0, 1, 2, 3}), Film.in(f.set)), 4);
    EXPECT_EQ(f.rows(Film.in(f.set)), f.rows(News.in(f.set)));
    EXPECT_EQ(f.set.bouquet(Film.in(f.set))->entries.at(2).description(), QByteArray("My Three"));
    EXPECT_TRUE(f.logContains(QStringLiteral("Service My Three added to Bouquet Film")));
    EXPECT_EQ(f.ui.texts(Kind::Information), QStringList {QStringLiteral("4 Services added to Bouquet Film")});
    f.expectUndoRedo(before);

    // A provider bouquet takes no marker and no entry named in the bouquet.
    Fixture g;
    g.set.showBouquet(News.in(g.set));
    before = g.snapshot();
    // Hotbird takes only S1 and S4: the marker and the renamed entry are left out without asking,
    // and they are appended after Hotbird's S2.
    EXPECT_EQ(
        DropCommands::copyEntries(g.context, g.history, g.ids(News.in(g.set), {0, 1, 2, 3}), Hotbird.in(g.set)), 2);
    EXPECT_EQ(g.rows(Hotbird.in(g.set)), texts({"S2", "S1", "S4"}));
    EXPECT_EQ(g.ui.count(Kind::Confirm), 0);
    g.expectUndoRedo(before);

    // Onto Sport, which holds S1, S3 and S4: only the marker goes in, after one question.
    Fixture h;
    h.set.showBouquet(News.in(h.set));
    // Sport already holds S1, S3 (the renamed entry's service) and S4; the one Yes silences the
    // questions for the other duplicates.
    h.ui.queueAnswer(Ui::Answer::Yes);
    EXPECT_EQ(DropCommands::copyEntries(h.context, h.history, h.ids(News.in(h.set), {0, 1, 2, 3}), Sport.in(h.set)), 1);
    EXPECT_EQ(h.rows(Sport.in(h.set)).last(), QStringLiteral("-- News --"));
    EXPECT_EQ(h.ui.count(Kind::Confirm), 1);
}

TEST(CopyEntries, OntoTheBouquetOnShowTheyMoveToItsEnd)
{
    Fixture f;
    f.set.showBouquet(News.in(f.set));
    // Copying onto the shown bouquet itself adds nothing (a count of 0), but S1 moves to the end
    // and one command is still pushed.
    EXPECT_EQ(DropCommands::copyEntries(f.context, f.history, f.ids(News.in(f.set), {0}), News.in(f.set)), 0);
    EXPECT_EQ(f.rows(News.in(f.set)), texts({"-- News --", "My Three", "S4", "S1"}));
    EXPECT_EQ(f.history.count(), 1);
    EXPECT_TRUE(f.ui.messages().empty());
}

TEST(DropBouquet, WithinItsSectionItMovesBeforeTheTarget)
{
    struct Case
    {
        BouquetNumber bouquet;
        BouquetNumber target;
        QList<qint32> order;
    };
    // Film onto Sport puts Film first. Sport onto Film puts Sport just before Film. Sport onto
    // News or onto itself leaves the order unchanged, and the call then returns nothing and pushes
    // nothing.
    const Case cases[] = {
        {Film, Sport, {2, 0, 1}},
        {Sport, Film, {1, 0, 2}},
        {Sport, News, {0, 1, 2}},
        {Sport, Sport, {0, 1, 2}},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.set.showBouquet(News.in(f.set));
        const QStringList before = f.snapshot();
        const std::optional<BouquetId> result
            = DropCommands::dropBouquet(f.context, f.history, c.bouquet.in(f.set), c.target.in(f.set));
        QList<qint32> order;
        for (const BouquetNode &node : f.set.tree().section(Section::Tv)->children)
            order.append(node.data.number);
        EXPECT_EQ(order, c.order);
        if (c.order == QList<qint32> {0, 1, 2}) {
            EXPECT_FALSE(result);
            EXPECT_EQ(f.history.count(), 0);
        } else {
            EXPECT_EQ(result, c.bouquet.in(f.set));
            f.expectUndoRedo(before);
        }
    }

    // The Providers keep their order of caption.
    Fixture p;
    // Provider bouquets are kept in caption order, so a drop among them is refused.
    EXPECT_FALSE(DropCommands::dropBouquet(p.context, p.history, Hotbird.in(p.set), Astra.in(p.set)));
    EXPECT_EQ(p.history.count(), 0);
}

TEST(DropBouquet, IntoAnotherSectionItIsCopiedBeforeTheTargetAndShown)
{
    Fixture f;
    f.set.showBouquet(Sport.in(f.set));
    QStringList before = f.snapshot();
    // A provider bouquet dropped into TV becomes a new TV bouquet at News's position (1), keeping
    // its caption and entries, with a user-bouquet file name, and it is shown.
    const std::optional<BouquetId> made
        = DropCommands::dropBouquet(f.context, f.history, Astra.in(f.set), News.in(f.set));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->section, Section::Tv);
    EXPECT_EQ(f.set.bouquetPosition(*made), 1);
    const BouquetNode *copy = f.set.bouquet(*made);
    EXPECT_EQ(copy->caption, QStringLiteral("Astra"));
    EXPECT_EQ(copy->data.fileName, QStringLiteral("userbouquet.ace00.tv"));
    EXPECT_EQ(f.rows(*made), texts({"S1"}));
    EXPECT_EQ(f.set.shownBouquet(), made);
    const QString text = QStringLiteral("Bouquet Astra copied from Providers to TV User Bouquets");
    EXPECT_TRUE(f.logContains(text));
    EXPECT_EQ(f.ui.texts(Kind::Information), QStringList {text});
    f.expectUndoRedo(before);

    // Into the Providers: in order of caption, without the marker and the renamed entry.
    Fixture g;
    g.set.showBouquet(Sport.in(g.set));
    before = g.snapshot();
    // News copied into the Providers takes the number -2 and position 2, after Astra and Hotbird
    // in caption order, keeping only its plain service entries S1 and S4.
    const std::optional<BouquetId> provider
        = DropCommands::dropBouquet(g.context, g.history, News.in(g.set), Hotbird.in(g.set));
    ASSERT_TRUE(provider);
    EXPECT_EQ(*provider, g.set.bouquetId(Section::Provider, -2));
    EXPECT_EQ(g.set.bouquetPosition(*provider), 2);
    EXPECT_EQ(g.rows(*provider), texts({"S1", "S4"}));
    g.expectUndoRedo(before);
}

} // namespace
