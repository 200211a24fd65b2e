// The X11 driver on a real X server, through the probe program: its window
// and properties, real (XTEST) mouse input, pixels on screen, resizing,
// exposure, closing, the end of the session and the loss of the display.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "probe_pattern.h"
#include "text.h"
#include "x11_session.h"

namespace {

using namespace std::chrono_literals;
using test_support::Process;
using test_support::XScreen;
using ws::RECT;

constexpr int kEdge = 2;

// The first line of a PAINT that the probe writes for a rectangle.
std::string PaintLine(int left, int top, int right, int bottom, bool erase) {
    return "PAINT " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
           std::to_string(bottom) + " erase=" + (erase ? "1" : "0");
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The probe started on the test server, its window found and first painted.
class ProbeOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen_.ok()) << "no X server at DISPLAY";
        ASSERT_TRUE(screen_.WaitForNoWindow(probe::kCaption, 5s)) << "a probe from an earlier test is still open";
    }

    void TearDown() override {
        if (probe_ && probe_->Running()) probe_->Signal(SIGKILL);
    }

    // With arguments: the drawing steps of the paints after the first (probe_pattern.h).
    void Launch(std::vector<std::string> environment = {}, const std::vector<std::string>& arguments = {}) {
        probe_ = std::make_unique<Process>(X11_PROBE_EXE, arguments, Process::Options{std::move(environment), true});
        auto frame = screen_.WaitForWindow(probe::kCaption, 10s);
        ASSERT_TRUE(frame) << "the probe's window did not appear; stderr: " << probe_->ErrorOutput();
        frame_ = *frame;
        auto client = screen_.FirstChild(frame_);
        ASSERT_TRUE(client);
        client_ = *client;
        ASSERT_NO_FATAL_FAILURE(GeometryOf(client_, &clientBox_));
        originX_ = clientBox_.x;
        originY_ = clientBox_.y;
        const std::vector<std::string> before = LinesBefore("PAINT ");
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(lastLine_, PaintLine(0, 0, 720, 540, true)) << Joined(before);
    }

    // A window's place on the root and its size.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    void GeometryOf(Window window, Box* box) {
        ASSERT_TRUE(screen_.Geometry(window, &box->x, &box->y, &box->width, &box->height));
    }

    // Lines the probe writes until one that starts with `prefix`, which is
    // kept in lastLine_; a failure when none comes.
    std::vector<std::string> LinesBefore(const std::string& prefix, std::chrono::milliseconds timeout = 10s) {
        std::vector<std::string> lines;
        for (;;) {
            std::optional<std::string> line = probe_->NextLine(timeout);
            if (!line) {
                ADD_FAILURE() << "no line \"" << prefix << "...\" from the probe; it wrote:\n"
                              << Joined(lines) << "stderr: " << probe_->ErrorOutput();
                return lines;
            }
            if (StartsWith(*line, prefix)) {
                lastLine_ = *line;
                return lines;
            }
            lines.push_back(*line);
        }
    }

    // A synthetic exposure of the client area, as the server sends one.
    void SendExpose(int x, int y, int width, int height) {
        Display* d = screen_.display();
        XEvent event{};
        event.xexpose.type = Expose;
        event.xexpose.window = client_;
        event.xexpose.x = x;
        event.xexpose.y = y;
        event.xexpose.width = width;
        event.xexpose.height = height;
        XSendEvent(d, client_, False, ExposureMask, &event);
        XFlush(d);
    }

    // What the probe's handlers report for the input given so far: a small
    // exposure sent after it (at x, y, inside the client area) is painted
    // only once every earlier input message was handled, so it marks the end
    // of their lines.
    std::vector<std::string> LinesOfInputSoFar(int x = 700, int y = 520) {
        SendExpose(x, y, 3, 3);
        return LinesBefore(PaintLine(x, y, x + 3, y + 3, true));
    }

    // Waits until the client area's `width` x `height` pixels on screen are
    // the probe's pattern; reports the first difference otherwise.
    void ExpectPatternShows(int width, int height) { ExpectScreenShows(width, height, Pattern(width, height)); }

    // The pattern as the screen holds it, row after row.
    static std::vector<std::uint32_t> Pattern(int width, int height) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = probe::ScreenColor(x, y);
        }
        return pixels;
    }

    // Waits until the client area's `width` x `height` pixels on screen are
    // `want` (0xRRGGBB, row after row); reports the first difference otherwise.
    void ExpectScreenShows(int width, int height, const std::vector<std::uint32_t>& want) {
        std::vector<std::uint32_t> seen;
        if (test_support::Eventually(
                [&] {
                    seen = screen_.Grab(originX_, originY_, width, height);
                    return seen == want;
                },
                5s)) {
            return;
        }
        ASSERT_EQ(seen.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) {
            if (seen[k] != want[k]) {
                FAIL() << "client pixel (" << k % width << ", " << k / width << ") is " << std::hex << seen[k]
                       << ", want " << want[k];
            }
        }
    }

    // The 2-pixel sunken edge around a client area of `width` x `height`:
    // dark on the top and left, light on the bottom and right, away from
    // the corners where the sides meet.
    void ExpectSunkenEdge(int width, int height) {
        const int w = width + 2 * kEdge;
        const int h = height + 2 * kEdge;
        struct Line {
            int x, y, dx, dy, length;
            std::uint32_t colour;
            const char* name;
        };
        const Line lines[] = {
            {2, 0, 1, 0, w - 4, 0xA0A0A0, "outer top"},     {0, 2, 0, 1, h - 4, 0xA0A0A0, "outer left"},
            {2, 1, 1, 0, w - 4, 0x696969, "inner top"},     {1, 2, 0, 1, h - 4, 0x696969, "inner left"},
            {2, h - 1, 1, 0, w - 4, 0xFFFFFF, "outer bottom"}, {w - 1, 2, 0, 1, h - 4, 0xFFFFFF, "outer right"},
            {2, h - 2, 1, 0, w - 4, 0xE3E3E3, "inner bottom"}, {w - 2, 2, 0, 1, h - 4, 0xE3E3E3, "inner right"},
        };
        std::vector<std::uint32_t> seen;
        const auto wrongPixel = [&](const Line& line) {
            for (int k = 0; k < line.length; ++k) {
                const int x = line.x + k * line.dx;
                const int y = line.y + k * line.dy;
                if (seen[static_cast<std::size_t>(y) * w + x] != line.colour) return k;
            }
            return -1;
        };
        const bool drawn = test_support::Eventually(
            [&] {
                seen = screen_.Grab(originX_ - kEdge, originY_ - kEdge, w, h);
                return seen.size() == static_cast<std::size_t>(w) * h &&
                       std::all_of(std::begin(lines), std::end(lines),
                                   [&](const Line& line) { return wrongPixel(line) < 0; });
            },
            5s);
        if (drawn) return;
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(w) * h);
        for (const Line& line : lines) {
            const int k = wrongPixel(line);
            if (k >= 0) {
                const int x = line.x + k * line.dx;
                const int y = line.y + k * line.dy;
                ADD_FAILURE() << line.name << " edge pixel (" << x << ", " << y << ") of the frame is " << std::hex
                              << seen[static_cast<std::size_t>(y) * w + x] << ", want " << line.colour;
            }
        }
    }

    XScreen screen_;
    std::unique_ptr<Process> probe_;
    Window frame_ = 0;
    Window client_ = 0;
    Box clientBox_;  // as first shown
    int originX_ = 0;
    int originY_ = 0;
    std::string lastLine_;
};

