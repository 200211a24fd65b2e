// Windows and their classes: creation and its failures, the destroy sequence,
// closing, show states, resizing with the redraw styles, and the end of the
// session.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "core_control.h"
#include "test_window.h"

namespace {

using namespace wstest;

// Adds nothing to WindowTest, so each test begins with the fresh headless core that SetUp starts
// with the default configuration; tests that need another screen or driver behaviour call Start
// again.
class Windows : public WindowTest {};

// Class names are matched without regard to case, so "REDRAW" finds the fixture's "redraw" class
// and a later registration of "Redraw" fails as a duplicate; an empty name or a null procedure is
// also refused, with 0.
TEST_F(Windows, ClassesAreFoundByNameWithoutRegardToCase) {
    WNDCLASSA found{};
    ASSERT_EQ(GetClassInfoA("REDRAW", &found), TRUE);
    EXPECT_EQ(found.style, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(found.hbrBackground, static_cast<HBRUSH>(COLOR_WINDOW + 1));
    EXPECT_EQ(found.hCursor, IDC_ARROW);
    EXPECT_EQ(found.hIcon, IDI_APPLICATION);
    EXPECT_STREQ(found.lpszClassName, "redraw");
    const WNDCLASSA again{0, TestProc, 0, 0, 0, "Redraw"};
    EXPECT_EQ(RegisterClassA(&again), 0);
    const WNDCLASSA unnamed{0, TestProc, 0, 0, 0, ""};
    EXPECT_EQ(RegisterClassA(&unnamed), 0);
    const WNDCLASSA noProcedure{0, nullptr, 0, 0, 0, "other"};
    EXPECT_EQ(RegisterClassA(&noProcedure), 0);
    EXPECT_EQ(GetClassInfoA("missing", &found), FALSE);
}

// The same lambda answers both creation messages: WM_NCCREATE must return TRUE and WM_CREATE 0 for
// creation to go on, and both must carry the CREATESTRUCTA whose lpCreateParams is the last
// argument to CreateWindowExA.
TEST_F(Windows, CreationSendsNcCreateThenCreateAndLeavesTheWindowHidden) {
    int param = 0;
    std::vector<std::string> seen;
    auto check = [&](HWND, UINT message, WPARAM, LPARAM lParam) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        EXPECT_EQ(create->lpCreateParams, &param);
        EXPECT_STREQ(create->lpszName, "Mandelbrot Tolvex");
        EXPECT_EQ(create->style, WS_OVERLAPPEDWINDOW);
        EXPECT_EQ(create->dwExStyle, WS_EX_CLIENTEDGE);
        seen.push_back(message == WM_NCCREATE ? "nccreate" : "create");
        return LRESULT{message == WM_NCCREATE ? TRUE : 0};
    };
    Handle(WM_NCCREATE, check);
    Handle(WM_CREATE, check);
    const HWND hwnd = CreateWindowExA(WS_EX_CLIENTEDGE, kRedraw, "Mandelbrot Tolvex", WS_OVERLAPPEDWINDOW,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                      nullptr, &param);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"nccreate", "create"}));
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetWindowStyle(hwnd), WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(GetWindowExStyle(hwnd), WS_EX_CLIENTEDGE);
    EXPECT_STREQ(GetWindowClassName(hwnd), "redraw");
    char caption[64];
    // The count excludes the terminator: 17 characters. With a buffer of 5, four characters and
    // the terminator fit, so "Mand" comes back with a count of 4.
    EXPECT_EQ(GetWindowTextA(hwnd, caption, sizeof caption), 17);
    EXPECT_STREQ(caption, "Mandelbrot Tolvex");
    EXPECT_EQ(GetWindowTextA(hwnd, caption, 5), 4);
    EXPECT_STREQ(caption, "Mand");
    // A hidden window costs the driver only an open and a create; no show is asked for until
    // ShowWindow.
    EXPECT_EQ(headless::CallNames(nullptr), (std::vector<std::string>{"open", "create"}));
    EXPECT_STREQ(GetLastErrorText(), "");
}

