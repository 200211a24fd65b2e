// The exact regions against a bitmap of the same pixels: after any mix of
// additions, subtractions and intersections the rectangles cover exactly
// the pixels that the bitmap holds, once each.
#include "region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using ws::RECT;
using ws::core::Region;

constexpr int kSide = 40;

struct Bitmap {
    // Cells are row-major, with the cell at (x, y) at y * kSide + x. 1 marks a covered pixel.
    std::vector<int> cells = std::vector<int>(kSide * kSide, 0);
    void Set(const RECT& r, int value) {
        // Bounds are clamped to the bitmap, so rectangles that stick out or are empty only touch
        // the cells they share with it.
        for (int y = std::max(0, r.top); y < std::min(kSide, r.bottom); ++y) {
            for (int x = std::max(0, r.left); x < std::min(kSide, r.right); ++x) cells[y * kSide + x] = value;
        }
    }
    void KeepOnly(const RECT& r) {
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) cells[y * kSide + x] = 0;
            }
        }
    }
};

// Each pixel is covered by as many rectangles as the bitmap says (0 or 1).
void ExpectSame(const Region& region, const Bitmap& bitmap) {
    // Coverage is counted rather than flagged, so overlapping rectangles give a count of 2 and
    // fail the comparison with the bitmap's 1.
    std::vector<int> count(kSide * kSide, 0);
    for (const RECT& r : region.Rects()) {
        ASSERT_LT(r.left, r.right);
        ASSERT_LT(r.top, r.bottom);
        ASSERT_GE(r.left, 0);
        ASSERT_GE(r.top, 0);
        ASSERT_LE(r.right, kSide);
        ASSERT_LE(r.bottom, kSide);
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) ++count[y * kSide + x];
        }
    }
    for (int i = 0; i < kSide * kSide; ++i) {
        ASSERT_EQ(count[i], bitmap.cells[i]) << "pixel " << i % kSide << "," << i / kSide;
        // Contains must agree with the rectangle list for each of the 1600 pixels.
        ASSERT_EQ(region.Contains(i % kSide, i / kSide), bitmap.cells[i] == 1);
    }
}

TEST(Region, RandomAdditionsSubtractionsAndIntersectionsStayExact) {
    // The fixed seed makes every failing round and step reproducible.
    std::mt19937 random(12345);
    // The range from -5 to 45 lets rectangles stick out past the 40-pixel side. When a equals b,
    // or c equals d, the rectangle is empty.
    std::uniform_int_distribution<int> coordinate(-5, kSide + 5);
    for (int round = 0; round < 200; ++round) {
        Region region;
        Bitmap bitmap;
        for (int step = 0; step < 12; ++step) {
            int a = coordinate(random), b = coordinate(random), c = coordinate(random), d = coordinate(random);
            const RECT r{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
            // Of the seven outcomes, four add, two subtract and one intersects.
            const int operation = static_cast<int>(random() % 7);
            if (operation < 4) {
                region.Add(r);
                bitmap.Set(r, 1);
            } else if (operation < 6) {
                region.Subtract(r);
                bitmap.Set(r, 0);
            } else {
                region.IntersectWith(r);
                bitmap.KeepOnly(r);
            }
            // Rectangles beyond the bitmap's area are kept out of it.
            region.IntersectWith(RECT{0, 0, kSide, kSide});
            ASSERT_NO_FATAL_FAILURE(ExpectSame(region, bitmap)) << "round " << round << " step " << step;
        }
    }
}

TEST(Region, BoundsOfAnLShapeAndOfNothing) {
    Region region;
    EXPECT_TRUE(region.Empty());
    // An empty region's bounds are only required to have zero width.
    const RECT none = region.Bounds();
    EXPECT_EQ(none.right - none.left, 0);
    region.Add(RECT{0, 0, 10, 2});
    region.Add(RECT{0, 2, 2, 10});
    const RECT box = region.Bounds();
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 10);
    // The point (5, 5) lies inside the L's bounds but not inside the L itself.
    EXPECT_FALSE(region.Contains(5, 5));
}

TEST(Region, PiecesThatMakeOneRectangleBecomeOne) {
    Region region;
    // A hundred adjacent one-pixel columns of the same height must merge into a single 100 by 50
    // rectangle.
    for (int x = 0; x < 100; ++x) region.Add(RECT{x, 0, x + 1, 50});
    ASSERT_EQ(region.Rects().size(), 1u);
    region.Subtract(RECT{0, 0, 100, 50});
    EXPECT_TRUE(region.Empty());
}

}  // namespace
