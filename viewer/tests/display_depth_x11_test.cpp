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

INSTANTIATE_TEST_SUITE_P(TrueColour, ViewerOnDisplay,
                         ::testing::Values(Server{16, true}, Server{16, false}, Server{24, true}, Server{24, false},
                                           Server{30, true}, Server{30, false}, Server{8, true, true}),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
