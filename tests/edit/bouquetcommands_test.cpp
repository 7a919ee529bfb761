/*
 * Tests the bouquet commands on a small set: sorting the bouquet on show, with or without a
 * confirmation, and renaming, inserting and sorting bouquets in the tree. Each command is pushed
 * onto one EditHistory built on the set. The tests check the undo text, how many edits were
 * recorded, and that undoing every one of them brings the file-set state back to Loaded. Answers
 * are queued on the scripted UI before the call that asks a question, and the questions it saw are
 * read back afterwards.
 */
#include "edit/bouquetcommands.h"
#include "edit/edithistory.h"
#include "edit/reorderentriescommand.h"
#include "support/smallbouquetset.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrow;
using kestrow::test::SmallBouquetSet;

namespace {

class BouquetCommandsTest : public ::testing::Test
{
protected:
    QStringList captions() const { return t.captions(); }

    SmallBouquetSet t;
    // context and history both refer into t, so t must stay declared first: members are
    // initialised in declaration order.
    const Context &context = t.context;
    EditHistory &history = *new EditHistory(t.set);
};

} // namespace

// The details list says the order a sort gives; each sort is an edit of its own.
TEST_F(BouquetCommandsTest, SortsPutTheBouquetOnShowInTheOrderGiven)
{
    // Before any bouquet is shown, a sort has nothing to act on and reports false.
    EXPECT_FALSE(BouquetCommands::sortShownBouquet(history, {}));
    t.set.showBouquet(t.set.bouquetId(Section::Tv, 0));
    // The state is set after showing the bouquet, so Loaded is the baseline and any later edit
    // shows up as Changed.
    t.set.setState(FileSet::State::Loaded);
    const QStringList asRead = captions();
    std::vector<EntryId> reversed = ReorderEntriesCommand::idsOf(t.set, t.set.bouquetId(Section::Tv, 0));
    std::reverse(reversed.begin(), reversed.end());
    QStringList reversedCaptions = asRead;
    std::reverse(reversedCaptions.begin(), reversedCaptions.end());

    // The queued No answers the confirmation, so the sort is dropped and neither the order nor the
    // state moves.
    t.ui.queueAnswer(Ui::Answer::No);
    EXPECT_FALSE(BouquetCommands::confirmAndSortShownBouquet(context, history, reversed, true));
    EXPECT_EQ(captions(), asRead);
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Loaded);

    t.ui.queueAnswer(Ui::Answer::Yes);
    EXPECT_TRUE(BouquetCommands::confirmAndSortShownBouquet(context, history, reversed, true));
    EXPECT_EQ(captions(), reversedCaptions);
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Changed);
    const QString question = QStringLiteral("Are you sure you want to sort the services within this bouquet?");
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Confirm), (QStringList {question, question}));
    EXPECT_EQ(history.undoText(), QStringLiteral("Sort bouquet \"Favourites\""));

    // A sort that leaves the order as it is counts all the same; without
    // the option nothing is asked.
    EXPECT_TRUE(BouquetCommands::confirmAndSortShownBouquet(context, history, reversed, false));
    EXPECT_TRUE(BouquetCommands::sortShownBouquet(history, reversed));
    // Three sorts, two of which left the order as it was, still count as three edits. Undoing all
    // three restores the order as read and the Loaded state.
    EXPECT_EQ(history.count(), 3);
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Confirm).size(), 2);
    history.undo();
    history.undo();
    history.undo();
    EXPECT_EQ(captions(), asRead);
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Loaded);

    // An empty list is not sorted, and nothing is asked.
    t.set.appendLoadedBouquet(
        Section::Tv, {QStringLiteral("Empty"), {QStringLiteral("userbouquet.ace01.tv"), 1, false}});
    t.set.showBouquet(t.set.bouquetId(Section::Tv, 1));
    // With no ids, no question is asked and no edit is pushed, so the confirm count stays at 2 and
    // the history at 3.
    EXPECT_FALSE(BouquetCommands::confirmAndSortShownBouquet(context, history, {}, true));
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Confirm).size(), 2);
    EXPECT_EQ(history.count(), 3);
}

