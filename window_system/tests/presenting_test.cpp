// What a paint shows when its pieces do not line up with the surface's
// strips or with each other: fills with edges inside a strip, in regions of
// several rectangles; two fills side by side; pixels and text over each
// other with a present between them; the last column and row of a line of
// text. Each pixel is compared on the surface and on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "test_window.h"
#include "text.h"

namespace {

using namespace wstest;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr HBRUSH kWhiteBrush = COLOR_WINDOW + 1;
constexpr HBRUSH kBlackBrush = COLOR_WINDOWTEXT + 1;

bool In(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool InAny(const std::vector<RECT>& rects, int x, int y) {
    return std::any_of(rects.begin(), rects.end(), [&](const RECT& r) { return In(r, x, y); });
}

COLORREF BrushColor(HBRUSH brush) { return brush == kWhiteBrush ? kWhite : kBlack; }

// Black ink on white paper, as a context draws text by default.
COLORREF Ink(std::uint8_t coverage) { return RGB(255 - coverage, 255 - coverage, 255 - coverage); }

// Exposures of parts of a painted window (as when two windows move off it at
// once), then one paint: its erase, and a black fill of its own, if any.
struct ExposureCase {
    const char* name;
    std::vector<RECT> exposed;
    RECT fill;  // empty: the paint draws nothing
};

class FillEdges : public WindowTest, public ::testing::WithParamInterface<ExposureCase> {};

TEST_P(FillEdges, TheErasedAndFilledPixelsAreExactlyTheRegionsOwn) {
    const ExposureCase& c = GetParam();
    const HWND hwnd = MakeShown(kRedraw, 64, 48);
    FillWithPattern(hwnd);
    if (c.fill.right > c.fill.left) {
        PaintBy([&](HDC hdc) { FillRect(hdc, &c.fill, kBlackBrush); });
    }
    Log().clear();
    for (const RECT& r : c.exposed) headless::Expose(hwnd, r);
    headless::RunUntilIdle();
    EXPECT_EQ(Messages({WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    ExpectPicture(hwnd, [&](int x, int y) {
        if (!InAny(c.exposed, x, y)) return PatternColor(x, y);
        return In(c.fill, x, y) ? kBlack : kWhite;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Regions, FillEdges,
    ::testing::Values(
        ExposureCase{"OneAcrossAStripEdge", {{3, 2, 13, 9}}, {}},
        ExposureCase{"OneInsideAStrip", {{17, 4, 22, 30}}, {}},
        ExposureCase{"OneFromAStripEdgeIntoTheNext", {{8, 10, 19, 20}}, {}},
        ExposureCase{"OneEndingOnAStripEdge", {{5, 10, 24, 20}}, {}},
        ExposureCase{"TwoApart", {{3, 2, 13, 9}, {21, 30, 42, 37}}, {}},
        ExposureCase{"TwoInTheSameRows", {{1, 5, 6, 25}, {12, 5, 29, 25}}, {}},
        ExposureCase{"TwoInTheSameColumns", {{9, 1, 23, 7}, {9, 33, 23, 40}}, {}},
        ExposureCase{"ThreeStaggered", {{5, 3, 11, 12}, {19, 8, 36, 20}, {45, 30, 63, 47}}, {}},
        ExposureCase{"OneWithAFillInside", {{2, 2, 40, 40}}, {9, 9, 15, 31}},
        ExposureCase{"TwoWithAFillAcrossBoth", {{3, 2, 13, 9}, {21, 30, 42, 37}}, {5, 4, 39, 33}},
        ExposureCase{"ThreeWithAFillOverTwo", {{5, 3, 11, 12}, {19, 8, 36, 20}, {45, 30, 63, 47}},
                     {7, 0, 50, 35}}),
    [](const ::testing::TestParamInfo<ExposureCase>& info) { return std::string(info.param.name); });

// Two fills of one paint next to each other; the paint does not erase.
struct TwoFillsCase {
    const char* name;
    RECT first;
    HBRUSH firstBrush;
    RECT second;
    HBRUSH secondBrush;
};

class TwoFills : public WindowTest, public ::testing::WithParamInterface<TwoFillsCase> {};

TEST_P(TwoFills, EachKeepsItsOwnColourOnScreen) {
    const TwoFillsCase& c = GetParam();
    const HWND hwnd = MakeShown(kRedraw, 64, 48);
    FillWithPattern(hwnd);
    PaintBy([&](HDC hdc) {
        FillRect(hdc, &c.first, c.firstBrush);
        FillRect(hdc, &c.second, c.secondBrush);
    });
    InvalidateRect(hwnd, nullptr, FALSE);
    headless::RunUntilIdle();
    ExpectPicture(hwnd, [&](int x, int y) {
        if (In(c.second, x, y)) return BrushColor(c.secondBrush);
        if (In(c.first, x, y)) return BrushColor(c.firstBrush);
        return PatternColor(x, y);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Places, TwoFills,
    ::testing::Values(TwoFillsCase{"SecondOnTheRight", {3, 5, 13, 20}, kBlackBrush, {13, 5, 30, 20}, kWhiteBrush},
                      TwoFillsCase{"SecondOnTheLeft", {13, 5, 30, 20}, kBlackBrush, {3, 5, 13, 20}, kWhiteBrush},
                      TwoFillsCase{"SecondOnTheRightInBlack", {3, 5, 13, 20}, kWhiteBrush, {13, 5, 30, 20},
                                   kBlackBrush},
                      TwoFillsCase{"SecondOnTheLeftInBlack", {13, 5, 30, 20}, kWhiteBrush, {3, 5, 13, 20},
                                   kBlackBrush},
                      TwoFillsCase{"SecondOverlappingOnTheLeft", {10, 5, 30, 20}, kBlackBrush, {2, 5, 21, 20},
                                   kWhiteBrush},
                      TwoFillsCase{"SecondBelow", {3, 5, 21, 20}, kBlackBrush, {3, 20, 21, 31}, kWhiteBrush},
                      TwoFillsCase{"SecondAbove", {3, 20, 21, 31}, kBlackBrush, {3, 5, 21, 20}, kWhiteBrush}),
    [](const ::testing::TestParamInfo<TwoFillsCase>& info) { return std::string(info.param.name); });

// A clock that moves 25 ms on at each reading: every check finds a present due.
std::uint64_t g_now = 0;

// Pixels over the box of a line of text, before it, after it, or both, in
// one paint on a clock that presents at every check; a line this long checks
// the clock when it ends, so the screen has it before the pixels after it.
struct OverlapCase {
    const char* name;
    bool pixelsBefore;  // column after column from the left, PatternColor(x + 1, y)
    bool pixelsAfter;   // column after column from the right, PatternColor(x + 2, y)
};

class TextAndPixels : public WindowTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(TextAndPixels, TheScreenShowsWhatWasDrawnLast) {
    const OverlapCase& c = GetParam();
    ASSERT_EQ(text::FontProblem(), "");
    headless::Config config;
    config.clock = [] { return g_now += 25; };
    Start(config);
    const HWND hwnd = MakeShown(kRedraw, 400, 40);
    FillWithPattern(hwnd);

    const std::string line = "Pixels set over this line of text must show";
    const text::LineBitmap bitmap = text::RenderLine(line);
    const RECT box{9, 10, 9 + bitmap.width, 10 + bitmap.height};
    ASSERT_LE(box.right, 400);
    ASSERT_GE(bitmap.width * bitmap.height, 4096) << "too short a line to check the clock";
    const auto pixels = [&](HDC hdc, int shift, int direction) {
        for (int k = 0; k < box.right - box.left; ++k) {
            const int x = direction > 0 ? box.left + k : box.right - 1 - k;
            for (int y = box.top; y < box.bottom; ++y) SetPixel(hdc, x, y, PatternColor(x + shift, y));
        }
    };
    bool presentedBefore = !c.pixelsBefore;
    bool presentedAfter = false;
    PaintBy([&](HDC hdc) {
        if (c.pixelsBefore) {
            pixels(hdc, 1, 1);
            presentedBefore = headless::ShownPixel(hwnd, box.left, box.top) == PatternColor(box.left + 1, box.top);
        }
        TextOutA(hdc, box.left, box.top, line.c_str(), static_cast<int>(line.size()));
        presentedAfter = true;
        for (int y = box.top; y < box.bottom; ++y) {
            presentedAfter &= headless::ShownPixel(hwnd, box.right - 1, y) == headless::SurfacePixel(hwnd, box.right - 1, y);
        }
        if (c.pixelsAfter) pixels(hdc, 2, -1);
    });
    InvalidateRect(hwnd, nullptr, FALSE);
    headless::RunUntilIdle();
    EXPECT_TRUE(presentedBefore) << "no present between the first pixels and the text";
    EXPECT_TRUE(presentedAfter) << "no present after the text";
    ExpectPicture(hwnd, [&](int x, int y) {
        if (!In(box, x, y)) return PatternColor(x, y);
        if (c.pixelsAfter) return PatternColor(x + 2, y);
        return Ink(bitmap.coverage[static_cast<std::size_t>(y - box.top) * bitmap.width + (x - box.left)]);
    });
}

INSTANTIATE_TEST_SUITE_P(Orders, TextAndPixels,
                         ::testing::Values(OverlapCase{"PixelsThenText", true, false},
                                           OverlapCase{"PixelsTextPixels", true, true},
                                           OverlapCase{"TextThenPixels", false, true}),
                         [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// Lines whose last glyph inks the last column of the line's box, and for an
// underscore its last row too: drawn, those pixels are the ink's, and the
// ones just beyond the box are untouched.
struct EdgeInkCase {
    const char* line;
    bool lastRowInked;
};

class InkAtTheEdge : public WindowTest, public ::testing::WithParamInterface<EdgeInkCase> {};

TEST_P(InkAtTheEdge, TheLastColumnAndRowOfALineAreDrawn) {
    ASSERT_EQ(text::FontProblem(), "");
    const std::string line = GetParam().line;
    const text::LineBitmap bitmap = text::RenderLine(line);
    ASSERT_GT(bitmap.width, 0);
    const auto coverage = [&](int column, int row) {
        return bitmap.coverage[static_cast<std::size_t>(row) * bitmap.width + column];
    };
    std::uint8_t lastColumnInk = 0;
    for (int row = 0; row < bitmap.height; ++row) lastColumnInk = std::max(lastColumnInk, coverage(bitmap.width - 1, row));
    ASSERT_GT(lastColumnInk, 0) << "no ink in the last column of \"" << line << "\"";
    std::uint8_t lastRowInk = 0;
    for (int column = 0; column < bitmap.width; ++column) {
        lastRowInk = std::max(lastRowInk, coverage(column, bitmap.height - 1));
    }
    ASSERT_EQ(lastRowInk > 0, GetParam().lastRowInked);

    const HWND hwnd = MakeShown(kRedraw, 64, 40);
    FillWithPattern(hwnd);
    const RECT box{11, 7, 11 + bitmap.width, 7 + bitmap.height};
    ASSERT_LT(box.right, 64);
    PaintBy([&](HDC hdc) { TextOutA(hdc, box.left, box.top, line.c_str(), static_cast<int>(line.size())); });
    InvalidateRect(hwnd, nullptr, FALSE);
    headless::RunUntilIdle();
    ExpectPicture(hwnd, [&](int x, int y) {
        return In(box, x, y) ? Ink(coverage(x - box.left, y - box.top)) : PatternColor(x, y);
    });
}

INSTANTIATE_TEST_SUITE_P(Lines, InkAtTheEdge,
                         ::testing::Values(EdgeInkCase{"a_", true}, EdgeInkCase{"zoom/", false},
                                           EdgeInkCase{"x_y_", true}),
                         [](const ::testing::TestParamInfo<EdgeInkCase>& info) {
                             return "Line" + std::to_string(info.index);
                         });

}  // namespace
