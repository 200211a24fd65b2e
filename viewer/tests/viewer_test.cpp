// The real application object and main frame on the headless driver: start-up
// and its first paint, the help box's pixels, zooming in and out through real
// double-clicks, the form that paints compute with, repaint regions, a window
// larger than the grid, memory running out, and closing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw_trace.h"
#include "escape_columns.h"
#include "exact_double.h"
#include "escape_forms.h"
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

    // Handles the input waiting so far, but not the paint it may ask for.
    void HandleInputButNotThePaint() {
        ws::MSG msg;
        while (ws::PeekMessageA(&msg, nullptr, 0, 0, ws::PM_REMOVE) && msg.message != ws::WM_PAINT) {
            ws::DispatchMessageA(&msg);
        }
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

    // Native events translated while allocations of min to max bytes fail,
    // where the program's loop has them translated: in looking at the queue.
    struct Translation {
        bool escaped = false;  // an exception came out of the translation
        int refused = 0;
        std::string said;
    };
    static Translation TranslateRefusing(std::size_t min, std::size_t max) {
        Translation t;
        ::testing::internal::CaptureStderr();
        {
            test_support::FailingAllocations fail(min, 0, max);
            try {
                ws::MSG msg;
                ws::PeekMessageA(&msg, nullptr, 0, 0, ws::PM_NOREMOVE);
            } catch (...) {
                t.escaped = true;
            }
            t.refused = fail.refused();
        }
        t.said = ::testing::internal::GetCapturedStderr();
        return t;
    }

    // Handles the queued mouse messages, not the paints they ask for; the
    // number of left double-clicks among them.
    static int DispatchMouseMessages() {
        int zooms = 0;
        ws::MSG msg;
        while (ws::PeekMessageA(&msg, nullptr, ws::WM_LBUTTONDOWN, ws::WM_MBUTTONDBLCLK, ws::PM_REMOVE)) {
            zooms += msg.message == ws::WM_LBUTTONDBLCLK;
            ws::DispatchMessageA(&msg);
        }
        return zooms;
    }

    // The program is still running: its loop ends normally at a close.
    void ExpectCloseEndsTheLoopWithStatusZero() {
        headless::Close(hwnd_);
        EXPECT_EQ(gMainApp.Run(), 0);
        EXPECT_FALSE(ws::IsWindow(hwnd_));
    }

    static std::string OutOfMemory(const std::string& what) {
        return std::string(program_invocation_short_name) + ": out of memory; " + what + "\n";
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
    const struct {
        int x, y;
        const char* text;
    } help[] = {
        {0, 0, "To zoom in, double-click left mouse button"},
        {0, 20, "on the place that you want to magnify."},
        {0, 40, "To zoom out, double-click right mouse button."},
    };
    for (int n = 0; n < 3; ++n) {
        const trace::DrawCall& call = calls[kPixelsPerPaint + n];
        EXPECT_EQ(call.kind, trace::DrawCall::Kind::Text);
        EXPECT_EQ(call.x, help[n].x);
        EXPECT_EQ(call.y, help[n].y);
        EXPECT_EQ(call.text, help[n].text);
    }
    EXPECT_FALSE(UpdatePending());
    EXPECT_EQ(headless::RunUntilIdle(), std::nullopt);
    EXPECT_EQ(Paints(), 1u) << "the window is painted once at start";
    ExpectScreenShows(expected::InitialView(), 60);
    EXPECT_TRUE(first);
}

// The start screen's top-left corner, the three help lines over the picture,
// against a reference made once and checked by eye: the other tests take the
// text's pixels from the program's own renderer, so only this one holds where
// its glyphs land. With MANDELBROT_HELP_BOX_OUT naming a file, the pixels
// shown are written there as well, to make the reference anew after a
// deliberate change of font or layout.
TEST_F(Viewer, TheHelpBoxShowsItsReferencePixels) {
    constexpr int kWidth = 400;
    constexpr int kHeight = 60;
    Start();
    std::string shown;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const ws::COLORREF pixel = headless::ShownPixel(hwnd_, x, y);
            shown += {static_cast<char>(pixel & 0xFF), static_cast<char>((pixel >> 8) & 0xFF),
                      static_cast<char>((pixel >> 16) & 0xFF)};
        }
    }
    const std::string header = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    if (const char* out = std::getenv("MANDELBROT_HELP_BOX_OUT")) {
        std::ofstream(out, std::ios::binary) << header << shown;
    }
    std::ifstream file(HELP_BOX_REFERENCE, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << HELP_BOX_REFERENCE;
    const std::string reference((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(reference.substr(0, header.size()), header);
    ASSERT_EQ(reference.size(), header.size() + shown.size());
    int wrong = 0;
    for (std::size_t k = 0; k < shown.size(); k += 3) {
        if (shown.compare(k, 3, reference, header.size() + k, 3) != 0 && wrong++ < 5) {
            ADD_FAILURE() << "pixel (" << k / 3 % kWidth << ", " << k / 3 / kWidth << ") differs";
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels unlike the reference";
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
        // Handled, but not yet painted: the zoom only asks for a repaint.
        HandleInputButNotThePaint();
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

TEST_F(Viewer, ZoomsInAndOutEraseTheWholeWindowBeforeTheyPaint) {
    Start();
    headless::Resize(hwnd_, 800, 600);
    headless::RunUntilIdle();
    const std::vector<std::pair<Button, coord>> zooms = {{Button::Left, expected::ViewAfter({{360, 270}})},
                                                         {Button::Right, expected::InitialView()}};
    for (const auto& [button, view] : zooms) {
        SCOPED_TRACE(button == Button::Left ? "in" : "out");
        DoubleClick(button, 360, 270);
        HandleInputButNotThePaint();
        // The erase that the paint would start with, done now, while the
        // old picture is still there to be erased.
        ws::RECT update{};
        ASSERT_TRUE(ws::GetUpdateRect(hwnd_, &update, ws::TRUE));
        EXPECT_EQ(std::vector<int>({update.left, update.top, update.right, update.bottom}),
                  std::vector<int>({0, 0, 800, 600}));
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                ASSERT_EQ(headless::SurfacePixel(hwnd_, x, y), kWindowColour) << x << ", " << y;
            }
        }
        headless::RunUntilIdle();
        ExpectScreenShows(view);
    }
}

TEST_F(Viewer, APaintComputesEveryColumnWithTheChosenForm) {
    // Under emulation of another processor the run names the form expected there.
    const EscapeForm want = ExpectedEscapeForm().value_or(ChosenEscapeForm());
    EXPECT_STREQ(EscapeFormName(ChosenEscapeForm()), EscapeFormName(want));
    std::vector<std::uint64_t> columns = ColumnTally();
    Start();
    columns[static_cast<std::size_t>(want)] += kGridWidth;
    EXPECT_EQ(ColumnTally(), columns) << "every column with " << EscapeFormName(want) << ", nothing else";
    ExpectScreenShows(expected::InitialView(), 60);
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

TEST_F(Viewer, AZoomWithNoMemoryForARegionPieceStillHappensCompletely) {
    Start();
    headless::RunUntilIdle();
    DoubleClick(Button::Left, 360, 270);
    ::testing::internal::CaptureStderr();
    int refused = 0;
    {
        // Region pieces are this size; the new view's record is larger.
        test_support::FailingAllocations fail(sizeof(ws::RECT), 0, sizeof(ws::RECT));
        DispatchMouseMessages();
        refused = fail.refused();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(refused, 0) << "invalidating the whole client area needs no memory";
    const coord zoomed = expected::ViewAfter({{360, 270}});
    ExpectView(*thiss, zoomed);
    EXPECT_FALSE(first);
    ws::RECT update{};
    EXPECT_TRUE(ws::GetUpdateRect(hwnd_, &update, ws::FALSE));
    EXPECT_EQ(update.right, 720);
    EXPECT_EQ(update.bottom, 540);
    trace::Enable(true);
    headless::RunUntilIdle();
    EXPECT_EQ(Paints(), 1u);
    EXPECT_TRUE(Texts().empty());
    ExpectScreenShows(zoomed);
}

TEST_F(Viewer, AResizeWithNoMemoryForItsSurfaceKeepsTheOldOneAndTheProgramGoesOn) {
    Start();
    headless::RunUntilIdle();
    const std::size_t kSurfaceBytes = ws::Surface::Size(1100, 800) * 4;
    headless::Resize(hwnd_, 1100, 800);
    const Translation t = TranslateRefusing(kSurfaceBytes, kSurfaceBytes);
    EXPECT_FALSE(t.escaped);
    EXPECT_GE(t.refused, 1);
    EXPECT_EQ(t.said, OutOfMemory("the window's picture stays 720 x 540 instead of 1100 x 800"));
    ws::RECT client{};
    ws::GetClientRect(hwnd_, &client);
    EXPECT_EQ(client.right, 1100);
    EXPECT_EQ(client.bottom, 800);
    // The grid area that the old surface has is painted, all of it.
    trace::Enable(true);
    headless::RunUntilIdle();
    EXPECT_EQ(Paints(), 1u);
    ExpectScreenShows(expected::InitialView(), 60);
    EXPECT_EQ(Texts().size(), 3u);

    // The next resize gets its surface, painted in full.
    headless::Resize(hwnd_, 1000, 700);
    headless::RunUntilIdle();
    ExpectScreenShows(expected::InitialView(), 60);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{720, 0}, {999, 699}, {0, 540}}) {
        EXPECT_EQ(headless::ShownPixel(hwnd_, x, y), kWindowColour) << x << ", " << y;
    }
    ExpectCloseEndsTheLoopWithStatusZero();
}

// A clock of the test's own, for what waits a while.
class ViewerOnItsClock : public Viewer {
protected:
    void SetUp() override {
        Viewer::SetUp();
        headless::Config config;
        config.clock = [this] { return now_; };
        headless::Reset(config);
    }
    std::uint64_t now_ = 1000;
};

TEST_F(ViewerOnItsClock, AZoomWhosePaintFindsNoMemoryIsPaintedAsSoonAsThereIsMemory) {
    Start();
    headless::RunUntilIdle();
    DoubleClick(Button::Left, 360, 270);
    HandleInputButNotThePaint();
    const coord zoomed = expected::ViewAfter({{360, 270}});
    ExpectView(*thiss, zoomed);
    ::testing::internal::CaptureStderr();
    int refused = 0;
    {
        // Not even the paint's smallest records can be had; the pause after
        // a failed paint ends while memory is still short.
        test_support::FailingAllocations fail(1);
        headless::RunUntilIdle();
        now_ += 100;
        headless::RunUntilIdle();
        refused = fail.refused();
    }
    EXPECT_GE(refused, 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              OutOfMemory("the window is painted again as soon as it can be"));
    EXPECT_TRUE(UpdatePending());

    // Memory is back: the zoomed view appears once the pause is over, with
    // no input, and without the help.
    trace::Enable(true);
    headless::RunUntilIdle();
    EXPECT_EQ(Paints(), 0u);
    now_ += 100;
    headless::RunUntilIdle();
    EXPECT_EQ(Paints(), 1u);
    EXPECT_TRUE(Texts().empty());
    EXPECT_FALSE(UpdatePending());
    ExpectScreenShows(zoomed);
    // The next zoom is inside the view on the screen.
    DoubleClick(Button::Left, 100, 100);
    headless::RunUntilIdle();
    ExpectView(*thiss, expected::ViewAfter({{360, 270}, {100, 100}}));
    ExpectScreenShows(*thiss);
    ExpectCloseEndsTheLoopWithStatusZero();
}

TEST_F(Viewer, AResizeWithNoMemoryShowsTheWindowColourBeyondThePictureAndTriesAgainAtTheNextPaint) {
    Start();
    headless::RunUntilIdle();
    const std::size_t kSurfaceBytes = ws::Surface::Size(1100, 800) * 4;
    headless::Resize(hwnd_, 1100, 800);
    ::testing::internal::CaptureStderr();
    {
        test_support::FailingAllocations fail(kSurfaceBytes, 0, kSurfaceBytes);
        headless::RunUntilIdle();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              OutOfMemory("the window's picture stays 720 x 540 instead of 1100 x 800"));
    EXPECT_EQ(headless::SurfacePixel(hwnd_, 720, 0), ws::CLR_INVALID);
    ExpectScreenShows(expected::InitialView(), 60);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{720, 0}, {1099, 0}, {1099, 799}, {0, 540}, {719, 799}}) {
        EXPECT_EQ(headless::ShownPixel(hwnd_, x, y), kWindowColour) << x << ", " << y;
    }

    // An exposure with memory again: its paint gets the surface.
    headless::Expose(hwnd_, ws::RECT{900, 600, 950, 650});
    headless::RunUntilIdle();
    EXPECT_EQ(headless::SurfacePixel(hwnd_, 1099, 799), kWindowColour);
    ExpectScreenShows(expected::InitialView(), 60);
    ExpectCloseEndsTheLoopWithStatusZero();
}

TEST_F(Viewer, AnExposureWithNoMemoryToRecordItRepaintsTheWholeWindow) {
    Start();
    headless::RunUntilIdle();
    // The view changed behind the picture's back shows where it is repainted.
    const coord zoomed = expected::ViewAfter({{360, 270}});
    PushView(zoomed.xmin, zoomed.xmax, zoomed.ymin, zoomed.ymax);
    first = false;
    headless::Expose(hwnd_, ws::RECT{600, 400, 650, 430});
    const Translation t = TranslateRefusing(sizeof(ws::RECT), 64 * sizeof(ws::RECT));
    EXPECT_FALSE(t.escaped);
    EXPECT_GE(t.refused, 1);
    EXPECT_EQ(t.said, OutOfMemory("the whole window is repainted instead of a part of it"));
    headless::RunUntilIdle();
    ExpectScreenShows(zoomed);

    // The next exposure is recorded as it is.
    PushView(kInitialXmin, kInitialXmax, kInitialYmin, kInitialYmax);
    headless::Expose(hwnd_, ws::RECT{10, 10, 20, 20});
    headless::RunUntilIdle();
    EXPECT_EQ(headless::ShownPixel(hwnd_, 15, 15), expected::Grid(expected::InitialView())[15 * kGridWidth + 15]);
    EXPECT_EQ(headless::ShownPixel(hwnd_, 25, 15), expected::Grid(zoomed)[15 * kGridWidth + 25]);
    ExpectCloseEndsTheLoopWithStatusZero();
}

TEST_F(Viewer, ClicksWithNoMemoryToQueueThemAreDroppedAndTheNextOnesWork) {
    Start();
    headless::RunUntilIdle();
    // Twelve presses and releases: more than the queue has room for without
    // growing, while nothing at all can be allocated.
    const std::pair<int, int> places[] = {{360, 270}, {100, 100}, {600, 400}};
    for (auto [x, y] : places) DoubleClick(Button::Left, x, y);
    const Translation t = TranslateRefusing(1, static_cast<std::size_t>(-1));
    EXPECT_FALSE(t.escaped);
    EXPECT_GE(t.refused, 1);
    EXPECT_TRUE(t.said == OutOfMemory("a mouse button press was dropped") ||
                t.said == OutOfMemory("a mouse button release was dropped"))
        << t.said;
    // What was dropped is a tail of the clicks: the double-clicks that came
    // through are the first ones, each a whole zoom.
    const int zooms = DispatchMouseMessages();
    ASSERT_LT(zooms, 3);
    coord want = expected::InitialView();
    for (int n = 0; n < zooms; ++n) want = ZoomBox(want, places[n].first, places[n].second);
    ExpectView(*thiss, want);
    EXPECT_EQ(Records(), static_cast<std::size_t>(zooms) + 1);
    headless::RunUntilIdle();
    ExpectScreenShows(want, zooms == 0 ? 60 : 0);

    DoubleClick(Button::Left, 200, 200);
    headless::RunUntilIdle();
    want = ZoomBox(want, 200, 200);
    ExpectView(*thiss, want);
    ExpectScreenShows(want);
    ExpectCloseEndsTheLoopWithStatusZero();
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
