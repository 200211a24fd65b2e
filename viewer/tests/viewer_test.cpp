// The real application object and main frame on the headless driver: start-up
// and its first paint, zooming in and out through real double-clicks, repaint
// regions, a window larger than the grid, memory running out, and closing.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "draw_trace.h"
#include "exact_double.h"
#include "expected_picture.h"
#include "failing_allocator.h"
#include "fresh_program.h"
#include "headless.h"
#include "main.h"
#include "view_history.h"

namespace {

using ws::input::Button;
namespace headless = ws::headless;
namespace trace = ws::trace;

constexpr std::size_t kPixelsPerPaint = static_cast<std::size_t>(kGridWidth) * kGridHeight;
constexpr ws::COLORREF kWindowColour = 0xFFFFFF;

class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        FreshProgram();
    }

    void TearDown() override { trace::Enable(false); }

    // Start-up as the framework runs it, up to the message loop.
    void Start() {
        ASSERT_TRUE(gMainApp.InitInstance());
        ASSERT_NE(gMainApp.m_pMainWnd, nullptr);
        hwnd_ = gMainApp.m_pMainWnd->m_hWnd;
        ASSERT_NE(hwnd_, nullptr);
    }

    void DoubleClick(Button button, int x, int y) {
        headless::DoubleClick(hwnd_, button, x, y, clock_);
        clock_ += 1000;  // far apart, so that clicks never pair up across calls
    }

    static std::size_t Paints() {
        std::size_t pixels = 0;
        for (const trace::DrawCall& call : trace::Calls()) {
            pixels += call.kind == trace::DrawCall::Kind::Pixel;
        }
        return pixels / kPixelsPerPaint;
    }

    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const trace::DrawCall& call : trace::Calls()) {
            if (call.kind == trace::DrawCall::Kind::Text) {
                texts.push_back(call.text);
            }
        }
        return texts;
    }

    bool UpdatePending() {
        ws::RECT ignored;
        return ws::GetUpdateRect(hwnd_, &ignored, ws::FALSE) != 0;
    }

    // The grid on screen is exactly the view's picture (outside the help text).
    void ExpectScreenShows(const coord& view, int fromRow = 0) {
        const std::vector<PackedColor> grid = expected::Grid(view);
        for (int j = fromRow; j < kGridHeight; ++j) {
            for (int i = 0; i < kGridWidth; ++i) {
                const ws::COLORREF shown = headless::ShownPixel(hwnd_, i, j);
                if (shown != grid[static_cast<std::size_t>(j) * kGridWidth + i]) {
                    FAIL() << "pixel (" << i << ", " << j << ") shows " << std::hex << shown;
                }
            }
        }
    }

    static void ExpectView(const coord& actual, const coord& want) {
        EXPECT_SAME_DOUBLE(actual.xmin, want.xmin);
        EXPECT_SAME_DOUBLE(actual.xmax, want.xmax);
        EXPECT_SAME_DOUBLE(actual.ymin, want.ymin);
        EXPECT_SAME_DOUBLE(actual.ymax, want.ymax);
    }

    static std::size_t Records() {
        std::size_t n = 0;
        for (coord* record = windw; record != nullptr; record = record->next) {
            ++n;
        }
        return n;
    }

    ws::HWND hwnd_ = nullptr;
    ws::DWORD clock_ = 5000;
};