// WS_VISIBLE shows the window during creation and stays among the style bits that GetWindowStyle
// reports.
TEST_F(Windows, WsVisibleShowsTheWindowAtOnce) {
    const HWND hwnd = CreateWindowExA(0, kRedraw, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr,
                                      nullptr);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetWindowStyle(hwnd), WS_OVERLAPPEDWINDOW | WS_VISIBLE);
}

// Where the default 720 x 540 client plus the frame fits the screen, it is used; otherwise the
// client is three quarters of each screen dimension, truncated, so 800 x 500 gives 600 x 375.
TEST_F(Windows, DefaultSizeIs720By540WhereTheScreenHasRoom) {
    struct Case {
        int screenWidth, screenHeight, clientWidth, clientHeight;
    };
    const Case cases[] = {
        {1280, 1024, 720, 540},
        {720 + headless::kFrameWidth, 540 + headless::kFrameHeight, 720, 540},
        {720 + headless::kFrameWidth - 1, 1024, 551, 768},  // three quarters of 735 x 1024
        {800, 500, 600, 375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + " x " + std::to_string(c.screenHeight));
        headless::Config config;
        config.screenWidth = c.screenWidth;
        config.screenHeight = c.screenHeight;
        // Start inside the loop replaces the core, so each case gets its own screen size and its
        // window takes no size from the previous case.
        Start(config);
        const HWND hwnd = Make();
        RECT client{};
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, c.clientWidth);
        EXPECT_EQ(client.bottom, c.clientHeight);
    }
}

// Each case fails at a different stage. Before any message is sent, nothing is logged. A refused
// WM_NCCREATE skips WM_CREATE and WM_DESTROY but still sends WM_NCDESTROY, and a refused WM_CREATE
// gets the full destroy pair.
TEST_F(Windows, FailedCreationsSayWhyAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        const char* className;
        bool displayAvailable;
        bool refuseWindows;
        UINT refused;  // the message the procedure refuses, or 0
        const char* errorPart;
        std::vector<UINT> messages;
    };
    const std::vector<Case> cases{
        {"unknown class", "nonesuch", true, false, 0, "nonesuch", {}},
        {"no display", kRedraw, false, false, 0, "cannot open display", {}},
        {"window refused", kRedraw, true, true, 0, "refuses", {}},
        {"WM_NCCREATE refused", kRedraw, true, false, WM_NCCREATE, "WM_NCCREATE", {WM_NCCREATE, WM_NCDESTROY}},
        {"WM_CREATE refused", kRedraw, true, false, WM_CREATE, "WM_CREATE",
         {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Config config;
        config.displayAvailable = c.displayAvailable;
        config.refuseWindows = c.refuseWindows;
        Start(config);
        // Refusal is FALSE from WM_NCCREATE but -1 from WM_CREATE; a WM_CREATE answer of 0 would
        // let the window be made.
        if (c.refused == WM_NCCREATE) Handle(WM_NCCREATE, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{FALSE}; });
        if (c.refused == WM_CREATE) Handle(WM_CREATE, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{-1}; });
        const HWND hwnd = CreateWindowExA(0, c.className, "x", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                          CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(hwnd, nullptr);
        EXPECT_NE(std::string(GetLastErrorText()).find(c.errorPart), std::string::npos) << GetLastErrorText();
        EXPECT_EQ(Messages({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}), c.messages);
        if (!c.messages.empty()) {
            // CreateWindowExA returned null, so the only way to name the half-made window is the
            // handle its messages were logged with; it must be invalid and its native window both
            // created and destroyed.
            EXPECT_FALSE(IsWindow(Log().front().hwnd));
            EXPECT_EQ(headless::CallNames(Log().front().hwnd), (std::vector<std::string>{"create", "destroy"}));
        }
    }
}

