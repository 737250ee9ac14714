/*
 * Checks the upgrade arithmetic on its own, without a game: price and value per level, levels
 * outside the table, and the stop at the top. The three upgrades share one price curve and differ
 * only in how much their value grows per level.
 */
#include <gtest/gtest.h>

#include "economy/Upgrade.h"

namespace Plushko {
namespace {

// The table has 100 levels, 0 to 99. The price is 85 * 1.177^level without its fraction, and the
// value is step * (level + 1): at level 3 a depth step of 10 gives 138 and 40.
Upgrade Line(int32_t step, UpgradeType type) {
    return Upgrade(100, step, 85, 1.177f, type);
}

TEST(UpgradeTable, PricesAndValuesFollowTheFloatTable) {
    struct Row {
        int32_t level;
        int64_t price;
        int32_t depth, toys, offline;
    };
    const Row rows[] = {{0, 85, 10, 1, 2},          {1, 100, 20, 2, 4},      {2, 117, 30, 3, 6},
                        {3, 138, 40, 4, 8},         {10, 433, 110, 11, 22},  {20, 2212, 210, 21, 42},
                        {50, 293929, 510, 51, 102}, {99, -1, 1000, 100, 200}};
    Upgrade depth = Line(10, UpgradeType::depth);
    Upgrade toys = Line(1, UpgradeType::toys);
    Upgrade offline = Line(2, UpgradeType::offline);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        depth.Level = toys.Level = offline.Level = row.level;
        // A price of -1 marks a row whose price is not compared.
        if (row.price >= 0) {
            EXPECT_EQ(depth.Price(), row.price);
        }
        EXPECT_EQ(depth.Value(), row.depth);
        EXPECT_EQ(toys.Value(), row.toys);
        EXPECT_EQ(offline.Value(), row.offline);
        EXPECT_EQ(depth.GetValueAtLevel(row.level), row.depth);
    }
}

TEST(UpgradeTable, LevelsOutsideTheTableReadAsTheNearestLevel) {
    Upgrade depth = Line(10, UpgradeType::depth);
    depth.Level = 250;
    EXPECT_EQ(depth.Value(), 1000);
    // Compares with the top level's own price, so no figure for it is needed here.
    EXPECT_EQ(depth.Price(), depth.GetPriceAtLevel(99));
    depth.Level = -4;
    EXPECT_EQ(depth.Value(), 10);
    EXPECT_EQ(depth.Price(), 85);
}

TEST(UpgradeTable, RaiseStopsAtTheTopLevel) {
    Upgrade toys = Line(1, UpgradeType::toys);
    toys.Level = 98;
    EXPECT_TRUE(toys.Raise());
    EXPECT_EQ(toys.Level, 99);
    // Raise reports whether the level changed, so a refused raise returns false and leaves it at
    // 99.
    EXPECT_FALSE(toys.Raise());
    EXPECT_EQ(toys.Level, 99);
}

TEST(UpgradeTable, TypeNames) {
    EXPECT_EQ(UpgradeTypeName(UpgradeType::toys), "toys");
    EXPECT_EQ(UpgradeTypeName(UpgradeType::depth), "depth");
    EXPECT_EQ(UpgradeTypeName(UpgradeType::offline), "offline");
}

} // namespace
} // namespace Plushko
