#include "edit/bouquetcommands.h"
#include "edit/edithistory.h"
#include "support/smallbouquetset.h"

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::SmallBouquetSet;

namespace {

class BouquetCommandsTest : public ::testing::Test
{
protected:
    QStringList captions() const { return t.captions(); }

    SmallBouquetSet t;
    EditHistory &history = *new EditHistory(t.set);
};

} // namespace

TEST_F(BouquetCommandsTest, ColumnClicksSortAndTurnTheDirectionRound)
{
    t.set.showBouquet({Section::Tv, 0});
    t.set.SetFileSetState(QStringLiteral("loaded"));
    EXPECT_FALSE(t.set.DetailsSortColumn.has_value());

    t.ui.queueAnswer(Ui::Answer::No);
    EXPECT_FALSE(BouquetCommands::sortShownBouquetByColumn(history, 0, true));
    EXPECT_EQ(captions().first(), QStringLiteral("Das Erste"));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Loaded);

    t.ui.queueAnswer(Ui::Answer::Yes);
    EXPECT_TRUE(BouquetCommands::sortShownBouquetByColumn(history, 0, true));
    EXPECT_EQ(captions(),
        (QStringList {QStringLiteral("Das Erste"), QStringLiteral("Gone"), QStringLiteral("Kabel eins"),
            QStringLiteral("my arte"), QStringLiteral("News")}));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Changed);
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Confirm).first(),
        QStringLiteral("Are you sure you want to sort the services within this bouquet?"));

    BouquetCommands::sortShownBouquetByColumn(history, 0, false);
    EXPECT_TRUE(t.set.DetailsSortDescending);
    EXPECT_EQ(captions().first(), QStringLiteral("News"));

    // Satpos: empty first, then by position value, cable after every satellite.
    BouquetCommands::sortShownBouquetByColumn(history, 2, false);
    EXPECT_FALSE(t.set.DetailsSortDescending);
    EXPECT_EQ(captions(),
        (QStringList {QStringLiteral("News"), QStringLiteral("Gone"), QStringLiteral("my arte"),
            QStringLiteral("Das Erste"), QStringLiteral("Kabel eins")}));

    // "Sort alphabetically" keeps the column and direction of the last sort.
    t.set.moveEntries({Section::Tv, 0}, {t.set.shownEntries()[4].id}, 0);
    ASSERT_EQ(captions().first(), QStringLiteral("Kabel eins"));
    BouquetCommands::sortShownBouquet(history);
    EXPECT_EQ(captions().last(), QStringLiteral("Kabel eins"));

    // Each sort is an edit of its own: undoing them gives the order back.
    history.undo();
    EXPECT_EQ(captions().first(), QStringLiteral("Kabel eins"));
    history.undo();
    history.undo();
    history.undo();
    EXPECT_EQ(captions(),
        (QStringList {QStringLiteral("Das Erste"), QStringLiteral("my arte"), QStringLiteral("News"),
            QStringLiteral("Gone"), QStringLiteral("Kabel eins")}));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Loaded);
}

TEST_F(BouquetCommandsTest, ScannedProviderBouquetIsShownByNameWithoutAChange)
{
    t.set.SetFileSetState(QStringLiteral("loaded"));
    t.set.showBouquet({Section::Provider, 5});
    EXPECT_EQ(captions(), (QStringList {QStringLiteral("arte"), QStringLiteral("Das Erste"), QStringLiteral("ZDF")}));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Loaded);
    // The order on show is the bouquet's own: a save writes it so.
    EXPECT_EQ(t.set.bouquet({Section::Provider, 5})->entries.front().Name, QStringLiteral("arte"));

    // A column sort counts as a change of the set; the bouquet keeps its number.
    BouquetCommands::sortShownBouquetByColumn(history, 0, false);
    EXPECT_EQ(captions().first(), QStringLiteral("ZDF"));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Changed);
    BouquetCommands::sortShownBouquet(history);
    EXPECT_EQ(t.set.shownBouquet(), (BouquetId {Section::Provider, 5}));
}

