// The double-click rule: a second press of the same button on the same
// window, at most 500 ms after the first and at an offset of -2 to +1 pixels
// from it in each axis, arrives as a double-click, for classes that ask for
// double-clicks; and what the mouse messages carry.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "failing_allocator.h"
#include "test_window.h"

namespace {

using namespace wstest;
using Button = ws::input::Button;

struct Click {
    int window;  // 0 or 1: which of two windows
    Button button;
    int x;
    int y;
    DWORD time;
};

struct Case {
    const char* name;
    const char* className;
    std::vector<Click> clicks;  // each a press and a release at once
    std::vector<UINT> expected;
};

constexpr UINT LD = WM_LBUTTONDOWN, LU = WM_LBUTTONUP, LDB = WM_LBUTTONDBLCLK;
constexpr UINT RD = WM_RBUTTONDOWN, RU = WM_RBUTTONUP, RDB = WM_RBUTTONDBLCLK;
constexpr UINT MD = WM_MBUTTONDOWN, MU = WM_MBUTTONUP, MDB = WM_MBUTTONDBLCLK;
constexpr Button L = Button::Left, R = Button::Right, M = Button::Middle;

const std::vector<UINT> kDouble{LD, LU, LDB, LU};
const std::vector<UINT> kTwoSingles{LD, LU, LD, LU};

std::vector<Case> Cases() {
    return {
        {"499 ms", kRedraw, {{0, L, 100, 100, 1000}, {0, L, 100, 100, 1499}}, kDouble},
        {"500 ms still counts", kRedraw, {{0, L, 100, 100, 1000}, {0, L, 100, 100, 1500}}, kDouble},
        {"501 ms is too late", kRedraw, {{0, L, 100, 100, 1000}, {0, L, 100, 100, 1501}}, kTwoSingles},
        {"same time", kRedraw, {{0, L, 100, 100, 1000}, {0, L, 100, 100, 1000}}, kDouble},
        {"x - 2 is inside", kRedraw, {{0, L, 100, 100, 0}, {0, L, 98, 100, 100}}, kDouble},
        {"x - 3 is outside", kRedraw, {{0, L, 100, 100, 0}, {0, L, 97, 100, 100}}, kTwoSingles},
        {"x + 1 is inside", kRedraw, {{0, L, 100, 100, 0}, {0, L, 101, 100, 100}}, kDouble},
        {"x + 2 is outside", kRedraw, {{0, L, 100, 100, 0}, {0, L, 102, 100, 100}}, kTwoSingles},
        {"y - 2 is inside", kRedraw, {{0, L, 100, 100, 0}, {0, L, 100, 98, 100}}, kDouble},
        {"y - 3 is outside", kRedraw, {{0, L, 100, 100, 0}, {0, L, 100, 97, 100}}, kTwoSingles},
        {"y + 1 is inside", kRedraw, {{0, L, 100, 100, 0}, {0, L, 100, 101, 100}}, kDouble},
        {"y + 2 is outside", kRedraw, {{0, L, 100, 100, 0}, {0, L, 100, 102, 100}}, kTwoSingles},
        {"corner -2, +1 is inside", kRedraw, {{0, L, 100, 100, 0}, {0, L, 98, 101, 100}}, kDouble},
        {"corner +1, -2 is inside", kRedraw, {{0, L, 0, 0, 0}, {0, L, 1, -2, 100}}, kDouble},
        {"another button between", kRedraw,
         {{0, L, 100, 100, 0}, {0, R, 100, 100, 50}, {0, L, 100, 100, 100}},
         {LD, LU, RD, RU, LD, LU}},
        {"a third press starts a new click", kRedraw,
         {{0, L, 100, 100, 0}, {0, L, 100, 100, 100}, {0, L, 100, 100, 200}},
         {LD, LU, LDB, LU, LD, LU}},
        {"four presses make two double-clicks", kRedraw,
         {{0, L, 100, 100, 0}, {0, L, 100, 100, 100}, {0, L, 100, 100, 200}, {0, L, 100, 100, 300}},
         {LD, LU, LDB, LU, LD, LU, LDB, LU}},
        {"a late second press is the first of a new pair", kRedraw,
         {{0, L, 100, 100, 0}, {0, L, 100, 100, 600}, {0, L, 100, 100, 700}},
         {LD, LU, LD, LU, LDB, LU}},
        {"right button", kRedraw, {{0, R, 5, 5, 0}, {0, R, 5, 5, 10}}, {RD, RU, RDB, RU}},
        {"middle button", kRedraw, {{0, M, 5, 5, 0}, {0, M, 5, 5, 10}}, {MD, MU, MDB, MU}},
        {"class without CS_DBLCLKS", kPlain, {{0, L, 100, 100, 0}, {0, L, 100, 100, 100}}, kTwoSingles},
        {"another window", kRedraw, {{0, L, 100, 100, 0}, {1, L, 100, 100, 100}}, kTwoSingles},
        {"clock wraps around, 499 ms", kRedraw,
         {{0, L, 100, 100, 0xFFFFFF00u}, {0, L, 100, 100, 0x000000F3u}}, kDouble},
        {"clock wraps around, 501 ms", kRedraw,
         {{0, L, 100, 100, 0xFFFFFF00u}, {0, L, 100, 100, 0x000000F5u}}, kTwoSingles},
        {"clock runs backwards", kRedraw, {{0, L, 100, 100, 1000}, {0, L, 100, 100, 900}}, kTwoSingles},
    };
}

class DoubleClick : public WindowTest {};

TEST_F(DoubleClick, RuleTable) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Start(headless::Config{});
        const HWND windows[2] = {MakeShown(c.className), MakeShown(c.className)};
        for (const Click& click : c.clicks) {
            headless::Press(windows[click.window], click.button, click.x, click.y, click.time);
            headless::Release(windows[click.window], click.button, click.x, click.y, click.time + 5);
        }
        headless::RunUntilIdle();
        EXPECT_EQ(Messages({LD, LU, LDB, RD, RU, RDB, MD, MU, MDB}), c.expected);
    }
}