TEST_F(ProbeOnX11, WindowCarriesItsCaptionClassAndCloseProtocol) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(screen_.Property(frame_, "WM_NAME"), probe::kCaption);
    EXPECT_EQ(screen_.Property(frame_, "_NET_WM_NAME"), probe::kCaption);

    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(screen_.display(), frame_, &hint));
    EXPECT_STREQ(hint.res_name, "x11_probe");
    EXPECT_STREQ(hint.res_class, "X11_probe");
    XFree(hint.res_name);
    XFree(hint.res_class);

    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(screen_.display(), frame_, &protocols, &count));
    const Atom deleteWindow = XInternAtom(screen_.display(), "WM_DELETE_WINDOW", False);
    EXPECT_NE(std::find(protocols, protocols + count, deleteWindow), protocols + count);
    XFree(protocols);
}

TEST_F(ProbeOnX11, WindowNamesItsProcessAndMachineForWindowManagersAndTools) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(screen_.display(), frame_, XInternAtom(screen_.display(), "_NET_WM_PID", False), 0,
                                 1, False, XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr) << "no _NET_WM_PID";
    const long pid = count == 1 && format == 32 ? *reinterpret_cast<long*>(data) : -1;  // format 32 comes as longs
    XFree(data);
    EXPECT_EQ(pid, probe_->pid());
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(screen_.Property(frame_, "WM_CLIENT_MACHINE"), host);

    // What a user would run to find the process behind a window.
    std::string found;
    if (FILE* pipe = popen(("xdotool getwindowpid " + std::to_string(frame_) + " 2>&1").c_str(), "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, pipe) != nullptr) found = line;
        pclose(pipe);
    }
    EXPECT_EQ(found, std::to_string(probe_->pid()) + "\n");
}