// Queued input and posted messages for both windows let the test show that destroying one window
// drops only its own messages.
TEST_F(Windows, DestroyHidesThenSendsDestroyThenNcDestroyThenForgetsTheHandle) {
    const HWND other = MakeShown();
    const HWND hwnd = MakeShown();
    PostMessageA(hwnd, WM_USER, 0, 0);
    PostMessageA(other, WM_USER + 1, 0, 0);
    headless::Press(hwnd, input::Button::Left, 1, 1, 0);
    MSG msg{};
    // PM_NOREMOVE moves the press from the driver into the queue without taking it, so the removal
    // checked at the end covers input already queued, not only posted messages.
    ASSERT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE), TRUE);  // the press is queued now
    // Clearing the recorded driver calls leaves only those made by DestroyWindow for the
    // expectations below.
    headless::ClearCalls();
    std::vector<std::string> timeline;
    // Each entry records, at the moment the message arrives, the last driver call for the window,
    // whether its handle is still valid, and whether it is on screen.
    auto note = [&](HWND h, UINT message, WPARAM, LPARAM) {
        const std::vector<std::string> calls = headless::CallNames(h);
        timeline.push_back(std::string(message == WM_DESTROY ? "WM_DESTROY" : "WM_NCDESTROY") + " after " +
                           (calls.empty() ? "nothing" : calls.back()) + (IsWindow(h) ? ", alive" : ", dead") +
                           (headless::OnScreen(h) ? ", on screen" : ", hidden"));
        return LRESULT{0};
    };
    Handle(WM_DESTROY, note);
    Handle(WM_NCDESTROY, note);
    EXPECT_EQ(DestroyWindow(hwnd), TRUE);
    // The native window is hidden before WM_DESTROY, the handle stays valid through both messages,
    // and the native destroy comes only after WM_NCDESTROY returns.
    EXPECT_EQ(timeline, (std::vector<std::string>{"WM_DESTROY after hide, alive, hidden",
                                                  "WM_NCDESTROY after hide, alive, hidden"}));
    EXPECT_EQ(headless::CallNames(hwnd), (std::vector<std::string>{"hide", "destroy"}));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    // Once forgotten, the handle is rejected by every call tried here, including a second
    // DestroyWindow.
    EXPECT_EQ(DestroyWindow(hwnd), FALSE);
    RECT rect{};
    EXPECT_EQ(GetClientRect(hwnd, &rect), FALSE);
    EXPECT_EQ(InvalidateRect(hwnd, nullptr, TRUE), FALSE);
    // Its queued messages are gone; the other window's remain.
    std::vector<MSG> left;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) left.push_back(msg);
    // Of the three queued messages, only the one posted to the other window survives.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].hwnd, other);
    EXPECT_EQ(left[0].message, WM_USER + 1);
}

