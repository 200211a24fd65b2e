// Escape counts of chosen points and every edge of the colour bands.
#include "escape_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "chosen_points.h"

namespace {

TEST(EscapeCount, CountsOfChosenPoints) {
    for (const ChosenPoint& point : ChosenPoints()) {
        SCOPED_TRACE(point.name);
        EXPECT_EQ(EscapeCount(point.cx, point.cy), point.count);
    }
}

TEST(EscapeCount, StartsFromCNotZero) {
    // From z = 0 the point 2 would need one step more.
    EXPECT_EQ(EscapeCount(2.0, 0.0), 4);
    EXPECT_EQ(EscapeCount(6.0, 0.0), 3);  // 6, 42 and 1770 lie inside; 1770^2 + 6 does not
}

TEST(BandColor, EveryBandEdge) {
    struct Case {
        int count;
        PackedColor color;
    };
    const std::vector<Case> cases = {
        {std::numeric_limits<int>::min(), 0x000080}, {-1, 0x000080}, {0, 0x000080}, {4, 0x000080},
        {5, 0x0000FF},   {9, 0x0000FF},   {10, 0x00FFFF}, {24, 0x00FFFF}, {25, 0x00FF00},
        {49, 0x00FF00},  {50, 0xFFFF00},  {99, 0xFFFF00}, {100, 0xFF0000}, {249, 0xFF0000},
        {250, 0x000000}, {255, 0x000000}, {256, 0x000000}, {std::numeric_limits<int>::max(), 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(BandColor(c.count), c.color);
    }
}

}  // namespace