TEST_F(ProbeOnX11, ClientAreaIs720By540InsideATwoPixelSunkenEdge) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Box frame;
    ASSERT_NO_FATAL_FAILURE(GeometryOf(frame_, &frame));
    EXPECT_EQ(clientBox_.width, 720);
    EXPECT_EQ(clientBox_.height, 540);
    EXPECT_EQ(clientBox_.x - frame.x, kEdge);
    EXPECT_EQ(clientBox_.y - frame.y, kEdge);
    EXPECT_EQ(frame.width, 720 + 2 * kEdge);
    EXPECT_EQ(frame.height, 540 + 2 * kEdge);
    ExpectSunkenEdge(720, 540);
}

struct DoubleClickCase {
    int button;
    int x, y;
    std::vector<std::string> lines;
};

class ProbeDoubleClick : public ProbeOnX11, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(ProbeDoubleClick, ArrivesAsOneDoubleClickAtTheClientPosition) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const DoubleClickCase& c = GetParam();
    ASSERT_TRUE(test_support::DoubleClick(originX_ + c.x, originY_ + c.y, c.button));
    EXPECT_EQ(LinesOfInputSoFar(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ProbeDoubleClick,
    ::testing::Values(DoubleClickCase{1, 123, 45, {"LDOWN 123 45", "LUP 123 45", "LDBLCLK 123 45", "LUP 123 45"}},
                      DoubleClickCase{3, 719, 539, {"RDOWN 719 539", "RUP 719 539", "RDBLCLK 719 539", "RUP 719 539"}},
                      DoubleClickCase{1, 0, 0, {"LDOWN 0 0", "LUP 0 0", "LDBLCLK 0 0", "LUP 0 0"}}),
    [](const ::testing::TestParamInfo<DoubleClickCase>& info) {
        return (info.param.button == 1 ? "Left" : "Right") + std::to_string(info.param.x) + "x" +
               std::to_string(info.param.y);
    });

TEST_F(ProbeOnX11, TwoSlowClicksAreTwoSingleClicks) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(test_support::Click(originX_ + 300, originY_ + 200, 1));
    usleep(700'000);
    ASSERT_TRUE(test_support::Click(originX_ + 300, originY_ + 200, 1));
    EXPECT_EQ(LinesOfInputSoFar(),
              (std::vector<std::string>{"LDOWN 300 200", "LUP 300 200", "LDOWN 300 200", "LUP 300 200"}));
}

TEST_F(ProbeOnX11, SlowClicksThatWaitInTheQueueStayTwoSingleClicks) {
    // The probe's loop stands still for 1.5 s while two clicks arrive 700 ms
    // apart: they are handled together at once, but their times are the
    // server's, so they do not pair up.
    ASSERT_NO_FATAL_FAILURE(Launch());
    probe_->Signal(SIGSTOP);
    usleep(400'000);
    bool clicked = test_support::Click(originX_ + 300, originY_ + 200, 1);
    usleep(700'000);
    clicked = test_support::Click(originX_ + 300, originY_ + 200, 1) && clicked;
    usleep(400'000);
    probe_->Signal(SIGCONT);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(LinesOfInputSoFar(),
              (std::vector<std::string>{"LDOWN 300 200", "LUP 300 200", "LDOWN 300 200", "LUP 300 200"}));
}

TEST_F(ProbeOnX11, WheelGivesNoMessageAndTheMiddleButtonNoHandledOne) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_TRUE(test_support::Click(originX_ + 400, originY_ + 300, 4));
    ASSERT_TRUE(test_support::Click(originX_ + 400, originY_ + 300, 5));
    ASSERT_TRUE(test_support::DoubleClick(originX_ + 400, originY_ + 300, 4));
    EXPECT_EQ(LinesOfInputSoFar(), std::vector<std::string>{}) << "the wheel is no mouse button";

    // The middle button is delivered (the probe logs what reaches its window
    // procedure unrouted as MSG) but no handler of the map runs.
    ASSERT_TRUE(test_support::DoubleClick(originX_ + 400, originY_ + 300, 2));
    EXPECT_EQ(LinesOfInputSoFar(),
              (std::vector<std::string>{"MSG 0x0207", "MSG 0x0208", "MSG 0x0209", "MSG 0x0208"}));
}

class ProbePresentation : public ProbeOnX11, public ::testing::WithParamInterface<bool> {};

TEST_P(ProbePresentation, PaintedPixelsAreOnScreenExactly) {
    const bool shared = GetParam();
    ASSERT_NO_FATAL_FAILURE(Launch(shared ? std::vector<std::string>{}
                                          : std::vector<std::string>{"MANDELBROT_NO_SHM=1"}));
    ExpectPatternShows(720, 540);

    // Which way the pixels went: a shared segment is attached to the probe
    // exactly when MIT-SHM is used.
    std::ifstream maps("/proc/" + std::to_string(probe_->pid()) + "/maps");
    std::stringstream text;
    text << maps.rdbuf();
    EXPECT_EQ(text.str().find("SYSV") != std::string::npos, shared);
}

TEST_P(ProbePresentation, UncoveredPartIsRepaintedWithErase) {
    ASSERT_NO_FATAL_FAILURE(Launch(GetParam() ? std::vector<std::string>{}
                                              : std::vector<std::string>{"MANDELBROT_NO_SHM=1"}));
    ExpectPatternShows(720, 540);

    // A black window of the test's own over part of the client area, then
    // taken away again.
    Display* d = screen_.display();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
    const Window cover = XCreateWindow(d, DefaultRootWindow(d), originX_ + 100, originY_ + 50, 200, 150, 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(d, cover);
    XSync(d, False);
    ASSERT_TRUE(test_support::Eventually(
        [&] { return screen_.Grab(originX_ + 150, originY_ + 100, 1, 1) == std::vector<std::uint32_t>{0}; }, 5s));
    XDestroyWindow(d, cover);
    XSync(d, False);

    const std::vector<std::string> before = LinesBefore("PAINT ");
    EXPECT_EQ(lastLine_, PaintLine(100, 50, 300, 200, true)) << Joined(before);
    ExpectPatternShows(720, 540);
}

INSTANTIATE_TEST_SUITE_P(Presents, ProbePresentation, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "SharedMemory" : "PutImage";
                         });

// A later paint of the probe by drawing steps, after exposures of parts of
// its client area that come together (as when two windows move off it at
// once) and are painted in one paint: the screen holds exactly what the
// steps drew over the pattern, within those parts. An erase of one part is
// presented as a fill on the server; of several, as converted strips.
struct StepsCase {
    const char* name;
    std::vector<RECT> exposed;
    std::vector<probe::Step> steps;
};

constexpr ws::HBRUSH kWhiteBrush = ws::COLOR_WINDOW + 1;
constexpr ws::HBRUSH kBlackBrush = ws::COLOR_WINDOWTEXT + 1;
constexpr RECT kWholeClient{0, 0, 720, 540};

probe::Step FillStep(RECT r, ws::HBRUSH brush) {
    return {probe::Step::Kind::Fill, static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
            static_cast<int>(r.bottom), brush, 0, 1, ""};
}
probe::Step PixelsStep(RECT r, int shift, int direction) {
    return {probe::Step::Kind::Pixels, static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
            static_cast<int>(r.bottom), 0, shift, direction, ""};
}
probe::Step TextStep(int x, int y, const char* text) { return {probe::Step::Kind::Text, x, y, 0, 0, 0, 0, 1, text}; }
probe::Step WaitStep(int milliseconds) { return {probe::Step::Kind::Wait, milliseconds, 0, 0, 0, 0, 0, 1, ""}; }
const probe::Step kKeep{};

// A line long enough that its end checks the clock of the paint.
constexpr const char* kLongLine = "Pixels_set_over_this_line_of_text_must_show";
// The rows of the line at (9, 10), and further right than it reaches.
constexpr RECT kOverLine{9, 10, 400, 30};

class ProbeSteps : public ProbeOnX11, public ::testing::WithParamInterface<StepsCase> {
protected:
    // What the screen must show after the paint, row after row.
    static std::vector<std::uint32_t> Expected(const StepsCase& c) {
        std::vector<std::uint32_t> screen = Pattern(720, 540);
        const auto inRegion = [&](int x, int y) {
            return std::any_of(c.exposed.begin(), c.exposed.end(), [&](const RECT& r) {
                return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            });
        };
        // Sets the pixels of a rectangle that the region holds.
        const auto draw = [&](int left, int top, int right, int bottom, auto colour) {
            for (int y = std::max(top, 0); y < std::min(bottom, 540); ++y) {
                for (int x = std::max(left, 0); x < std::min(right, 720); ++x) {
                    if (inRegion(x, y)) screen[static_cast<std::size_t>(y) * 720 + x] = colour(x, y);
                }
            }
        };
        const auto white = [](int, int) { return std::uint32_t{0xFFFFFF}; };
        if (!probe::KeepsBackground(c.steps)) draw(0, 0, 720, 540, white);
        for (const probe::Step& step : c.steps) {
            if (step.kind == probe::Step::Kind::Fill) {
                const std::uint32_t colour = step.brush == kWhiteBrush ? 0xFFFFFF : 0;
                draw(step.left, step.top, step.right, step.bottom, [&](int, int) { return colour; });
            } else if (step.kind == probe::Step::Kind::Pixels) {
                draw(step.left, step.top, step.right, step.bottom,
                     [&](int x, int y) { return probe::ScreenColor(x + step.shift, y); });
            } else if (step.kind == probe::Step::Kind::Text) {
                // Black ink on white paper.
                const ws::text::LineBitmap line = ws::text::RenderLine(step.text);
                draw(step.left, step.top, step.left + line.width, step.top + line.height, [&](int x, int y) {
                    const std::uint32_t paper =
                        255u - line.coverage[static_cast<std::size_t>(y - step.top) * line.width + (x - step.left)];
                    return (paper << 16) | (paper << 8) | paper;
                });
            }
        }
        return screen;
    }
};

TEST_P(ProbeSteps, TheScreenShowsWhatThePaintDrewExactly) {
    const StepsCase& c = GetParam();
    ASSERT_EQ(ws::text::FontProblem(), "");
    std::vector<std::string> arguments;
    for (const probe::Step& step : c.steps) {
        for (std::string& word : probe::Words(step)) arguments.push_back(std::move(word));
    }
    ASSERT_NO_FATAL_FAILURE(Launch({}, arguments));
    ExpectPatternShows(720, 540);

    // Stopped, the probe takes all the exposures at once when it goes on.
    probe_->Signal(SIGSTOP);
    RECT bounds = c.exposed.front();
    for (const RECT& r : c.exposed) {
        SendExpose(r.left, r.top, r.right - r.left, r.bottom - r.top);
        bounds = RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                      std::max(bounds.bottom, r.bottom)};
    }
    XSync(screen_.display(), False);
    probe_->Signal(SIGCONT);
    const std::vector<std::string> before = LinesBefore("PAINT ");
    EXPECT_EQ(lastLine_, PaintLine(bounds.left, bounds.top, bounds.right, bounds.bottom, true)) << Joined(before);
    ExpectScreenShows(720, 540, Expected(c));
}

INSTANTIATE_TEST_SUITE_P(
    Paints, ProbeSteps,
    ::testing::Values(
        StepsCase{"OneErasedPartAcrossStrips", {{5, 7, 133, 91}}, {WaitStep(0)}},
        StepsCase{"ErasedPartsAcrossStripEdges", {{3, 2, 13, 9}, {21, 30, 42, 37}, {301, 200, 419, 333}},
                  {WaitStep(0)}},
        StepsCase{"ErasedPartsInTheSameRows", {{1, 5, 6, 25}, {12, 5, 29, 25}}, {WaitStep(0)}},
        StepsCase{"ErasedPartsWithAFillAcross", {{3, 2, 13, 9}, {21, 30, 42, 37}},
                  {FillStep({5, 4, 39, 33}, kBlackBrush)}},
        StepsCase{"SecondFillOnTheLeft", {kWholeClient},
                  {kKeep, FillStep({213, 5, 330, 120}, kBlackBrush), FillStep({101, 5, 213, 120}, kWhiteBrush)}},
        StepsCase{"SecondFillOnTheRight", {kWholeClient},
                  {kKeep, FillStep({101, 5, 213, 120}, kBlackBrush), FillStep({213, 5, 330, 120}, kWhiteBrush)}},
        // A pause makes a present due, which the end of the long line makes.
        StepsCase{"PixelsAfterText", {kWholeClient},
                  {kKeep, PixelsStep(kOverLine, 1, 1), WaitStep(30), TextStep(9, 10, kLongLine),
                   PixelsStep(kOverLine, 2, -1)}},
        // Eight whole columns check the clock after the pause.
        StepsCase{"TextAfterPixels", {kWholeClient},
                  {kKeep, PixelsStep(kOverLine, 1, 1), WaitStep(30), PixelsStep({600, 0, 608, 540}, 3, 1),
                   TextStep(9, 10, kLongLine)}}),
    [](const ::testing::TestParamInfo<StepsCase>& info) { return std::string(info.param.name); });

// Without MIT-SHM the pixels go out through a buffer of 256 KB had with the
// window: paints when no smaller block of about that size can be had (bands
// of 720 and 900 pixels' rows) are shown all the same, their ends included,
// and the program runs on.
TEST_F(ProbeOnX11, PaintsWithoutMemoryForABandOfPixelsAreShownAllTheSame) {
    ASSERT_NO_FATAL_FAILURE(Launch({"MANDELBROT_NO_SHM=1", "X11_PROBE_REFUSE=131072 262143"}));
    ExpectPatternShows(720, 540);
    XResizeWindow(screen_.display(), frame_, 900 + 2 * kEdge, 700 + 2 * kEdge);
    XFlush(screen_.display());
    const std::vector<std::string> before = LinesBefore("PAINT ");
    EXPECT_EQ(lastLine_, PaintLine(0, 0, 900, 700, true)) << Joined(before);
    ExpectPatternShows(900, 700);
    screen_.RequestClose(frame_);
    LinesBefore("EXITINSTANCE");
    EXPECT_EQ(probe_->Wait(5s), 0) << probe_->ErrorOutput();
}

// Without that buffer the window is refused at the start, plainly.
TEST_F(ProbeOnX11, WithoutMemoryForItsBandOfPixelsTheWindowIsRefusedAtTheStart) {
    Process probe(X11_PROBE_EXE, {}, Process::Options{{"MANDELBROT_NO_SHM=1", "X11_PROBE_REFUSE=262144 262144"}, true});
    EXPECT_EQ(probe.Wait(10s), 1);
    EXPECT_EQ(probe.ErrorOutput(),
              "x11_probe: the main window could not be created: out of memory for the window's pixel buffer\n");
    EXPECT_TRUE(screen_.WaitForNoWindow(probe::kCaption, 5s));
}

struct ResizeCase {
    int clientWidth, clientHeight;
};

class ProbeResize : public ProbeOnX11, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ProbeResize, GivesSizeThenAWholePaintWithErase) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const ResizeCase& c = GetParam();
    XResizeWindow(screen_.display(), frame_, static_cast<unsigned>(c.clientWidth + 2 * kEdge),
                  static_cast<unsigned>(c.clientHeight + 2 * kEdge));
    XFlush(screen_.display());

    std::vector<std::string> before = LinesBefore("SIZE ");
    EXPECT_EQ(lastLine_, "SIZE " + std::to_string(c.clientWidth) + " " + std::to_string(c.clientHeight))
        << Joined(before);
    before = LinesBefore("PAINT ");
    EXPECT_EQ(lastLine_, PaintLine(0, 0, c.clientWidth, c.clientHeight, true)) << Joined(before);

    Box client;
    ASSERT_NO_FATAL_FAILURE(GeometryOf(client_, &client));
    EXPECT_EQ(client.width, c.clientWidth);
    EXPECT_EQ(client.height, c.clientHeight);
    EXPECT_EQ(client.x, originX_) << "the client area stays inside the edge";
    ExpectPatternShows(c.clientWidth, c.clientHeight);
    ExpectSunkenEdge(c.clientWidth, c.clientHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProbeResize, ::testing::Values(ResizeCase{500, 400}, ResizeCase{900, 700},
                                                                ResizeCase{720, 300}, ResizeCase{1, 1}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) {
                             return std::to_string(info.param.clientWidth) + "x" +
                                    std::to_string(info.param.clientHeight);
                         });

// Larger and smaller, in one direction and in both: each change of size is
// painted once, and the server neither clears what the core has painted nor
// asks for it again.
TEST_F(ProbeOnX11, EachSizeChangeIsPaintedExactlyOnce) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const ResizeCase sizes[] = {{900, 700}, {500, 400}, {900, 400}, {900, 650}, {600, 650}, {640, 480}};
    for (const ResizeCase& c : sizes) {
        SCOPED_TRACE(std::to_string(c.clientWidth) + " x " + std::to_string(c.clientHeight));
        XResizeWindow(screen_.display(), frame_, static_cast<unsigned>(c.clientWidth + 2 * kEdge),
                      static_cast<unsigned>(c.clientHeight + 2 * kEdge));
        XFlush(screen_.display());
        const std::vector<std::string> before = LinesBefore("PAINT ");
        EXPECT_EQ(before,
                  std::vector<std::string>{"SIZE " + std::to_string(c.clientWidth) + " " + std::to_string(c.clientHeight)});
        EXPECT_EQ(lastLine_, PaintLine(0, 0, c.clientWidth, c.clientHeight, true));
        EXPECT_EQ(LinesOfInputSoFar(0, 0), std::vector<std::string>{}) << "a second paint";
        ExpectPatternShows(c.clientWidth, c.clientHeight);
    }
}

