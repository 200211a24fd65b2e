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

class ViewerOnDisplay : public ::testing::TestWithParam<Server> {
protected:
    // The viewer on an X server of the test's own, as the parameter says,
    // once the screen shows its start picture.
    void StartViewer() {
        const Server display = GetParam();
        server_ = std::make_unique<PrivateXServer>("1024x768x" + std::to_string(display.depth),
                                                   display.colourMapDefault ? "-cc 3" : "");
        ASSERT_TRUE(server_->ok()) << "Xvfb did not start at depth " << display.depth;
        screen_ = std::make_unique<XScreen>(server_->name());
        ASSERT_TRUE(screen_->ok());
        ASSERT_EQ(DefaultDepth(screen_->display(), DefaultScreen(screen_->display())), display.depth);

        std::vector<std::string> environment{"DISPLAY=" + server_->name()};
        if (!display.sharedMemory) environment.push_back("MANDELBROT_NO_SHM=1");
        viewer_ = std::make_unique<Process>(MANDELBROT_EXE, std::vector<std::string>{},
                                            Process::Options{environment, true});
        const auto frame = screen_->WaitForWindow("Mandelbrot Tolvex", 20s);
        ASSERT_TRUE(frame) << "the viewer's window did not appear; stderr: " << viewer_->ErrorOutput();
        frame_ = *frame;
        ASSERT_TRUE(screen_->ClientOrigin(frame_, &x_, &y_));
        const auto client = screen_->FirstChild(frame_);
        ASSERT_TRUE(client);
        client_ = *client;

        ASSERT_TRUE(XGetWindowAttributes(screen_->display(), client_, &attributes_));
        ASSERT_EQ(attributes_.visual->c_class, TrueColor);
        expected::ExpectScreenShows(*screen_, x_, y_,
                                    OnVisual(expected::ScreenFor(expected::InitialView(), true), *attributes_.visual),
                                    15s);
    }

    // Declared in the order they are needed, so that they end the other way.
    std::unique_ptr<PrivateXServer> server_;
    std::unique_ptr<XScreen> screen_;
    std::unique_ptr<Process> viewer_;
    Window frame_ = 0;
    Window client_ = 0;
    int x_ = 0;  // the client area's origin on the screen
    int y_ = 0;
    XWindowAttributes attributes_{};
};

TEST_P(ViewerOnDisplay, ShowsTheStartPictureAtTheNearestColoursOfTheVisual) {
    ASSERT_NO_FATAL_FAILURE(StartViewer());
    EXPECT_TRUE(viewer_->ErrorOutput().empty()) << viewer_->ErrorOutput();
}

// A window larger than the grid, zoomed: the zoom erases the whole client
// area, which goes to the server as one fill of the window colour. Around the
// grid the screen shows exactly that colour as the visual holds it, and the
// grid the zoomed view.
TEST_P(ViewerOnDisplay, AroundTheGridTheErasedBackgroundIsTheWindowColourOfTheVisual) {
    ASSERT_NO_FATAL_FAILURE(StartViewer());
    Display* display = screen_->display();
    XResizeWindow(display, frame_, 900, 680);
    XSync(display, False);
    XWindowAttributes resized{};
    ASSERT_TRUE(test_support::Eventually(
        [&] {
            return XGetWindowAttributes(display, client_, &resized) && resized.width >= 800 && resized.height >= 600;
        },
        10s));
    ASSERT_TRUE(test_support::DoubleClick(x_ + 360, y_ + 270, 1, server_->name()));
    expected::ExpectScreenShows(
        *screen_, x_, y_,
        OnVisual(expected::ScreenFor(expected::ViewAfter({{360, 270}}), false), *attributes_.visual), 15s);
    const std::uint32_t white = OnVisual({0xFFFFFFu}, *attributes_.visual).front();
    for (const auto& [px, py, w, h] : std::vector<std::tuple<int, int, int, int>>{
             {720, 0, resized.width - 720, resized.height}, {0, 540, 720, resized.height - 540}}) {
        const std::vector<std::uint32_t> seen = screen_->Grab(x_ + px, y_ + py, w, h);
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(w) * h);
        for (std::size_t k = 0; k < seen.size(); ++k) {
            ASSERT_EQ(seen[k], white) << std::hex << "at (" << std::dec << px + static_cast<int>(k) % w << ", "
                                      << py + static_cast<int>(k) / w << ") of the client area";
        }
    }
    EXPECT_TRUE(viewer_->ErrorOutput().empty()) << viewer_->ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(TrueColour, ViewerOnDisplay,
                         ::testing::Values(Server{16, true}, Server{16, false}, Server{24, true}, Server{24, false},
                                           Server{30, true}, Server{30, false}, Server{8, true, true}),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