TEST_F(Viewer, FirstPaintHappensInsideStartUpWithTheHelpAfterTheGrid) {
    trace::Enable(true);
    Start();
    const std::vector<trace::DrawCall>& calls = trace::Calls();
    ASSERT_EQ(calls.size(), kPixelsPerPaint + 3);
    const std::vector<PackedColor> grid = expected::Grid(expected::InitialView());
    std::size_t k = 0;
    for (int i = 0; i < kGridWidth; ++i) {
        for (int j = 0; j < kGridHeight; ++j, ++k) {
            const trace::DrawCall& call = calls[k];
            ASSERT_EQ(call.kind, trace::DrawCall::Kind::Pixel);
            ASSERT_EQ(call.x, i);
            ASSERT_EQ(call.y, j);
            ASSERT_EQ(call.color, grid[static_cast<std::size_t>(j) * kGridWidth + i]) << i << ", " << j;
        }
    }
    for (int n = 0; n < 3; ++n) {
        const trace::DrawCall& call = calls[kPixelsPerPaint + n];
        EXPECT_EQ(call.kind, trace::DrawCall::Kind::Text);
        EXPECT_EQ(call.x, kHelpLines[n].x);
        EXPECT_EQ(call.y, kHelpLines[n].y);
        EXPECT_EQ(call.text, kHelpLines[n].text);
    }
    EXPECT_FALSE(UpdatePending());
    EXPECT_EQ(headless::RunUntilIdle(), std::nullopt);
    EXPECT_EQ(Paints(), 1u) << "the window is painted once at start";
    ExpectScreenShows(expected::InitialView(), 60);
    EXPECT_TRUE(first);
}

TEST_F(Viewer, LeftDoubleClicksZoomToTheExactViews) {
    struct Case {
        const char* name;
        int clientWidth, clientHeight;
        int x, y;
        double xmin, xmax, ymin, ymax;
    };
    const Case cases[] = {
        {"centre", 720, 540, 360, 270, -1.5555555555555556, -0.4444444444444442, -0.41666666666666674,
         0.4166666666666665},
        {"corner", 720, 540, 0, 0, -3.5555555555555554, -2.4444444444444446, 1.0833333333333333, 1.9166666666666667},
        {"beyond the grid", 1100, 800, 1000, 700, 2.0, 3.1111111111111116, -2.8055555555555554, -1.9722222222222223},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Start();
        headless::Resize(hwnd_, c.clientWidth, c.clientHeight);
        headless::RunUntilIdle();
        coord* before = thiss;
        DoubleClick(Button::Left, c.x, c.y);
        ws::MSG msg;
        // Handled, but not yet painted: the zoom only asks for a repaint.
        while (ws::PeekMessageA(&msg, nullptr, 0, 0, ws::PM_REMOVE) && msg.message != ws::WM_PAINT) {
            ws::DispatchMessageA(&msg);
        }
        EXPECT_TRUE(UpdatePending());
        EXPECT_EQ(before->next, thiss);
        ExpectView(*thiss, coord{c.xmin, c.xmax, c.ymin, c.ymax, nullptr});
        EXPECT_FALSE(first);
        EXPECT_EQ(Records(), 2u);
    }
}

TEST_F(Viewer, TwoDoubleClicksBeforeAPaintReadTheSecondInTheFirstsView) {
    Start();
    trace::Enable(true);
    DoubleClick(Button::Left, 360, 270);
    DoubleClick(Button::Left, 123, 456);
    headless::RunUntilIdle();
    const coord want = expected::ViewAfter({{360, 270}, {123, 456}});
    ExpectView(*thiss, want);
    EXPECT_EQ(Paints(), 1u);
    EXPECT_TRUE(Texts().empty());
    ExpectScreenShows(want);
}

TEST_F(Viewer, RightDoubleClickAtStartChangesNothing) {
    Start();
    headless::RunUntilIdle();
    trace::Enable(true);
    DoubleClick(Button::Right, 300, 200);
    headless::RunUntilIdle();
    EXPECT_EQ(thiss, windw);
    EXPECT_EQ(windw->next, nullptr);
    EXPECT_TRUE(first);
    EXPECT_FALSE(UpdatePending());
    EXPECT_EQ(Paints(), 0u) << "no repaint was asked for";
}

