// The real program on true-colour displays of other depths, each an X server
// of the test's own: its start picture, read back from the screen, is the
// expected one with every colour at the nearest value that its window's
// visual holds (exactly the same colours at 24 and 30 bits), whether the
// pixels go through shared memory or through the connection; and on a display
// whose default visual is a colour map, it takes the TrueColor one there is.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "screen_picture.h"
#include "x11_session.h"

namespace {

using namespace std::chrono_literals;
using test_support::PrivateXServer;
using test_support::Process;
using test_support::XScreen;

struct Server {
    int depth;
    bool sharedMemory;  // false: the viewer is told not to use MIT-SHM
    bool colourMapDefault = false;  // the default visual PseudoColor
};

std::string Name(const Server& server) {
    return "Depth" + std::to_string(server.depth) + (server.colourMapDefault ? "PseudoColorDefault" : "") +
           (server.sharedMemory ? "SharedMemory" : "PutImage");
}
void PrintTo(const Server& server, std::ostream* out) { *out << Name(server); }

// An 8-bit channel value at the nearest level of a mask, in its place.
std::uint32_t Level(unsigned value, unsigned long mask) {
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const double top = static_cast<double>(mask >> shift);
    return static_cast<std::uint32_t>(std::lround(value * top / 255.0)) << shift;
}

// 0xRRGGBB pixels as pixels of the visual.
std::vector<std::uint32_t> OnVisual(const std::vector<std::uint32_t>& rgb, const Visual& visual) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(rgb.size());
    for (const std::uint32_t p : rgb) {
        pixels.push_back(Level((p >> 16) & 0xFFu, visual.red_mask) | Level((p >> 8) & 0xFFu, visual.green_mask) |
                         Level(p & 0xFFu, visual.blue_mask));
    }
    return pixels;
}

class ViewerOnDisplay : public ::testing::TestWithParam<Server> {};

TEST_P(ViewerOnDisplay, ShowsTheStartPictureAtTheNearestColoursOfTheVisual) {
    const Server display = GetParam();
    PrivateXServer server("1024x768x" + std::to_string(display.depth), display.colourMapDefault ? "-cc 3" : "");
    ASSERT_TRUE(server.ok()) << "Xvfb did not start at depth " << display.depth;
    const std::string& name = server.name();
    XScreen screen(name);
    ASSERT_TRUE(screen.ok());
    ASSERT_EQ(DefaultDepth(screen.display(), DefaultScreen(screen.display())), display.depth);

    std::vector<std::string> environment{"DISPLAY=" + name};
    if (!display.sharedMemory) environment.push_back("MANDELBROT_NO_SHM=1");
    Process viewer(MANDELBROT_EXE, {}, Process::Options{environment, true});
    const auto frame = screen.WaitForWindow("Mandelbrot Tolvex", 20s);
    ASSERT_TRUE(frame) << "the viewer's window did not appear; stderr: " << viewer.ErrorOutput();
    int x = 0;
    int y = 0;
    ASSERT_TRUE(screen.ClientOrigin(*frame, &x, &y));
    const auto client = screen.FirstChild(*frame);
    ASSERT_TRUE(client);

    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(screen.display(), *client, &attributes));
    ASSERT_EQ(attributes.visual->c_class, TrueColor);
    expected::ExpectScreenShows(screen, x, y,
                                OnVisual(expected::ScreenFor(expected::InitialView(), true), *attributes.visual), 15s);
    EXPECT_TRUE(viewer.ErrorOutput().empty()) << viewer.ErrorOutput();
}

// A window larger than the grid, zoomed: the zoom erases the whole client
// area, which goes to the server as one fill of the window colour. Around the
// grid the screen shows exactly that colour as the visual holds it, and the
// grid the zoomed view.
TEST_P(ViewerOnDisplay, AroundTheGridTheErasedBackgroundIsTheWindowColourOfTheVisual) {
    const Server display = GetParam();
    if (display.colourMapDefault) GTEST_SKIP() << "the start picture covers the colour-map display";
    PrivateXServer server("1024x768x" + std::to_string(display.depth));
    ASSERT_TRUE(server.ok()) << "Xvfb did not start at depth " << display.depth;
    XScreen screen(server.name());
    ASSERT_TRUE(screen.ok());
    std::vector<std::string> environment{"DISPLAY=" + server.name()};
    if (!display.sharedMemory) environment.push_back("MANDELBROT_NO_SHM=1");
    Process viewer(MANDELBROT_EXE, {}, Process::Options{environment, true});
    const auto frame = screen.WaitForWindow("Mandelbrot Tolvex", 20s);
    ASSERT_TRUE(frame) << "the viewer's window did not appear; stderr: " << viewer.ErrorOutput();
    const auto client = screen.FirstChild(*frame);
    ASSERT_TRUE(client);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(screen.display(), *client, &attributes));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(screen.ClientOrigin(*frame, &x, &y));
    expected::ExpectScreenShows(screen, x, y,
                                OnVisual(expected::ScreenFor(expected::InitialView(), true), *attributes.visual), 15s);

    constexpr int kWidth = 900;
    constexpr int kHeight = 680;
    XResizeWindow(screen.display(), *frame, kWidth, kHeight);
    XSync(screen.display(), False);
    ASSERT_TRUE(test_support::Eventually(
        [&] {
            XWindowAttributes now{};
            return XGetWindowAttributes(screen.display(), *client, &now) && now.width >= 800 && now.height >= 600;
        },
        10s));
    ASSERT_TRUE(test_support::DoubleClick(x + 360, y + 270, 1, server.name()));
    expected::ExpectScreenShows(
        screen, x, y, OnVisual(expected::ScreenFor(expected::ViewAfter({{360, 270}}), false), *attributes.visual),
        15s);
    XWindowAttributes now{};
    ASSERT_TRUE(XGetWindowAttributes(screen.display(), *client, &now));
    const std::uint32_t white = OnVisual({0xFFFFFFu}, *attributes.visual).front();
    const int rightWidth = now.width - 720;
    const int belowHeight = now.height - 540;
    for (const auto& [px, py, w, h] : std::vector<std::tuple<int, int, int, int>>{
             {720, 0, rightWidth, now.height}, {0, 540, 720, belowHeight}}) {
        const std::vector<std::uint32_t> seen = screen.Grab(x + px, y + py, w, h);
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(w) * h);
        for (std::size_t k = 0; k < seen.size(); ++k) {
            ASSERT_EQ(seen[k], white) << std::hex << "at (" << std::dec << px + static_cast<int>(k) % w << ", "
                                      << py + static_cast<int>(k) / w << ") of the client area";
        }
    }
    EXPECT_TRUE(viewer.ErrorOutput().empty()) << viewer.ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(TrueColour, ViewerOnDisplay,
                         ::testing::Values(Server{16, true}, Server{16, false}, Server{24, true}, Server{24, false},
                                           Server{30, true}, Server{30, false}, Server{8, true, true}),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