// A DestroyWindow from inside WM_DESTROY returns FALSE, and each destroy message is still sent
// exactly once.
TEST_F(Windows, DestroyingAgainWhileBeingDestroyedIsRefused) {
    const HWND hwnd = MakeShown();
    BOOL again = TRUE;
    Handle(WM_DESTROY, [&](HWND h, UINT, WPARAM, LPARAM) {
        again = DestroyWindow(h);
        return LRESULT{0};
    });
    DestroyWindow(hwnd);
    EXPECT_EQ(again, FALSE);
    EXPECT_EQ(Messages({WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
}

// With WM_CLOSE left to the default procedure, a close request destroys the window; the quit with
// code 0 posted from WM_NCDESTROY is what RunUntilIdle is expected to return.
TEST_F(Windows, ACloseRequestDestroysTheWindowByDefault) {
    const HWND hwnd = MakeShown();
    Handle(WM_NCDESTROY, [](HWND, UINT, WPARAM, LPARAM) {
        PostQuitMessage(0);
        return LRESULT{0};
    });
    headless::Close(hwnd);
    EXPECT_EQ(headless::RunUntilIdle(), 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Messages({WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
}

// Answering WM_CLOSE with 0, without the default procedure, keeps the window.
TEST_F(Windows, AProcedureMayKeepItsWindowOnClose) {
    const HWND hwnd = MakeShown();
    Handle(WM_CLOSE, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
    headless::Close(hwnd);
    headless::RunUntilIdle();
    EXPECT_TRUE(IsWindow(hwnd));
}

// A native window destroyed by another program: the window goes the way of
// DestroyWindow, the driver is asked for nothing but to forget it (no hide,
// and the paint that was due is not presented), and stderr says so.
TEST_F(Windows, AWindowDestroyedByAnotherProgramIsDestroyedWithoutTouchingItsNativeWindow) {
    const HWND other = MakeShown();
    const HWND hwnd = MakeShown();
    // A paint is made due so that the test can show it is dropped rather than presented.
    InvalidateRect(hwnd, nullptr, TRUE);
    Handle(WM_NCDESTROY, [](HWND, UINT, WPARAM, LPARAM) {
        PostQuitMessage(0);
        return LRESULT{0};
    });
    headless::ClearCalls();
    Log().clear();
    headless::DestroyNative(hwnd);
    // Capture starts after DestroyNative and before the run, so the notice is expected during
    // RunUntilIdle, when the destruction is handled.
    testing::internal::CaptureStderr();
    EXPECT_EQ(headless::RunUntilIdle(), 0);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Messages({WM_PAINT, WM_ERASEBKGND, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    // With the second argument true the driver calls of every window are listed, presents
    // included, and the only one is the forget; no hide and no present reach the driver.
    EXPECT_EQ(headless::CallNames(nullptr, true), std::vector<std::string>{"destroy"});
    EXPECT_EQ(said, std::string(program_invocation_short_name) +
                        ": the window \"test\" was destroyed by another program\n");
    EXPECT_TRUE(IsWindowVisible(other));
    // Told again, or told of a window that is gone: nothing happens.
    headless::DestroyNative(hwnd);
    headless::RunUntilIdle();
    EXPECT_EQ(headless::CallNames(nullptr, true), std::vector<std::string>{"destroy"});
}

// Reported while the program is inside a call of its own (the X11 driver
// can hear of it while it waits for a window to be shown), the destruction
// waits for the program's next request for a message: the window that the
// call is about stays valid until the call returns.
TEST_F(Windows, ADestructionReportedDuringACallWaitsForTheNextRequestForAMessage) {
    // input::Destroyed is reported from inside WM_SHOWWINDOW, that is, while ShowWindow is still
    // running.
    const HWND hwnd = Make();
    Handle(WM_SHOWWINDOW, [](HWND h, UINT, WPARAM, LPARAM) {
        input::Destroyed(h);
        return LRESULT{0};
    });
    headless::ClearCalls();
    testing::internal::CaptureStderr();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    EXPECT_TRUE(IsWindow(hwnd));
    UpdateWindow(hwnd);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(Messages({WM_PAINT, WM_DESTROY}), std::vector<UINT>{WM_PAINT});
    // After the report the driver is neither asked to show the window nor to present its paint,
    // though WM_PAINT is still delivered to the procedure.
    EXPECT_EQ(headless::CallNames(hwnd, true), std::vector<std::string>{}) << "shown or presented";

    MSG msg{};
    // PeekMessageA is the next request for a message; it carries out the deferred destruction and,
    // with nothing queued, returns FALSE. The captured notice is read only to keep it out of the
    // test output.
    EXPECT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE), FALSE);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Messages({WM_PAINT, WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_PAINT, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(headless::CallNames(hwnd, true), std::vector<std::string>{"destroy"});
}

// Before the first show there is no update region. ShowWindow returns the earlier visibility,
// FALSE then TRUE, and the first show invalidates the whole 200 x 100 client.
TEST_F(Windows, TheFirstShowInvalidatesTheWholeClientAreaWithErase) {
    const HWND hwnd = Make(kRedraw, 200, 100);
    EXPECT_EQ(GetUpdateRect(hwnd, nullptr, FALSE), FALSE);
    EXPECT_EQ(ShowWindow(hwnd, SW_SHOWNORMAL), FALSE);
    RECT update{};
    ASSERT_EQ(GetUpdateRect(hwnd, &update, FALSE), TRUE);
    EXPECT_EQ(update.right, 200);
    EXPECT_EQ(update.bottom, 100);
    EXPECT_EQ(ShowWindow(hwnd, SW_SHOWNORMAL), TRUE);
    headless::RunUntilIdle();
    EXPECT_EQ(Messages({WM_SHOWWINDOW, WM_PAINT, WM_ERASEBKGND}),
              (std::vector<UINT>{WM_SHOWWINDOW, WM_PAINT, WM_ERASEBKGND}));
    // The second ShowWindow with the same state still reaches the driver, as a second "show 1".
    EXPECT_EQ(headless::CallNames(hwnd), (std::vector<std::string>{"create", "show 1", "show 1"}));
    // The erase left to the default procedure fills with the class brush, so even the bottom-right
    // pixel is white.
    EXPECT_EQ(headless::ShownPixel(hwnd, 199, 99), RGB(255, 255, 255));
    EXPECT_EQ(ShowWindow(hwnd, SW_HIDE), TRUE);
    EXPECT_FALSE(headless::OnScreen(hwnd));
}

// The configured show state stands for the one the program was started with; SW_SHOWDEFAULT takes
// it. The number in each driver call matches the SW_ value used: 1 for normal, 2 for minimised, 3
// for maximised.
TEST_F(Windows, ShowStates) {
    struct Case {
        int startup;
        int shown;
        const char* driverCall;
        bool iconic;
        bool zoomed;
        int width, height;
        bool painted;
    };
    // A hidden startup state or an unknown command such as 99 still shows the window normally. A
    // maximised window fills the 1280 x 1024 screen, and a minimised one keeps its 720 x 540
    // client but gets no paint.
    const Case cases[] = {
        {SW_SHOWNORMAL, SW_SHOWNORMAL, "show 1", false, false, 720, 540, true},
        {SW_SHOWMAXIMIZED, SW_SHOWDEFAULT, "show 3", false, true, 1280, 1024, true},
        {SW_SHOWMINIMIZED, SW_SHOWDEFAULT, "show 2", true, false, 720, 540, false},
        {SW_SHOWDEFAULT, SW_SHOWDEFAULT, "show 1", false, false, 720, 540, true},
        {SW_HIDE, SW_SHOWDEFAULT, "show 1", false, false, 720, 540, true},
        {SW_SHOWNORMAL, 99, "show 1", false, false, 720, 540, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startup) + " / " + std::to_string(c.shown));
        headless::Config config;
        config.showState = c.startup;
        Start(config);
        const HWND hwnd = Make();
        ShowWindow(hwnd, c.shown);
        UpdateWindow(hwnd);
        EXPECT_EQ(headless::CallNames(hwnd).back(), c.driverCall);
        EXPECT_TRUE(IsWindowVisible(hwnd));
        EXPECT_EQ(IsIconic(hwnd) != FALSE, c.iconic);
        EXPECT_EQ(IsZoomed(hwnd) != FALSE, c.zoomed);
        RECT client{};
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, c.width);
        EXPECT_EQ(client.bottom, c.height);
        EXPECT_EQ(Messages({WM_PAINT}).size(), c.painted ? 1u : 0u);
    }
}

TEST_F(Windows, RestoringAfterMaximisingGivesTheSizeBack) {
    const HWND hwnd = Make();
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    ShowWindow(hwnd, SW_RESTORE);
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 720);
    EXPECT_EQ(client.bottom, 540);
    std::vector<WPARAM> kinds;
    for (const Seen& seen : Log()) {
        if (seen.message == WM_SIZE) kinds.push_back(seen.wParam);
    }
    // Maximising and restoring each send one WM_SIZE, with SIZE_MAXIMIZED then SIZE_RESTORED, and
    // the restore returns to the 720 x 540 client.
    EXPECT_EQ(kinds, (std::vector<WPARAM>{SIZE_MAXIMIZED, SIZE_RESTORED}));
    ShowWindow(hwnd, SW_SHOWMINIMIZED);
    ShowWindow(hwnd, SW_RESTORE);
    // The log is cleared before the run, so the paint with erase that is checked comes from
    // restoring out of the minimised state.
    Log().clear();
    headless::RunUntilIdle();
    EXPECT_EQ(Messages({WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

// The redraw class invalidates its whole new client area on any resize. The plain class
// invalidates only the strips that are newly exposed: growing from 100 x 80 to 110 x 90, pixel
// (105, 10) lies in the right strip and (50, 85) in the bottom strip, both repainted blue, while
// (50, 40) keeps its red.
TEST_F(Windows, ResizingInvalidatesWithEraseByTheRedrawStyles) {
    struct Case {
        const char* name;
        const char* className;
        int width, height;         // the new client size, from 100 x 80
        std::vector<RECT> invalid;  // what is to be painted afterwards
    };
    const std::vector<Case> cases{
        {"redraw, wider", kRedraw, 120, 80, {{0, 0, 120, 80}}},
        {"redraw, narrower", kRedraw, 60, 80, {{0, 0, 60, 80}}},
        {"redraw, lower", kRedraw, 100, 50, {{0, 0, 100, 50}}},
        {"plain, wider", kPlain, 120, 80, {{100, 0, 120, 80}}},
        {"plain, taller", kPlain, 100, 90, {{0, 80, 100, 90}}},
        {"plain, both larger", kPlain, 110, 90, {{100, 0, 110, 90}, {0, 80, 100, 90}}},
        {"plain, smaller", kPlain, 60, 50, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(headless::Config{});
        const HWND hwnd = MakeShown(c.className, 100, 80);
        Fill(hwnd, RGB(255, 0, 0));
        Log().clear();
        // What the next paint paints shows what was invalid.
        Handle(WM_PAINT, [](HWND h, UINT, WPARAM, LPARAM) { return PaintAll(h, RGB(0, 0, 255)); });
        // Claiming the erase as done keeps any default erase from overwriting the blue, so blue
        // marks exactly the pixels the paint reached.
        Handle(WM_ERASEBKGND, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{1}; });
        headless::Resize(hwnd, c.width, c.height);
        headless::RunUntilIdle();

        std::vector<LPARAM> sizes;
        for (const Seen& seen : Log()) {
            if (seen.message == WM_SIZE) sizes.push_back(seen.lParam);
        }
        // Exactly one WM_SIZE comes per resize, with the new client width in the low word of
        // lParam and the height in the high word.
        EXPECT_EQ(sizes, std::vector<LPARAM>{MAKELPARAM(c.width, c.height)});
        EXPECT_EQ(Messages({WM_ERASEBKGND}).size(), c.invalid.empty() ? 0u : 1u);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                bool invalid = false;
                for (const RECT& r : c.invalid) invalid |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                // Outside the invalid area, the old pixels are kept.
                ASSERT_EQ(headless::SurfacePixel(hwnd, x, y), invalid ? RGB(0, 0, 255) : RGB(255, 0, 0))
                    << x << "," << y;
                // The screen must match the surface at every pixel, so every repainted part was
                // presented.
                ASSERT_EQ(headless::ShownPixel(hwnd, x, y), headless::SurfacePixel(hwnd, x, y)) << x << "," << y;
            }
        }
    }
}

// Resizing to the current client size sends no message at all, not even WM_SIZE.
TEST_F(Windows, ASizeThatDoesNotChangeSendsNothing) {
    const HWND hwnd = MakeShown(kRedraw, 100, 80);
    Log().clear();
    headless::Resize(hwnd, 100, 80);
    headless::RunUntilIdle();
    EXPECT_TRUE(Log().empty());
}

// Sizes are clamped to 0 below and 8192 above in each dimension, and the cases run in turn on one
// window. The handler paints 8192 x 8192 in the window-text colour, black here, so the
// bottom-right pixel is black whenever the area is not empty. For {0, 540} that pixel is (-1,
// 539), which reads as CLR_INVALID.
TEST_F(Windows, ZeroNegativeAndHugeSizesAreClamped) {
    struct Case {
        int width, height, clientWidth, clientHeight;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {-5, -7, 0, 0},
        {100000, 3, 8192, 3},
        {3, INT_MAX, 3, 8192},
        {0, 540, 0, 540},
    };
    const HWND hwnd = MakeShown(kRedraw, 100, 80);
    PaintBy([](HDC hdc) {
        RECT box{0, 0, 8192, 8192};
        FillRect(hdc, &box, COLOR_WINDOWTEXT + 1);
        TextOutA(hdc, 0, 0, "text", 4);
    });
    // Anything the resizes print to stderr is captured and then dropped so that it stays out of
    // the test output.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        headless::Resize(hwnd, c.width, c.height);
        headless::RunUntilIdle();
        RECT client{};
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, c.clientWidth);
        EXPECT_EQ(client.bottom, c.clientHeight);
        EXPECT_EQ(headless::SurfacePixel(hwnd, c.clientWidth - 1, c.clientHeight - 1),
                  c.clientWidth > 0 && c.clientHeight > 0 ? RGB(0, 0, 0) : CLR_INVALID);
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(Windows, ASessionEndAgreedByAllEndsTheProcess) {
    // The lambda runs in the death test's child process. The session end must exit the process
    // with 0 inside RunUntilIdle, so "still running" and exit code 3 are never reached.
    auto run = [this] {
        MakeShown();
        MakeShown();
        Handle(WM_QUERYENDSESSION, [](HWND, UINT, WPARAM, LPARAM) {
            std::fprintf(stderr, "query\n");
            return LRESULT{TRUE};
        });
        Handle(WM_ENDSESSION, [](HWND, UINT, WPARAM ending, LPARAM) {
            std::fprintf(stderr, "end %d\n", static_cast<int>(ending));
            return LRESULT{0};
        });
        headless::EndSession();
        headless::RunUntilIdle();
        std::fprintf(stderr, "still running\n");
        std::exit(3);
    };
    // The trailing $ pins the end of stderr: both windows are queried before either is told the
    // session ends, each with wParam 1, and nothing follows.
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "query\nquery\nend 1\nend 1\n$");
}

// When the second window refuses, querying stops there, so the third is never asked. Only the
// windows already queried get WM_ENDSESSION, with wParam 0, SessionEnd returns false, and all
// three windows live on.
TEST_F(Windows, ASessionEndThatOneRefusesGoesOn) {
    const HWND first = MakeShown();
    const HWND second = MakeShown();
    const HWND third = MakeShown();
    Handle(WM_QUERYENDSESSION, [second](HWND h, UINT, WPARAM, LPARAM) { return LRESULT{h == second ? FALSE : TRUE}; });
    Log().clear();
    EXPECT_FALSE(input::SessionEnd());
    std::vector<std::string> seen;
    for (const Seen& s : Log()) {
        const char* who = s.hwnd == first ? "first" : s.hwnd == second ? "second" : "third";
        seen.push_back(std::string(s.message == WM_QUERYENDSESSION ? "query " : "end ") + who + " " +
                       std::to_string(s.wParam));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"query first 0", "query second 0", "end first 0", "end second 0"}));
    EXPECT_TRUE(IsWindow(first) && IsWindow(second) && IsWindow(third));
}

}  // namespace
