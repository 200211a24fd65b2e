// The real program on an X server, used as a person would: started, its
// window found by its caption, double-clicked with real (XTEST) input, read
// back from the screen and closed.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "screen_picture.h"
#include "x11_session.h"

namespace {

using namespace std::chrono_literals;
using test_support::Process;
using test_support::XScreen;
using expected::kHelpTexts;
using expected::ScreenFor;

constexpr const char* kCaption = "Mandelbrot Tolvex";

class ViewerOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen_.ok()) << "no X server at DISPLAY";
        ASSERT_TRUE(screen_.WaitForNoWindow(kCaption, 5s)) << "a viewer from an earlier test is still open";
        viewer_ = std::make_unique<Process>(MANDELBROT_EXE);
        auto frame = screen_.WaitForWindow(kCaption, 10s);
        ASSERT_TRUE(frame) << "the viewer's window did not appear";
        frame_ = *frame;
        auto client = screen_.FirstChild(frame_);
        ASSERT_TRUE(client);
        client_ = *client;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(screen_.Geometry(client_, &originX_, &originY_, &w, &h));
        ASSERT_GE(w, kGridWidth);
        ASSERT_GE(h, kGridHeight);
    }

    void TearDown() override {
        if (viewer_ && viewer_->Running()) {
            viewer_->Signal(SIGKILL);
        }
    }

    // Waits until the grid on screen is exactly `want`; reports the first
    // difference otherwise.
    void ExpectGridShows(const std::vector<std::uint32_t>& want) {
        expected::ExpectScreenShows(screen_, originX_, originY_, want, 15s);
    }

    void DoubleClickAt(int x, int y, int button) {
        ASSERT_TRUE(test_support::DoubleClick(originX_ + x, originY_ + y, button));
    }

    // What a window manager sends when the user closes the window.
    void RequestClose() { screen_.RequestClose(frame_); }

    XScreen screen_;
    std::unique_ptr<Process> viewer_;
    Window frame_ = 0;
    Window client_ = 0;
    int originX_ = 0;
    int originY_ = 0;
};

TEST_F(ViewerOnX11, StartsWithTheInitialViewAndTheHelpText) {
    EXPECT_EQ(screen_.Property(frame_, "_NET_WM_NAME"), kCaption);
    ExpectGridShows(ScreenFor(expected::InitialView(), true));
}

TEST_F(ViewerOnX11, ItsWindowClassIsTheOneItsDesktopEntryNames) {
    std::ifstream entry(DESKTOP_ENTRY);
    std::string line;
    std::string named;
    while (std::getline(entry, line)) {
        if (line.rfind("StartupWMClass=", 0) == 0) named = line.substr(line.find('=') + 1);
    }
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(screen_.display(), frame_, &hint));
    const std::string windowClass = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(named, windowClass);
}

TEST_F(ViewerOnX11, ZoomsInAndOutAsThePictureLogicSays) {
    ExpectGridShows(ScreenFor(expected::InitialView(), true));
    DoubleClickAt(540, 270, 1);
    ExpectGridShows(ScreenFor(expected::ViewAfter({{540, 270}}), false));
    DoubleClickAt(123, 456, 1);
    ExpectGridShows(ScreenFor(expected::ViewAfter({{540, 270}, {123, 456}}), false));
    DoubleClickAt(10, 10, 3);
    ExpectGridShows(ScreenFor(expected::ViewAfter({{540, 270}}), false));
    DoubleClickAt(700, 500, 3);
    ExpectGridShows(ScreenFor(expected::InitialView(), false));
}

TEST_F(ViewerOnX11, ClosingTheWindowEndsWithStatusZero) {
    ExpectGridShows(ScreenFor(expected::InitialView(), true));
    RequestClose();
    EXPECT_EQ(viewer_->Wait(10s), 0);
}

TEST_F(ViewerOnX11, TerminateSignalEndsItCleanly) {
    ExpectGridShows(ScreenFor(expected::InitialView(), true));
    viewer_->Signal(SIGTERM);
    EXPECT_EQ(viewer_->Wait(5s), 0);
}

// What only a window manager does, with the real program: run when one
// manages the display (the test command runs the X11 tests a second time
// under one), skipped otherwise.
class ViewerUnderAWindowManager : public ViewerOnX11 {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen_.ok()) << "no X server at DISPLAY";
        if (!screen_.WindowManagerRunning()) GTEST_SKIP() << "no window manager runs on this display";
        ViewerOnX11::SetUp();
    }

    // Where the client area is now, for the checks and clicks that follow.
    void FindClientAgain() {
        int w = 0;
        int h = 0;
        ASSERT_TRUE(screen_.Geometry(client_, &originX_, &originY_, &w, &h));
    }

    std::string Id() const { return std::to_string(frame_); }
};

TEST_F(ViewerUnderAWindowManager, ClosingThroughTheWindowManagerEndsWithStatusZero) {
    ExpectGridShows(ScreenFor(expected::InitialView(), true));
    screen_.CloseThroughWindowManager(frame_);
    EXPECT_EQ(viewer_->Wait(10s), 0);
}