TEST_F(ProbeOnX11, CloseRequestEndsTheLoopWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    screen_.RequestClose(frame_);
    const std::vector<std::string> before = LinesBefore("EXITINSTANCE");
    EXPECT_EQ(before, std::vector<std::string>{"CLOSE"});
    EXPECT_EQ(probe_->Wait(5s), 0) << probe_->ErrorOutput();
    EXPECT_TRUE(screen_.WaitForNoWindow(probe::kCaption, 5s));
}

// Another client destroys the window, or only its client area, at times
// while the probe paints: the probe hears of it, says so, takes the way of a
// closed main window and ends with status 0 within a second, with nothing of
// its window left on screen; the requests it made on the window before it
// knew are no error.
struct DestroyCase {
    bool clientOnly;  // the client area alone, not the window around it
    int delayMs;
};

class ProbeWindowDestroyed : public ProbeOnX11, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(ProbeWindowDestroyed, ByAnotherClientEndsTheProgramWithinASecond) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    SendExpose(0, 0, 720, 540);
    usleep(static_cast<useconds_t>(GetParam().delayMs) * 1000);
    XDestroyWindow(screen_.display(), GetParam().clientOnly ? client_ : frame_);
    XFlush(screen_.display());
    const auto destroyed = std::chrono::steady_clock::now();
    const std::optional<int> status = probe_->Wait(1s);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - destroyed);
    ASSERT_TRUE(status) << "the probe still runs a second after its window was destroyed";
    EXPECT_EQ(*status, 0) << probe_->ErrorOutput();
    EXPECT_EQ(probe_->ErrorOutput(), "x11_probe: the window \"X11 Probe\" was destroyed by another program\n");
    std::vector<std::string> lines;
    for (std::optional<std::string> line; (line = probe_->NextLine(1s));) lines.push_back(*line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "EXITINSTANCE");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CLOSE"), 0) << Joined(lines);
    EXPECT_TRUE(screen_.WaitForNoWindow(probe::kCaption, 5s)) << "an empty frame is left on screen";
    std::cout << "ended " << took.count() << " ms after its window was destroyed\n";
}

