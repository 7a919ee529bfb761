#include "core/positiontable.h"
#include "core/rowindex.h"
#include "core/servicetable.h"
#include "support/serviceids.h"

#include <vector>

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

Service service(qint32 serviceId, qint32 sid)
{
    Service s;
    s.id = ServiceId(serviceId);
    s.sid = sid;
    s.dvbNamespace = 0xC00000;
    s.tsid = 0x437;
    s.onid = 1;
    s.type = 1;
    return s;
}

} // namespace

// A changed key or identity number must move the record in the index: one
// edited behind it is found under neither key and lets a duplicate in.
TEST(KeyedTables, ServiceFollowsItsChangedKeyAndNumber)
{
    ServiceTable table;
    table.append(service(1, 10));
    table.append(service(2, 20));
    const ServiceKey oldKey = table.at(1).key();

    table.update(1, [](Service &s) {
        s.sid = 30;
        s.id = 7_id;
    });
    EXPECT_EQ(table.findKey(oldKey), -1);
    EXPECT_EQ(table.findKey(table.at(1).key()), 1);
    EXPECT_EQ(table.findId(2_id), -1);
    EXPECT_EQ(table.findId(7_id), 1);

    // A change of a field outside the key leaves the lookups as they were.
    table.update(0, [](Service &s) { s.flags = 4; });
    EXPECT_EQ(table.findKey(table.at(0).key()), 0);
    EXPECT_EQ(table.at(0).flags, 4);
}

TEST(KeyedTables, PositionKeyChangeMovesItUnlessTheKeyIsTaken)
{
    PositionTable table;
    table.insert(Position {192, QStringLiteral("19.2E"), QStringLiteral("Astra")});
    table.insert(Position {130, QStringLiteral("13.0E"), QStringLiteral("Hot Bird")});

    EXPECT_TRUE(table.update(0, [](Position &p) { p.position = 235; }));
    EXPECT_EQ(table.find(192), -1);
    EXPECT_EQ(table.find(235), 0);

    EXPECT_FALSE(table.update(0, [](Position &p) {
        p.position = 130;
        p.name = QStringLiteral("Lost");
    }));
    EXPECT_EQ(table.at(0).position, 235);
    EXPECT_EQ(table.at(0).name, QStringLiteral("Astra"));
    EXPECT_EQ(table.find(130), 1);
}

// A bouquet's first entry of each key is noted with one search: a repeated
// key gives the row that has it and is not added, also once the index has
// grown past its first size and after it was emptied for the next bouquet.
TEST(KeyedTables, RowIndexInsertOrFindGivesTheFirstRowOfAKey)
{
    std::vector<int> keys;
    const auto keyAt = [&keys](int row) { return keys[static_cast<size_t>(row)]; };
    RowIndex<int> index;
    const auto add = [&](int key) {
        keys.push_back(key);
        const int row = static_cast<int>(keys.size()) - 1;
        return index.insertOrFind(key, RowIndex<int>::hashOf(key), row, keyAt);
    };
    for (int round = 0; round < 2; ++round) {
        keys.clear();
        index.clear();
        for (int key = 0; key < 100; ++key)
            EXPECT_EQ(add(key * 7), -1);
        for (int key = 0; key < 100; ++key)
            EXPECT_EQ(add(key * 7), key);
        EXPECT_EQ(index.find(700, keyAt), -1);
        EXPECT_EQ(index.find(693, RowIndex<int>::hashOf(693), keyAt), 99);
    }
}