// Showing a provider bouquet as the receiver scanned it leaves it as it is
// (the list shows it sorted); a sort of it is a change that keeps its number.
TEST_F(BouquetCommandsTest, AScannedProviderBouquetChangesOrderOnlyBySorting)
{
    t.set.setState(FileSet::State::Loaded);
    t.set.showBouquet(t.set.bouquetId(Section::Provider, 5));
    // Shown as scanned, provider 5 lists ZDF, Das Erste, arte. The reversed id list below gives
    // arte, Das Erste, ZDF.
    EXPECT_EQ(captions(), (QStringList {QStringLiteral("ZDF"), QStringLiteral("Das Erste"), QStringLiteral("arte")}));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Loaded);

    std::vector<EntryId> byName = ReorderEntriesCommand::idsOf(t.set, t.set.bouquetId(Section::Provider, 5));
    std::reverse(byName.begin(), byName.end());
    EXPECT_TRUE(BouquetCommands::sortShownBouquet(history, byName));
    EXPECT_EQ(captions(), (QStringList {QStringLiteral("arte"), QStringLiteral("Das Erste"), QStringLiteral("ZDF")}));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Changed);
    // After the sort the bouquet is still found under provider number 5 and stays on show.
    EXPECT_EQ(t.set.shownBouquet(), t.set.bouquetId(Section::Provider, 5));
}