INSTANTIATE_TEST_SUITE_P(DuringAPaint, ProbeWindowDestroyed,
                         ::testing::Values(DestroyCase{false, 0}, DestroyCase{false, 1}, DestroyCase{false, 2},
                                           DestroyCase{true, 0}, DestroyCase{true, 1}, DestroyCase{true, 2}),
                         [](const ::testing::TestParamInfo<DestroyCase>& info) {
                             return std::string(info.param.clientOnly ? "ClientArea" : "") + "After" +
                                    std::to_string(info.param.delayMs) + "ms";
                         });

TEST_F(ProbeOnX11, TerminateSignalEndsTheSessionWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    probe_->Signal(SIGTERM);
    const std::vector<std::string> before = LinesBefore("EXITINSTANCE");
    EXPECT_EQ(before, (std::vector<std::string>{"QUERYENDSESSION", "ENDSESSION 1"}));
    EXPECT_EQ(probe_->Wait(5s), 0) << probe_->ErrorOutput();
}

// What only a window manager does to the window: run when one manages the
// display (the test command runs the X11 tests a second time under one),
// skipped otherwise.
class ProbeUnderAWindowManager : public ProbeOnX11 {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProbeOnX11::SetUp());
        if (!screen_.WindowManagerRunning()) GTEST_SKIP() << "no window manager runs on this display";
    }

    // The client area's place and size now, which later checks use.
    Box ClientNow() {
        Box client;
        GeometryOf(client_, &client);
        originX_ = client.x;
        originY_ = client.y;
        return client;
    }

    std::string Id() const { return std::to_string(frame_); }
};