TEST_F(ViewerUnderAWindowManager, MinimisingAndRestoringKeepsThePicture) {
    DoubleClickAt(540, 270, 1);
    const std::vector<std::uint32_t> zoomed = ScreenFor(expected::ViewAfter({{540, 270}}), false);
    ExpectGridShows(zoomed);
    ASSERT_EQ(test_support::Shell("xdotool windowminimize " + Id()), 0);
    ASSERT_TRUE(test_support::Eventually(
        [&] { return screen_.Numbers(frame_, "WM_STATE") == std::vector<long>{IconicState, None}; }, 5s));
    const int x = originX_;
    const int y = originY_;
    ASSERT_EQ(test_support::Shell("xdotool windowactivate " + Id()), 0);
    // Back where it was, once the window manager's animation is over.
    EXPECT_TRUE(test_support::Eventually(
        [&] {
            FindClientAgain();
            return originX_ == x && originY_ == y;
        },
        5s));
    ExpectGridShows(zoomed);
}

// The window manager's own double-click (on the title bar it maximises the
// window) is no double-click in the client area: the next zoom starts from
// the initial view, and the grid stays at the top-left of the client area.
TEST_F(ViewerUnderAWindowManager, ADoubleClickOnTheTitleBarZoomsNothing) {
    ExpectGridShows(ScreenFor(expected::InitialView(), true));
    const std::vector<long> extents = screen_.Numbers(frame_, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
    ASSERT_EQ(extents.size(), 4u);
    ASSERT_GT(extents[2], 4) << "no title bar";
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(screen_.Geometry(frame_, &x, &y, &w, &h));
    ASSERT_TRUE(test_support::DoubleClick(x + w / 2, y - static_cast<int>(extents[2]) / 2, 1));
    // Openbox maximises; once the window is as large as it gets, the client
    // area is found again.
    const Atom maximised = XInternAtom(screen_.display(), "_NET_WM_STATE_MAXIMIZED_VERT", False);
    test_support::Eventually(
        [&] {
            const std::vector<long> states = screen_.Numbers(frame_, "_NET_WM_STATE");
            return std::find(states.begin(), states.end(), static_cast<long>(maximised)) != states.end();
        },
        3s);
    ASSERT_NO_FATAL_FAILURE(FindClientAgain());
    ExpectGridShows(ScreenFor(expected::InitialView(), true));
    DoubleClickAt(100, 100, 1);
    ExpectGridShows(ScreenFor(expected::ViewAfter({{100, 100}}), false));
}

TEST(ViewerWithOnlyASymbolFont, DrawsTheHelpAsBlankBoxesAndSaysOnceWhatToInstall) {
    XScreen screen;
    ASSERT_TRUE(screen.ok()) << "no X server at DISPLAY";
    ASSERT_TRUE(screen.WaitForNoWindow(kCaption, 5s)) << "a viewer from an earlier test is still open";
    Process::Options options;
    options.environment = {std::string("FONTCONFIG_FILE=") + FONTCONFIG_TEST_DIR + "/only_D050000L.conf"};
    options.captureOutput = true;
    Process viewer(MANDELBROT_EXE, {}, options);
    const auto frame = screen.WaitForWindow(kCaption, 10s);
    ASSERT_TRUE(frame) << "the viewer's window did not appear";
    int x = 0;
    int y = 0;
    ASSERT_TRUE(screen.ClientOrigin(*frame, &x, &y));

    // Each help line a box in the background colour, as wide as its characters.
    std::vector<std::uint32_t> want = expected::ScreenGrid(expected::InitialView());
    for (int n = 0; n < 3; ++n) {
        for (int row = 0; row < 16; ++row) {
            for (std::size_t column = 0; column < std::strlen(kHelpTexts[n]) * 8; ++column) {
                want[static_cast<std::size_t>(n * 20 + row) * kGridWidth + column] = 0xFFFFFF;
            }
        }
    }
    expected::ExpectScreenShows(screen, x, y, want, 15s);
    screen.RequestClose(*frame);
    EXPECT_EQ(viewer.Wait(10s), 0);
    const std::string said = viewer.ErrorOutput();
    EXPECT_EQ(said.rfind("mandelbrot: text is drawn as blank boxes: the font D050000L", 0), 0u) << said;
    EXPECT_NE(said.find("(install fonts-dejavu-core)\n"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(ViewerWithoutDisplay, SaysWhichDisplayAndExitsWithOne) {
    const std::string output = "/tmp/mandelbrot_no_display_" + std::to_string(getpid()) + ".txt";
    const int status =
        test_support::Shell("DISPLAY=:4321 " + std::string(MANDELBROT_EXE) + " 2>" + output + " </dev/null");
    EXPECT_EQ(status, 1);
    std::ifstream file(output);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find(":4321"), std::string::npos) << text.str();
    std::remove(output.c_str());
}

}  // namespace