TEST_F(BouquetCommandsTest, RenameInsertAndSortChangeTheTree)
{
    t.set.setState(FileSet::State::Loaded);
    // The change events name the bouquet and its section.
    QStringList events;
    // Each handler appends one line per signal. The rename handler reads the number back from the
    // set when the signal fires.
    QObject::connect(&t.set, &FileSet::bouquetRenamed, &t.set, [this, &events](BouquetId bouquet) {
        events.append(QStringLiteral("renamed %1 %2")
                          .arg(QLatin1Char(sectionLetter(bouquet.section)))
                          .arg(t.set.bouquet(bouquet)->data.number));
    });
    QObject::connect(&t.set, &FileSet::bouquetAdded, &t.set, [&events](Section section, int position) {
        events.append(QStringLiteral("added %1 at %2").arg(QLatin1Char(sectionLetter(section))).arg(position));
    });
    QObject::connect(&t.set, &FileSet::bouquetMoved, &t.set, [&events](Section section, int from, int to) {
        events.append(QStringLiteral("moved %1 %2 to %3").arg(QLatin1Char(sectionLetter(section))).arg(from).arg(to));
    });
    QObject::connect(&t.set, &FileSet::bouquetsMoved, &t.set, [&events](Section section) {
        events.append(QStringLiteral("sorted %1").arg(QLatin1Char(sectionLetter(section))));
    });

    t.set.appendLoadedBouquet(Section::Provider, {QStringLiteral("ZDFvision"), {QString(), 7, false}});
    t.set.showBouquet(t.set.bouquetId(Section::Provider, 7));
    EXPECT_TRUE(BouquetCommands::renameBouquet(
        context, history, t.set.bouquetId(Section::Provider, 7), QStringLiteral("Alpha")));
    // ZDFvision stood after ARD at position 1. Renaming it to Alpha sorts it to position 0, which
    // gives one renamed event and one moved event.
    EXPECT_TRUE(t.logContains(QStringLiteral("Bouquet ZDFvision renamed to Alpha")));
    // Providers stay in alphabetical order.
    EXPECT_EQ(t.set.tree().section(Section::Provider)->children.first().caption, QStringLiteral("Alpha"));
    EXPECT_EQ(t.set.shownBouquetName(), QStringLiteral("Alpha"));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Changed);
    // A rename to the current name changes nothing and reports false, so no further events are
    // recorded.
    EXPECT_FALSE(BouquetCommands::renameBouquet(
        context, history, t.set.bouquetId(Section::Provider, 7), QStringLiteral("Alpha")));
    // An empty name is refused; the bouquet keeps its name.
    for (const QString &empty : {QString(), QStringLiteral("  ")})
        EXPECT_FALSE(BouquetCommands::renameBouquet(context, history, t.set.bouquetId(Section::Provider, 7), empty));
    EXPECT_EQ(t.set.shownBouquetName(), QStringLiteral("Alpha"));
    EXPECT_EQ(events, (QStringList {QStringLiteral("renamed P 7"), QStringLiteral("moved P 1 to 0")}));
    events.clear();

    // Without a section there is nowhere to insert, so no bouquet is made and the user gets the
    // error below.
    EXPECT_FALSE(BouquetCommands::insertBouquet(context, history, std::nullopt).has_value());
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Error),
        QStringList {QStringLiteral(
            "Please first select an entry in the part of the list where the new entry should be added")});

    const std::optional<BouquetId> tvBouquet = BouquetCommands::insertBouquet(context, history, Section::Tv);
    ASSERT_TRUE(tvBouquet.has_value());
    // A new TV bouquet takes the next number, 1, a generated file name and the placeholder
    // caption. It becomes the bouquet on show, with no entries.
    EXPECT_EQ(t.set.bouquet(*tvBouquet)->data.number, 1);
    const BouquetNode &added = t.set.tree().section(Section::Tv)->children.last();
    EXPECT_EQ(added.caption, QStringLiteral("<new user bouquet>"));
    EXPECT_EQ(added.data.fileName, QStringLiteral("userbouquet.ace01.tv"));
    EXPECT_EQ(t.set.shownBouquet(), t.set.bouquetId(Section::Tv, 1));
    EXPECT_TRUE(t.set.shownEntries().empty());

    EXPECT_EQ(events, QStringList {QStringLiteral("added T at 1")});
    const std::optional<BouquetId> provider = BouquetCommands::insertBouquet(context, history, Section::Provider);
    ASSERT_TRUE(provider.has_value());
    // A new provider bouquet gets number -1 and sorts first because "<" comes before letters.
    // Alpha sorting before ARD shows that the order ignores case, since in plain code order "l"
    // comes after "R".
    EXPECT_EQ(t.set.bouquet(*provider)->data.number, -1);
    QStringList providers;
    for (const BouquetNode &node : t.set.tree().section(Section::Provider)->children)
        providers.append(node.caption);
    EXPECT_EQ(
        providers, (QStringList {QStringLiteral("<new bouquet>"), QStringLiteral("Alpha"), QStringLiteral("ARD")}));

    // addBouquet goes straight to the set and not through the history, so "alpha" survives the
    // undo loop below.
    t.set.addBouquet(Section::Tv, {QStringLiteral("alpha"), {QStringLiteral("userbouquet.ace05.tv"), 5, false}});
    events.clear();
    BouquetCommands::sortSection(history, Section::Tv);
    // Sorting a whole section emits a single bouquetsMoved event rather than one move per bouquet.
    EXPECT_EQ(events, QStringList {QStringLiteral("sorted T")});
    QStringList tv;
    for (const BouquetNode &node : t.set.tree().section(Section::Tv)->children)
        tv.append(node.caption);
    EXPECT_EQ(tv,
        (QStringList {QStringLiteral("<new user bouquet>"), QStringLiteral("alpha"), QStringLiteral("Favourites")}));

    // Every command is one edit; undoing all of them gives the tree as it was.
    while (history.canUndo())
        history.undo();
    QStringList captionsAfterUndo;
    for (const BouquetSection &section : t.set.tree().sections()) {
        for (const BouquetNode &node : section.children)
            captionsAfterUndo.append(node.caption);
    }
    // After the undos, the undone rename puts ZDFvision back after ARD, and both inserted bouquets
    // are gone.
    EXPECT_EQ(captionsAfterUndo,
        (QStringList {QStringLiteral("Favourites"), QStringLiteral("alpha"), QStringLiteral("ARD"),
            QStringLiteral("ZDFvision")}));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Loaded);
}