TEST_F(BouquetCommandsTest, RenameInsertAndSortChangeTheTree)
{
    t.set.SetFileSetState(QStringLiteral("loaded"));
    // The change events name the bouquet and its section.
    QStringList events;
    QObject::connect(&t.set, &FileSet::bouquetRenamed, &t.set, [&events](BouquetId bouquet) {
        events.append(QStringLiteral("renamed %1 %2").arg(sectionLetter(bouquet.section)).arg(bouquet.number));
    });
    QObject::connect(&t.set, &FileSet::bouquetAdded, &t.set, [&events](Section section, int position) {
        events.append(QStringLiteral("added %1 at %2").arg(sectionLetter(section)).arg(position));
    });
    QObject::connect(&t.set, &FileSet::bouquetMoved, &t.set, [&events](Section section, int from, int to) {
        events.append(QStringLiteral("moved %1 %2 to %3").arg(sectionLetter(section)).arg(from).arg(to));
    });
    QObject::connect(&t.set, &FileSet::bouquetsMoved, &t.set,
        [&events](Section section) { events.append(QStringLiteral("sorted %1").arg(sectionLetter(section))); });

    t.set.appendLoadedBouquet(Section::Provider, {QStringLiteral("ZDFvision"), {QString(), 7, false}});
    t.set.showBouquet({Section::Provider, 7});
    EXPECT_TRUE(BouquetCommands::renameBouquet(history, {Section::Provider, 7}, QStringLiteral("Alpha")));
    EXPECT_TRUE(t.logContains(QStringLiteral("Bouquet ZDFvision renamed to Alpha")));
    // Providers stay in alphabetical order.
    EXPECT_EQ(t.set.tree().section('P')->children.first().caption, QStringLiteral("Alpha"));
    EXPECT_EQ(t.set.shownBouquetName(), QStringLiteral("Alpha"));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Changed);
    EXPECT_FALSE(BouquetCommands::renameBouquet(history, {Section::Provider, 7}, QStringLiteral("Alpha")));
    // An empty name is refused; the bouquet keeps its name.
    for (const QString &empty : {QString(), QStringLiteral("  ")})
        EXPECT_FALSE(BouquetCommands::renameBouquet(history, {Section::Provider, 7}, empty));
    EXPECT_EQ(t.set.shownBouquetName(), QStringLiteral("Alpha"));
    EXPECT_EQ(events, (QStringList {QStringLiteral("renamed P 7"), QStringLiteral("moved P 1 to 0")}));
    events.clear();

    EXPECT_FALSE(BouquetCommands::insertBouquet(history, 0).has_value());
    EXPECT_EQ(t.ui.texts(ScriptedUi::Kind::Error),
        QStringList {QStringLiteral(
            "Please first select an entry in the part of the list where the new entry should be added")});

    const std::optional<qint32> tvNumber = BouquetCommands::insertBouquet(history, 'T');
    ASSERT_TRUE(tvNumber.has_value());
    EXPECT_EQ(*tvNumber, 1);
    const BouquetNode &added = t.set.tree().section('T')->children.last();
    EXPECT_EQ(added.caption, QStringLiteral("<new user bouquet>"));
    EXPECT_EQ(added.data.FileName, QStringLiteral("userbouquet.ace01.tv"));
    EXPECT_EQ(t.set.shownBouquet(), (BouquetId {Section::Tv, 1}));
    EXPECT_TRUE(t.set.shownEntries().empty());

    EXPECT_EQ(events, QStringList {QStringLiteral("added T at 1")});
    const std::optional<qint32> providerNumber = BouquetCommands::insertBouquet(history, 'P');
    ASSERT_TRUE(providerNumber.has_value());
    EXPECT_EQ(*providerNumber, -1);
    QStringList providers;
    for (const BouquetNode &node : t.set.tree().section('P')->children)
        providers.append(node.caption);
    EXPECT_EQ(
        providers, (QStringList {QStringLiteral("<new bouquet>"), QStringLiteral("Alpha"), QStringLiteral("ARD")}));

    t.set.addBouquet(Section::Tv, {QStringLiteral("alpha"), {QStringLiteral("userbouquet.ace05.tv"), 5, false}});
    events.clear();
    BouquetCommands::sortSection(history, 'T');
    EXPECT_EQ(events, QStringList {QStringLiteral("sorted T")});
    QStringList tv;
    for (const BouquetNode &node : t.set.tree().section('T')->children)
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
    EXPECT_EQ(captionsAfterUndo,
        (QStringList {QStringLiteral("Favourites"), QStringLiteral("alpha"), QStringLiteral("ARD"),
            QStringLiteral("ZDFvision")}));
    EXPECT_EQ(t.set.fileSetState(), FileSet::State::Loaded);
}
