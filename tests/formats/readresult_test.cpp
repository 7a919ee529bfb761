#include "formats/readresult.h"

#include <gtest/gtest.h>

using namespace kestrow;

// Opening a set adds up the results of several files: the faults are summed,
// and once one file is unusable the first reason stays.
TEST(ReadResult, AddsUpFaultsAndKeepsTheFirstReason)
{
    ReadResult total(2);
    total += ReadResult(3);
    EXPECT_EQ(total, ReadResult(5));

    total += ReadResult::unusableBecause(QStringLiteral("first"));
    total += ReadResult(1);
    total += ReadResult::unusableBecause(QStringLiteral("second"));
    EXPECT_FALSE(total.usable());
    EXPECT_EQ(total.unusable, QStringLiteral("first"));
    EXPECT_EQ(total.faults, 6);

    // A reason with an empty text still means the file is unusable.
    EXPECT_FALSE(ReadResult::unusableBecause(QString()).usable());
}
