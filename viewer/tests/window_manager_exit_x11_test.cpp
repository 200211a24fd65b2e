// The real program when the window manager goes away under it, on an X
// server and a window manager (openbox) of the test's own: a window that was
// minimised then is put back on the screen by the window manager, with its
// WM_STATE still saying iconic, and must be painted there like any other.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "screen_picture.h"
#include "x11_session.h"

namespace {

using namespace std::chrono_literals;
using test_support::PrivateXServer;
using test_support::Process;
using test_support::XScreen;

TEST(ViewerWhenTheWindowManagerExits, AWindowItLeftMinimisedIsPaintedOnceItIsBackOnTheScreen) {
    PrivateXServer server;
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
    const std::string& name = server.name();
    XScreen screen(name);
    ASSERT_TRUE(screen.ok());
    const std::vector<std::string> environment{"DISPLAY=" + name};
    Process manager("/bin/sh", {"-c", "exec openbox --sm-disable </dev/null >/dev/null 2>&1"},
                    Process::Options{environment, false});
    // Openbox announces itself before it manages windows: ready once a
    // window of the test's own is given WM_STATE (kept to the end, so that
    // no frame goes away while the test looks for the viewer's).
    Display* d = screen.display();
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(d, probe);
    XFlush(d);
    const bool ready = test_support::Eventually([&] { return !screen.Numbers(probe, "WM_STATE").empty(); }, 10s);
    ASSERT_TRUE(ready) << "openbox did not start";

    Process viewer(MANDELBROT_EXE, {}, Process::Options{environment, true});
    const auto managed = screen.WaitForWindow("Mandelbrot Tolvex", 20s);
    ASSERT_TRUE(managed) << "the viewer's window did not appear; stderr: " << viewer.ErrorOutput();
    const Window frame = *managed;
    ASSERT_EQ(test_support::Shell("DISPLAY=" + name + " xdotool windowminimize " + std::to_string(frame)), 0);
    ASSERT_TRUE(test_support::Eventually(
        [&] { return screen.Numbers(frame, "WM_STATE") == std::vector<long>{IconicState, None}; }, 5s));

    manager.Signal(SIGTERM);
    ASSERT_TRUE(manager.Wait(5s).has_value()) << "openbox did not end";
    const auto shown = screen.WaitForWindow("Mandelbrot Tolvex", 5s);
    ASSERT_TRUE(shown) << "the window was not put back on the screen";
    ASSERT_EQ(*shown, frame);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(screen.ClientOrigin(frame, &x, &y));
    expected::ExpectScreenShows(screen, x, y, expected::ScreenFor(expected::InitialView(), true), 10s);
    EXPECT_TRUE(viewer.ErrorOutput().empty()) << viewer.ErrorOutput();
}

}  // namespace
