// The pixel-to-plane mapping and the zoom box, bit for bit.
#include "plane_mapping.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "exact_double.h"

namespace {

// The start view spans 4 in x over 720 columns and 3 in y over 540 rows, so both steps are 1/180,
// the 0.005555555555555556 checked below.
constexpr coord kInitial{-3.0, 1.0, -1.5, 1.5, nullptr};

// The view after left double-clicks at each position in turn, from the initial view.
coord AfterZooms(const std::vector<std::pair<int, int>>& clicks) {
    // Each click zooms the view the previous click produced, so the order of clicks matters.
    coord view = kInitial;
    for (auto [x, y] : clicks) {
        view = ZoomBox(view, x, y);
    }
    return view;
}

// Exact bit equality, not closeness: the reciprocals must be the rounded doubles of 1/720 and
// 1/540, and a step is the span times that reciprocal.
TEST(PlaneMapping, StepConstantsAreTheNearestDoubles) {
    EXPECT_SAME_DOUBLE(kReciprocal720, 1.0 / 720.0);
    EXPECT_SAME_DOUBLE(kReciprocal540, 1.0 / 540.0);
    EXPECT_SAME_DOUBLE(ColumnStep(kInitial), 0.005555555555555556);
    EXPECT_SAME_DOUBLE(RowStep(kInitial), 0.005555555555555556);
}

struct MappingCase {
    const char* name;
    coord view;
    // Chooses which mapping the case exercises, with position as its column or row.
    bool column;  // ColumnToReal, else RowToImag
    int position;
    double expected;
};

// The expected values show that positions outside 0..719 or 0..539 map linearly beyond the edges:
// column -50 gives -3 - 50/180 = -3.2777777777777777, row -45 gives 1.5 + 45/180 = 1.75.
TEST(PlaneMapping, PositionsMapToTheExactDoubles) {
    const coord centre = AfterZooms({{360, 270}});
    const coord right = AfterZooms({{700, 270}});
    const coord below = AfterZooms({{360, 500}});
    const coord twice = AfterZooms({{360, 270}, {123, 456}});
    const std::vector<MappingCase> cases = {
        {"initial column 0", kInitial, true, 0, -3.0},
        {"initial column 360", kInitial, true, 360, -1.0},
        {"initial column 719", kInitial, true, 719, 0.9944444444444445},
        {"initial row 0", kInitial, false, 0, 1.5},
        {"initial row 270", kInitial, false, 270, 0.0},
        {"initial row 539", kInitial, false, 539, -1.4944444444444445},
        // Dividing width * position by 720 would give -2.816666666666667.
        {"initial column 33", kInitial, true, 33, -2.8166666666666664},
        // Dividing height * position by 540 would give 1.2111111111111112.
        {"initial row 52", kInitial, false, 52, 1.211111111111111},
        // Width times position before the constant would give -1.501543209876543.
        {"centre column 35", centre, true, 35, -1.5015432098765433},
        {"centre row 59", centre, false, 59, 0.3256172839506172},
        {"right column 0", right, true, 0, 0.3333333333333335},
        {"right column 719", right, true, 719, 1.4429012345679015},
        {"below row 0", below, false, 0, -0.8611111111111112},
        {"below row 539", below, false, 539, -1.6929012345679015},
        {"twice column 719", twice, true, 719, -1.2118484224965704},
        {"negative column", kInitial, true, -50, -3.2777777777777777},
        {"negative row", kInitial, false, -45, 1.75},
    };
    for (const MappingCase& c : cases) {
        // Names the failing case in the output, since all cases share one assertion.
        SCOPED_TRACE(c.name);
        const double actual = c.column ? ColumnToReal(c.view, c.position) : RowToImag(c.view, c.position);
        EXPECT_SAME_DOUBLE(actual, c.expected);
    }
}

struct ZoomCase {
    const char* name;
    std::vector<std::pair<int, int>> clicks;
    double xmin, xmax, ymin, ymax;
};

// The cases show that a click at (x, y) frames columns x-100 to x+100 and rows y-75 to y+75:
// centre (360, 270) gives xmin at column 260, -3 + 260/180 = -1.5555555555555556, and ymax at row
// 195, 1.5 - 195/180 = 0.4166666666666665; the span becomes 200/720 of the old.
TEST(PlaneMapping, ZoomBoxesGiveTheExactViews) {
    const std::vector<ZoomCase> cases = {
        {"centre", {{360, 270}}, -1.5555555555555556, -0.4444444444444442, -0.41666666666666674, 0.4166666666666665},
        {"right of the axis", {{700, 270}}, 0.3333333333333335, 1.4444444444444446, -0.41666666666666674,
         0.4166666666666665},
        {"below the axis", {{360, 500}}, -1.5555555555555556, -0.4444444444444442, -1.6944444444444446,
         -0.8611111111111112},
        {"box beyond the grid", {{50, 30}}, -3.2777777777777777, -2.1666666666666665, 0.9166666666666666, 1.75},
        {"corner", {{0, 0}}, -3.5555555555555554, -2.4444444444444446, 1.0833333333333333, 1.9166666666666667},
        {"beyond the grid", {{1000, 700}}, 2.0, 3.1111111111111116, -2.8055555555555554, -1.9722222222222223},
        {"centre then (123, 456)", {{360, 270}, {123, 456}}, -1.5200617283950617, -1.2114197530864197,
         -0.4027777777777779, -0.1712962962962964},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        const coord view = AfterZooms(c.clicks);
        EXPECT_SAME_DOUBLE(view.xmin, c.xmin);
        EXPECT_SAME_DOUBLE(view.xmax, c.xmax);
        EXPECT_SAME_DOUBLE(view.ymin, c.ymin);
        EXPECT_SAME_DOUBLE(view.ymax, c.ymax);
        // ZoomBox's result carries no link; the view history chains views itself.
        EXPECT_EQ(view.next, nullptr);
    }
}

TEST(PlaneMapping, ColumnStepIsAProductNotAQuotient) {
    const coord twice = AfterZooms({{360, 270}, {123, 456}});
    EXPECT_SAME_DOUBLE(ColumnStep(twice), 0.0004286694101508917);
    // After two zooms, multiplying by the reciprocal and dividing by 720 differ in the last bit,
    // which is what this pins down.
    EXPECT_NE(ColumnStep(twice), (twice.xmax - twice.xmin) / 720.0);
}

TEST(PlaneMapping, ZoomEdgesAreTheDoublesThatPaintingUses) {
    const coord view = AfterZooms({{360, 270}, {123, 456}});
    const coord zoomed = ZoomBox(view, 400, 300);
    // The new edges are computed through the same mapping as painting, so column 300 and row 225
    // of the old view become column 0 and row 0 of the new one exactly.
    EXPECT_SAME_DOUBLE(zoomed.xmin, ColumnToReal(view, 300));
    EXPECT_SAME_DOUBLE(zoomed.ymax, RowToImag(view, 225));
    EXPECT_SAME_DOUBLE(ColumnToReal(zoomed, 0), zoomed.xmin);
    EXPECT_SAME_DOUBLE(RowToImag(zoomed, 0), zoomed.ymax);
}

// Each zoom keeps 5/18 of the span; after 30 the span falls below a double's resolution near these
// values and rounds to zero, while the edges never cross.
TEST(PlaneMapping, ThirtyZoomsExhaustThePrecision) {
    coord view = kInitial;
    for (int i = 0; i < 30; ++i) {
        view = ZoomBox(view, 123, 456);
        EXPECT_LE(view.xmin, view.xmax);
        EXPECT_LE(view.ymin, view.ymax);
    }
    EXPECT_SAME_DOUBLE(view.xmax - view.xmin, 0.0);
    EXPECT_SAME_DOUBLE(view.ymax - view.ymin, 0.0);
    // With a zero span every position maps onto the edge itself.
    for (int i : {0, 1, 359, 719}) {
        EXPECT_SAME_DOUBLE(ColumnToReal(view, i), view.xmin);
    }
    for (int j : {0, 1, 269, 539}) {
        EXPECT_SAME_DOUBLE(RowToImag(view, j), view.ymax);
    }
}

}  // namespace