TEST_F(ProbeUnderAWindowManager, MaximisingAndRestoringArePaintedOnceEachWithThePatternAtTheTopLeft) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "restored");
        screen_.Maximise(frame_, maximised);
        const std::vector<std::string> before = LinesBefore("PAINT ");
        const Box client = ClientNow();
        if (maximised) {
            EXPECT_GT(client.width, 720);
            EXPECT_GT(client.height, 540);
        } else {
            EXPECT_EQ(client.width, 720);
            EXPECT_EQ(client.height, 540);
        }
        EXPECT_EQ(before,
                  std::vector<std::string>{"SIZE " + std::to_string(client.width) + " " + std::to_string(client.height)});
        EXPECT_EQ(lastLine_, PaintLine(0, 0, client.width, client.height, true));
        EXPECT_EQ(LinesOfInputSoFar(0, 0), std::vector<std::string>{}) << "a second paint";
        ExpectPatternShows(client.width, client.height);
    }
}

TEST_F(ProbeUnderAWindowManager, MovingTheWindowNeedsNoPaint) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Box frame;
    ASSERT_NO_FATAL_FAILURE(GeometryOf(frame_, &frame));
    const int x = frame.x > 150 ? frame.x - 150 : frame.x + 150;
    const int y = frame.y > 100 ? frame.y - 100 : frame.y + 100;
    ASSERT_EQ(test_support::Shell("xdotool windowmove " + Id() + " " + std::to_string(x) + " " + std::to_string(y)), 0);
    ASSERT_TRUE(test_support::Eventually([&] { return ClientNow().x != clientBox_.x; }, 5s)) << "it did not move";
    EXPECT_EQ(LinesOfInputSoFar(0, 0), std::vector<std::string>{});
    ExpectPatternShows(720, 540);
}

