// The real program losing its X server while it runs: on an X server of the
// test's own, killed under the running viewer, it says so and ends with a
// non-zero status at once instead of hanging or crashing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "x11_session.h"

namespace {

using namespace std::chrono_literals;
using test_support::PrivateXServer;
using test_support::Process;
using test_support::XScreen;

TEST(ViewerLosingItsDisplay, SaysSoAndEndsWithStatusOne) {
    PrivateXServer server;
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
    const std::string& display = server.name();

    Process viewer(MANDELBROT_EXE, {}, Process::Options{{"DISPLAY=" + display}, true});
    {
        XScreen screen(display);
        ASSERT_TRUE(screen.ok());
        ASSERT_TRUE(screen.WaitForWindow("Mandelbrot Tolvex", 20s)) << viewer.ErrorOutput();
    }

    server.process().Signal(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    const std::optional<int> status = viewer.Wait(5s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    ASSERT_TRUE(status) << "the viewer still runs 5 s after its display went away";
    std::printf("the viewer ended %.3f s after its X server was killed\n", seconds);
    EXPECT_EQ(*status, 1);
    const std::string said = viewer.ErrorOutput();
    EXPECT_NE(said.find("lost the connection to the X display \"" + display + "\""), std::string::npos) << said;
}

}  // namespace