TEST_F(DoubleClick, MessagesCarryThePositionWordAndTheKeyState) {
    const HWND hwnd = MakeShown();
    // 70000 does not fit 16 bits: the position word keeps its low bits, as a
    // reader of signed 16-bit halves sees 4464; -1 is 0xFFFF.
    headless::DoubleClick(hwnd, Button::Left, 70000, -1, 0, MK_SHIFT);
    headless::RunUntilIdle();
    std::vector<Seen> mouse;
    for (const Seen& seen : Log()) {
        if (seen.message >= WM_LBUTTONDOWN && seen.message <= WM_MBUTTONDBLCLK) mouse.push_back(seen);
    }
    ASSERT_EQ(mouse.size(), 4u);
    for (const Seen& seen : mouse) {
        EXPECT_EQ(seen.hwnd, hwnd);
        EXPECT_EQ(seen.lParam, MAKELPARAM(70000, -1));
        EXPECT_EQ(static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(seen.lParam))), 4464);
        EXPECT_EQ(static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(seen.lParam))), -1);
    }
    // A press holds its own button; a release no longer does.
    EXPECT_EQ(mouse[0].wParam, MK_SHIFT | MK_LBUTTON);
    EXPECT_EQ(mouse[1].wParam, MK_SHIFT);
    EXPECT_EQ(mouse[2].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(mouse[2].wParam, MK_SHIFT | MK_LBUTTON);
    EXPECT_EQ(mouse[3].wParam, MK_SHIFT);
}

TEST_F(DoubleClick, TheMessageTimeIsTheDriversTime) {
    const HWND hwnd = MakeShown();
    headless::Press(hwnd, Button::Left, 1, 1, 123456);
    MSG msg{};
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
    EXPECT_EQ(msg.time, 123456u);
    EXPECT_EQ(GetMessageTime(), 123456u);
}

// A press that could not be queued, then one press within the double-click
// rule of it (or, to show that the rule holds, after a first press that was
// queued): the window never saw the first, so the second is a plain press.
struct DroppedCase {
    bool firstQueued;
    int dx, dy;
    DWORD later;
};

class DroppedPress : public WindowTest, public ::testing::WithParamInterface<DroppedCase> {};

TEST_P(DroppedPress, PairsWithNoLaterPress) {
    const DroppedCase& c = GetParam();
    const HWND hwnd = MakeShown();
    Log().clear();
    ::testing::internal::CaptureStderr();
    {
        test_support::FailingAllocations fail(c.firstQueued ? static_cast<std::size_t>(-1) : 1, 0);
        // A full queue, so that the press needs memory that is not there.
        if (!c.firstQueued) {
            while (PostMessageA(hwnd, WM_USER, 0, 0)) {
            }
        }
        input::ButtonPress(hwnd, Button::Left, 100, 100, 1000, 0);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("a mouse button press was dropped") != std::string::npos, !c.firstQueued) << said;
    headless::RunUntilIdle();
    headless::Press(hwnd, Button::Left, 100 + c.dx, 100 + c.dy, 1000 + c.later);
    headless::RunUntilIdle();
    EXPECT_EQ(Messages({LD, LDB}), c.firstQueued ? (std::vector<UINT>{LD, LDB}) : (std::vector<UINT>{LD}));
}

INSTANTIATE_TEST_SUITE_P(Offsets, DroppedPress,
                         ::testing::Values(DroppedCase{false, 0, 0, 10}, DroppedCase{false, -2, 1, 500},
                                           DroppedCase{false, 1, -2, 0}, DroppedCase{true, 0, 0, 10},
                                           DroppedCase{true, -2, 1, 500}));

TEST_F(DoubleClick, InputForADestroyedWindowIsDropped) {
    const HWND hwnd = MakeShown();
    headless::Press(hwnd, Button::Left, 1, 1, 0);
    DestroyWindow(hwnd);
    Log().clear();
    headless::RunUntilIdle();
    EXPECT_TRUE(Log().empty());
}

}  // namespace