TEST_F(ProbeUnderAWindowManager, MinimisedItIsNotPaintedAndOnItsReturnItIsPaintedOnce) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_EQ(test_support::Shell("xdotool windowminimize " + Id()), 0);
    ASSERT_TRUE(test_support::Eventually(
        [&] { return screen_.Numbers(frame_, "WM_STATE") == std::vector<long>{IconicState, None}; }, 5s));
    SendExpose(10, 10, 5, 5);
    const std::optional<std::string> line = probe_->NextLine(500ms);
    EXPECT_FALSE(line) << "while minimised: " << *line;

    ASSERT_EQ(test_support::Shell("xdotool windowactivate " + Id()), 0);
    const std::vector<std::string> before = LinesBefore("PAINT ");
    EXPECT_EQ(before, std::vector<std::string>{});
    EXPECT_EQ(lastLine_, PaintLine(0, 0, 720, 540, true));
    EXPECT_EQ(LinesOfInputSoFar(0, 0), std::vector<std::string>{}) << "a second paint";
    // Back where it was, once the window manager's animation is over.
    EXPECT_TRUE(test_support::Eventually(
        [&] {
            const Box client = ClientNow();
            return client.x == clientBox_.x && client.y == clientBox_.y;
        },
        5s));
    ExpectPatternShows(720, 540);
}

