// A long session with the real program: a few hundred double-clicks of both
// buttons at seeded random places, with resizes between, after which it
// still answers, shows exactly the picture of the view those clicks give,
// and closes with status 0.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "screen_picture.h"
#include "x11_session.h"

namespace {

using namespace std::chrono_literals;
using test_support::Process;
using test_support::XScreen;

constexpr const char* kCaption = "Mandelbrot Tolvex";

TEST(ViewerLongSession, HundredsOfZoomsAndResizesEndOnTheModelledView) {
    XScreen screen;
    ASSERT_TRUE(screen.ok()) << "no X server at DISPLAY";
    ASSERT_TRUE(screen.WaitForNoWindow(kCaption, 5s)) << "a viewer from an earlier test is still open";
    Process viewer(MANDELBROT_EXE);
    const std::optional<Window> frame = screen.WaitForWindow(kCaption, 10s);
    ASSERT_TRUE(frame) << "the viewer's window did not appear";
    const std::optional<Window> client = screen.FirstChild(*frame);
    ASSERT_TRUE(client);

    // Outer sizes that keep the client area larger than the grid.
    const std::pair<int, int> sizes[] = {{900, 700}, {760, 600}, {1100, 900}, {800, 640}};
    std::mt19937 random(20240601);
    std::vector<coord> views = {expected::InitialView()};
    constexpr int kDoubleClicks = 300;
    for (int n = 0; n < kDoubleClicks; ++n) {
        if (n % 60 == 59) {
            const auto [w, h] = sizes[(n / 60) % 4];
            ASSERT_EQ(test_support::Shell("xdotool windowsize " + std::to_string(*frame) + " " + std::to_string(w) +
                                          " " + std::to_string(h)),
                      0);
        }
        int originX = 0;
        int originY = 0;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(screen.Geometry(*client, &originX, &originY, &width, &height));
        ASSERT_GE(width, kGridWidth);
        ASSERT_GE(height, kGridHeight);
        const int x = static_cast<int>(random() % kGridWidth);
        const int y = static_cast<int>(random() % kGridHeight);
        // Somewhat more zooms in than out, so that the history both grows deep
        // and is often walked back, down to the initial view at times.
        const bool in = random() % 100 < 55;
        ASSERT_TRUE(test_support::DoubleClick(originX + x, originY + y, in ? 1 : 3));
        if (in) {
            views.push_back(ZoomBox(views.back(), x, y));
        } else if (views.size() > 1) {
            views.pop_back();
        }
    }
    std::printf("%d double-clicks, %zu views held at the end\n", kDoubleClicks, views.size());

    // Still there and answering: the last of the clicks' views is shown, pixel
    // for pixel.
    ASSERT_TRUE(viewer.Running());
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(screen.Geometry(*client, &originX, &originY, &width, &height));
    expected::ExpectScreenShows(screen, originX, originY, expected::ScreenGrid(views.back()), 30s);

    screen.RequestClose(*frame);
    EXPECT_EQ(viewer.Wait(10s), 0);
}

}  // namespace