TEST_F(Viewer, ZoomingOutRetracesTheViewsAndTheHelpNeverReturns) {
    Start();
    const std::vector<std::pair<int, int>> clicks = {{540, 270}, {360, 270}, {100, 400}, {719, 0}};
    std::vector<coord> views = {*thiss};
    for (auto [x, y] : clicks) {
        DoubleClick(Button::Left, x, y);
        headless::RunUntilIdle();
        views.push_back(expected::ViewAfter({{x, y}}, views.back()));
        ExpectView(*thiss, views.back());
    }
    EXPECT_EQ(Records(), clicks.size() + 1);
    trace::Enable(true);
    for (std::size_t n = clicks.size(); n > 0; --n) {
        DoubleClick(Button::Right, 50, 50);
        headless::RunUntilIdle();
        ExpectView(*thiss, views[n - 1]);
    }
    EXPECT_EQ(thiss, windw);
    EXPECT_EQ(Paints(), clicks.size());
    EXPECT_TRUE(Texts().empty()) << "the help text is gone for good after the first zoom";
    ExpectScreenShows(expected::InitialView());
    trace::Clear();
    DoubleClick(Button::Right, 50, 50);
    headless::RunUntilIdle();
    EXPECT_EQ(Paints(), 0u);
    EXPECT_EQ(Records(), 1u);
}

TEST_F(Viewer, NoMemoryForANewViewLeavesEverythingAsItWas) {
    Start();
    headless::RunUntilIdle();
    coord* current = thiss;
    DoubleClick(Button::Left, 360, 270);
    ::testing::internal::CaptureStderr();
    int refused = 0;
    {
        // Only the record of a view has this size in the handler's path.
        test_support::FailingAllocations fail(sizeof(coord), 0, sizeof(coord));
        headless::RunUntilIdle();
        refused = fail.refused();
    }
    {
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_GE(refused, 1);
        EXPECT_NE(said.find("out of memory"), std::string::npos) << said;
    }
    EXPECT_EQ(thiss, current);
    EXPECT_EQ(windw->next, nullptr);
    EXPECT_TRUE(first);
    EXPECT_FALSE(UpdatePending());
    // The program goes on: the next double-click zooms.
    DoubleClick(Button::Left, 360, 270);
    headless::RunUntilIdle();
    ExpectView(*thiss, expected::ViewAfter({{360, 270}}));
}

TEST_F(Viewer, ASmallExposedRegionIsRecomputedInFullButOnlyItChanges) {
    Start();
    headless::RunUntilIdle();
    // Change the view behind the picture's back: only the exposed region may
    // show the new one.
    const coord zoomed = expected::ViewAfter({{360, 270}});
    PushView(zoomed.xmin, zoomed.xmax, zoomed.ymin, zoomed.ymax);
    first = false;
    trace::Enable(true);
    const ws::RECT area{600, 400, 650, 430};
    headless::Expose(hwnd_, area);
    headless::RunUntilIdle();
    EXPECT_EQ(trace::Calls().size(), kPixelsPerPaint);
    const std::vector<PackedColor> before = expected::Grid(expected::InitialView());
    const std::vector<PackedColor> after = expected::Grid(zoomed);
    for (int j = 60; j < kGridHeight; ++j) {
        for (int i = 0; i < kGridWidth; ++i) {
            const bool inside = i >= area.left && i < area.right && j >= area.top && j < area.bottom;
            const std::size_t k = static_cast<std::size_t>(j) * kGridWidth + i;
            ASSERT_EQ(headless::ShownPixel(hwnd_, i, j), inside ? after[k] : before[k]) << i << ", " << j;
        }
    }
}

TEST_F(Viewer, BeyondTheGridTheWindowColourShowsAfterAZoom) {
    Start();
    headless::Resize(hwnd_, 900, 700);
    headless::RunUntilIdle();
    DoubleClick(Button::Left, 800, 600);
    headless::RunUntilIdle();
    ExpectScreenShows(expected::ViewAfter({{800, 600}}));
    for (auto [x, y] : std::vector<std::pair<int, int>>{{720, 0}, {899, 699}, {0, 540}, {750, 300}}) {
        EXPECT_EQ(headless::ShownPixel(hwnd_, x, y), kWindowColour) << x << ", " << y;
    }
}

TEST_F(Viewer, ClosingEndsTheLoopWithStatusZero) {
    Start();
    headless::Close(hwnd_);
    EXPECT_EQ(gMainApp.Run(), 0);
    EXPECT_EQ(gMainApp.m_pMainWnd, nullptr);
    EXPECT_FALSE(ws::IsWindow(hwnd_));
    EXPECT_NE(windw, nullptr) << "the history outlives the window";
}

}  // namespace