struct NoDisplayCase {
    const char* display;
    const char* named;  // what the message must contain
};

class ProbeWithoutDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(ProbeWithoutDisplay, SaysWhichDisplayAndExitsWithOne) {
    Process probe(X11_PROBE_EXE, {}, Process::Options{{std::string("DISPLAY=") + GetParam().display}, true});
    EXPECT_EQ(probe.Wait(10s), 1);
    const std::string error = probe.ErrorOutput();
    EXPECT_NE(error.find(GetParam().named), std::string::npos) << error;
    for (std::optional<std::string> line; (line = probe.NextLine(1s));) {
        EXPECT_FALSE(StartsWith(*line, "PAINT ")) << "nothing can be painted";
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, ProbeWithoutDisplay,
                         ::testing::Values(NoDisplayCase{":4321", "\":4321\""}, NoDisplayCase{"", "DISPLAY"}),
                         [](const ::testing::TestParamInfo<NoDisplayCase>& info) {
                             return info.param.display[0] != '\0' ? "Unreachable" : "Unset";
                         });

TEST(ProbeLosingItsServer, SaysSoAndExitsAtOnce) {
    // A server of this test's own, since it is killed.
    Process server("/usr/bin/Xvfb", {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"},
                   Process::Options{{}, true});
    const std::optional<std::string> number = server.NextLine(10s);
    ASSERT_TRUE(number) << "Xvfb did not start: " << server.ErrorOutput();
    const std::string display = ":" + *number;

    Process probe(X11_PROBE_EXE, {}, Process::Options{{"DISPLAY=" + display}, true});
    std::optional<std::string> line;
    while ((line = probe.NextLine(10s)) && !StartsWith(*line, "PAINT ")) {
    }
    ASSERT_TRUE(line) << "the probe did not paint: " << probe.ErrorOutput();

    server.Signal(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    const std::optional<int> status = probe.Wait(5s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
    ::unlink(("/tmp/.X" + *number + "-lock").c_str());
    ::unlink(("/tmp/.X11-unix/X" + *number).c_str());

    ASSERT_TRUE(status) << "the probe hangs without its server";
    EXPECT_NE(*status, 0);
    const std::string error = probe.ErrorOutput();
    EXPECT_NE(error.find("lost the connection"), std::string::npos) << error;
    EXPECT_NE(error.find(display), std::string::npos) << error;
    RecordProperty("exit_after_server_killed_ms", static_cast<int>(took.count()));
    std::cout << "exit " << *status << " " << took.count() << " ms after the server was killed\n";
}

}  // namespace
