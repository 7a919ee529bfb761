#include "core/bouquetentry.h"
#include "core/entrytextpool.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace kestrow;

// What a load hands in: runs of the same texts, texts seen before coming
// back after others, and more different texts than the pool keeps.
TEST(EntryTextPool, GivesEveryEntryItsOwnTextsAndSharesRepeatedOnes)
{
    const std::vector<std::pair<QByteArray, QByteArray>> load = {
        {"", "0:0:0:"},
        {"", "0:0:0:"},
        {"Sport", "0:0:0:0:0:0:0:"},
        {"", "0:0:0:"},
        {"", ""},
        {"Sport", "0:0:0:"},
        {"Sport", "0:0:0:0:0:0:0:"},
        {"0:0:0:", ""},
        {"a", "1"},
        {"b", "2"},
        {"c", "3"},
        {"d", "4"},
        {"e", "5"},
        {"f", "6"},
        {"g", "7"},
        {"h", "8"},
        {"", "0:0:0:"},
        {"a", "1"},
    };
    EntryTextPool pool;
    std::vector<BouquetEntry> entries(load.size());
    for (size_t i = 0; i < load.size(); ++i) {
        // The texts are handed in as views of a line that goes away.
        QByteArray descr = load[i].first;
        QByteArray kept = load[i].second;
        entries[i].shareTexts(pool.texts(descr, kept));
        descr.fill('x');
        kept.fill('x');
    }
    for (size_t i = 0; i < load.size(); ++i) {
        EXPECT_EQ(entries[i].description(), load[i].first) << i;
        EXPECT_EQ(entries[i].keptText(), load[i].second) << i;
    }
    // The run and the pair seen again after a few others share one copy.
    EXPECT_EQ(entries[0].keptText().constData(), entries[1].keptText().constData());
    EXPECT_EQ(entries[0].keptText().constData(), entries[3].keptText().constData());
    EXPECT_EQ(entries[2].description().constData(), entries[6].description().constData());
}

TEST(BouquetEntry, ChangingATextLeavesTheEntriesThatSharedIt)
{
    EntryTextPool pool;
    BouquetEntry first;
    first.shareTexts(pool.texts("Films", "0:0:0:"));
    BouquetEntry second;
    second.shareTexts(pool.texts("Films", "0:0:0:"));
    const BouquetEntry copy = first;

    first.setDescription("Serien");
    second.setKeptText({});
    EXPECT_EQ(first.description(), "Serien");
    EXPECT_EQ(first.keptText(), "0:0:0:");
    EXPECT_EQ(second.description(), "Films");
    EXPECT_TRUE(second.keptText().isEmpty());
    EXPECT_EQ(copy.description(), "Films");
    EXPECT_EQ(copy.keptText(), "0:0:0:");

    // An entry made by the program starts without texts, and giving it some
    // leaves the next one made without them.
    BouquetEntry made;
    made.setDescription("Neu");
    EXPECT_TRUE(BouquetEntry().description().isEmpty());
    EXPECT_TRUE(BouquetEntry().keptText().isEmpty());
}
