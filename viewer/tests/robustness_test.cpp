// The viewer under memory faults and long use: a start-up that cannot have
// its frame or its first view ends with a message and status 1; many zooms
// in and out neither grow the heap nor lose a bit of any view.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "exact_double.h"
#include "expected_picture.h"
#include "failing_allocator.h"
#include "fresh_program.h"
#include "headless.h"
#include "main.h"
#include "plane_mapping.h"
#include "view_history.h"

namespace {

namespace headless = ws::headless;

// Start-up as the process entry runs it, in a child process, with the
// allocations of exactly `size` bytes refused once `skip` of them have
// succeeded. A start-up that gets through is ended by a session end queued
// before it (status 0). The child says on stderr what is left of the main
// window and the history, and what the window system was asked to do.
struct Outcome {
    int status = -1;
    std::string said;
};

Outcome StartRefusing(std::size_t size, int skip) {
    int out[2];
    if (pipe(out) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 2);
        close(out[0]);
        FreshProgram();
        headless::EndSession();
        int status = 0;
        {
            test_support::FailingAllocations fail(size, skip, size);
            status = AfxWinMain("/usr/bin/mandelbrot", "", ws::SW_SHOWNORMAL);
        }
        std::string log;
        for (const std::string& call : headless::CallNames(nullptr)) {
            log += call + ";";
        }
        std::fprintf(stderr, "after: main=%s history=%s log=%s\n", gMainApp.m_pMainWnd == nullptr ? "none" : "kept",
                     windw == nullptr && thiss == nullptr ? "none" : "kept", log.c_str());
        std::fflush(stderr);
        _exit(status);
    }
    close(out[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
        outcome.said.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return outcome;
}

int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// Every allocation of this size during start-up refused in turn: each ends
// start-up with the message and status 1, keeps no main window and leaves
// no window behind; the sanitizer build also sees that nothing is used after
// it is gone. Returns the outcomes of the failed start-ups.
std::vector<Outcome> EveryRefusalEndsStartUp(std::size_t size) {
    std::vector<Outcome> failed;
    for (int skip = 0; skip < 200; ++skip) {
        Outcome outcome = StartRefusing(size, skip);
        if (outcome.status == 0) {
            EXPECT_EQ(outcome.said.find("out of memory"), std::string::npos) << outcome.said;
            return failed;
        }
        SCOPED_TRACE("allocation " + std::to_string(skip) + " of " + std::to_string(size) + " bytes refused");
        EXPECT_EQ(outcome.status, 1) << outcome.said;
        // Out of memory inside the window's creation is told as such, and
        // then as a window that could not be made.
        EXPECT_NE(outcome.said.find("mandelbrot: out of memory; "), std::string::npos) << outcome.said;
        EXPECT_TRUE(outcome.said.find("mandelbrot: out of memory; the program could not start\n") != std::string::npos ||
                    outcome.said.find("mandelbrot: the main window could not be created") != std::string::npos)
            << outcome.said;
        EXPECT_NE(outcome.said.find("after: main=none"), std::string::npos) << outcome.said;
        EXPECT_EQ(Count(outcome.said, "create;"), Count(outcome.said, "destroy;")) << outcome.said;
        failed.push_back(std::move(outcome));
    }
    ADD_FAILURE() << "start-up never got through";
    return failed;
}

TEST(StartUpWithoutMemory, NoRoomForTheFrameEndsWithAMessageAndStatusOne) {
    const std::vector<Outcome> failed = EveryRefusalEndsStartUp(sizeof(CMyFrame));
    ASSERT_FALSE(failed.empty());
    // The first of that size is the frame itself: no window was ever made.
    EXPECT_NE(failed.front().said.find("after: main=none history=none log=\n"), std::string::npos)
        << failed.front().said;
}

TEST(StartUpWithoutMemory, NoRoomForTheFirstViewEndsWithAMessageAndStatusOne) {
    const std::vector<Outcome> failed = EveryRefusalEndsStartUp(sizeof(coord));
    // Among them the first view's record: the frame's window was made
    // before the history, and is destroyed again, never shown.
    bool historyRefused = false;
    for (const Outcome& outcome : failed) {
        historyRefused = historyRefused ||
                         outcome.said.find("after: main=none history=none log=open;create;destroy;\n") != std::string::npos;
    }
    EXPECT_TRUE(historyRefused);
}

// A session of zooms, resizes and exposures with allocations of min to max
// bytes refused from the skip-th of them on, and then memory back: whatever
// could not be done was dropped whole, and once memory is back (and the
// pause after a failed paint is over) the screen shows exactly the current
// view, with the help only while no zoom has happened, and the window colour
// around it. How many allocations were refused.
int SessionShortOfMemory(std::size_t min, int skip, std::size_t max) {
    using ws::input::Button;
    constexpr ws::COLORREF kWindowColour = 0xFFFFFF;
    FreshProgram();
    std::uint64_t now = 1000;
    headless::Config config;
    config.clock = [&now] { return now; };
    headless::Reset(config);
    EXPECT_TRUE(gMainApp.InitInstance());
    const ws::HWND hwnd = gMainApp.m_pMainWnd->m_hWnd;
    headless::RunUntilIdle();

    headless::DoubleClick(hwnd, Button::Left, 360, 270, 1000);
    headless::Resize(hwnd, 900, 700);
    headless::Expose(hwnd, ws::RECT{10, 10, 50, 50});
    headless::Expose(hwnd, ws::RECT{800, 30, 850, 600});
    headless::DoubleClick(hwnd, Button::Left, 100, 100, 3000);
    headless::Resize(hwnd, 700, 500);
    headless::DoubleClick(hwnd, Button::Left, 600, 400, 5000);
    headless::DoubleClick(hwnd, Button::Right, 5, 5, 7000);
    headless::Resize(hwnd, 1000, 800);
    ::testing::internal::CaptureStderr();
    int refused = 0;
    {
        test_support::FailingAllocations fail(min, skip, max);
        headless::RunUntilIdle();
        refused = fail.refused();
    }
    ::testing::internal::GetCapturedStderr();

    // Memory is back: with no further input the current view is shown
    // wherever the window has a picture (all of the grid, unless the last
    // resize found no memory), and the window colour elsewhere.
    now += 1000;
    headless::RunUntilIdle();
    EXPECT_TRUE(ws::IsWindow(hwnd));
    if (windw->next != nullptr) {
        EXPECT_FALSE(first);
    }
    const auto expectTrueScreen = [&](const char* when) {
        const std::vector<PackedColor> grid = expected::Grid(*thiss);
        for (int j = first ? 60 : 0; j < 800; ++j) {
            for (int i = 0; i < 1000; ++i) {
                const bool pictured = headless::SurfacePixel(hwnd, i, j) != ws::CLR_INVALID;
                const ws::COLORREF want = i < kGridWidth && j < kGridHeight && pictured
                                              ? grid[static_cast<std::size_t>(j) * kGridWidth + i]
                                              : kWindowColour;
                if (headless::ShownPixel(hwnd, i, j) != want) {
                    ADD_FAILURE() << when << ": pixel (" << i << ", " << j << ") is " << std::hex
                                  << headless::ShownPixel(hwnd, i, j) << ", want " << want;
                    return;
                }
            }
        }
    };
    expectTrueScreen("memory back");
    // The next paint gets a surface for all of the window.
    headless::Expose(hwnd, ws::RECT{0, 0, 1000, 800});
    headless::RunUntilIdle();
    EXPECT_EQ(headless::SurfacePixel(hwnd, 999, 799), kWindowColour);
    expectTrueScreen("exposed");
    return refused;
}

TEST(ShortageFromAnyAllocationOn, OnceMemoryIsBackTheScreenShowsTheCurrentView) {
    // Allocations of every size, and each band of sizes alone (from 1 to 16
    // bytes, then each power of two up to more than a surface of the
    // largest size here), refused from each of them on in turn.
    std::vector<std::pair<std::size_t, std::size_t>> bands = {{1, static_cast<std::size_t>(-1)}, {1, 16}};
    for (std::size_t low = 17; low < (std::size_t{1} << 24); low = low * 2 - 1) {
        bands.emplace_back(low, low * 2 - 2);
    }
    int sessions = 0;
    for (const auto& [min, max] : bands) {
        for (int skip = 0;; ++skip) {
            ASSERT_LT(skip, 1000) << "the session never got through";
            SCOPED_TRACE("allocations of " + std::to_string(min) + " to " + std::to_string(max) +
                         " bytes refused after " + std::to_string(skip) + " of them");
            ++sessions;
            const int refused = SessionShortOfMemory(min, skip, max);
            if (::testing::Test::HasFailure() || refused == 0) break;
        }
        if (::testing::Test::HasFailure()) break;
    }
    std::printf("%d sessions short of memory\n", sessions);
}

class LongUse : public ::testing::Test {
protected:
    void SetUp() override {
        FreshProgram();
        ASSERT_TRUE(gMainApp.InitInstance());
        hwnd_ = gMainApp.m_pMainWnd->m_hWnd;
        headless::RunUntilIdle();
    }

    // The double-click messages themselves, without the paints they ask for.
    void ZoomIn(int x, int y) { ws::SendMessageA(hwnd_, ws::WM_LBUTTONDBLCLK, ws::MK_LBUTTON, ws::MAKELPARAM(x, y)); }
    void ZoomOut() { ws::SendMessageA(hwnd_, ws::WM_RBUTTONDBLCLK, ws::MK_RBUTTON, ws::MAKELPARAM(10, 10)); }

    ws::HWND hwnd_ = nullptr;
};

TEST_F(LongUse, AlternatingZoomsDoNotGrowTheHeap) {
    // One round first, so that whatever the window system keeps for a
    // pending repaint is already there.
    ZoomIn(360, 270);
    ZoomOut();
    const std::size_t before = test_support::LiveHeapBytes();
    for (int n = 0; n < 100000; ++n) {
        ZoomIn(n % 900 - 90, n % 700 - 80);
        ZoomOut();
    }
    const std::size_t after = test_support::LiveHeapBytes();
    std::printf("heap in use before: %zu bytes, after 100000 zooms in and out: %zu bytes\n", before, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(thiss, windw);
    EXPECT_EQ(windw->next, nullptr);
}

TEST_F(LongUse, TenThousandZoomsInAndOutComeBackBitForBit) {
    constexpr int kZooms = 10000;
    std::vector<coord> views = {*thiss};
    for (int n = 0; n < kZooms; ++n) {
        const int x = (n * 7919) % 1000 - 100;
        const int y = (n * 104729) % 800 - 100;
        ZoomIn(x, y);
        views.push_back(ZoomBox(views.back(), x, y));
    }
    for (int n = kZooms; n > 0; --n) {
        ASSERT_PRED_FORMAT2(::test_support::SameDouble, thiss->xmin, views[n].xmin) << n;
        ASSERT_PRED_FORMAT2(::test_support::SameDouble, thiss->xmax, views[n].xmax) << n;
        ASSERT_PRED_FORMAT2(::test_support::SameDouble, thiss->ymin, views[n].ymin) << n;
        ASSERT_PRED_FORMAT2(::test_support::SameDouble, thiss->ymax, views[n].ymax) << n;
        ZoomOut();
    }
    EXPECT_EQ(thiss, windw);
    EXPECT_EQ(windw->next, nullptr);
    EXPECT_SAME_DOUBLE(thiss->xmin, kInitialXmin);
    EXPECT_SAME_DOUBLE(thiss->xmax, kInitialXmax);
    EXPECT_SAME_DOUBLE(thiss->ymin, kInitialYmin);
    EXPECT_SAME_DOUBLE(thiss->ymax, kInitialYmax);
    // The picture then painted is the start picture, without the help.
    EXPECT_FALSE(first);
}

}  // namespace
