// The message queue: posted and input messages in one FIFO, the quit request
// when it is empty, paint requests last and again until validated, and the
// end of the loop when nothing can come any more.
#include <gtest/gtest.h>

#include <vector>

#include "test_window.h"

namespace {

using namespace wstest;

class MessageQueue : public WindowTest {};

// Drains the queue until GetMessageA returns 0 for a quit or -1 when nothing more can come, and
// records each kind before dispatching it. Dispatching matters: it lets a paint validate its
// region, and without it the same WM_PAINT would keep coming back, as
// PaintComesAgainUntilTheRegionIsValidated shows.
std::vector<UINT> TakeAll() {
    std::vector<UINT> taken;
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        taken.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    return taken;
}

TEST_F(MessageQueue, PaintComesOnlyWhenTheFifoIsEmpty) {
    const HWND hwnd = MakeShown();
    InvalidateRect(hwnd, nullptr, FALSE);
    PostMessageA(hwnd, WM_USER, 0, 0);
    headless::Press(hwnd, input::Button::Left, 3, 3, 0);
    // Posted after the press was made, yet first: the press waits at the
    // display until the queue is empty, and still comes before the paint.
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    // Two posted messages first, then the press once the posted FIFO is empty, then the paint last
    // of all, although the invalidation came before everything else.
    EXPECT_EQ(TakeAll(), (std::vector<UINT>{WM_USER, WM_USER + 1, WM_LBUTTONDOWN, WM_PAINT}));
}

TEST_F(MessageQueue, PaintComesAgainUntilTheRegionIsValidated) {
    const HWND hwnd = MakeShown();
    InvalidateRect(hwnd, nullptr, FALSE);
    // Returning without BeginPaint leaves the region invalid, so the queue offers the paint again.
    Handle(WM_PAINT, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });  // validates nothing
    MSG msg{};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
        EXPECT_EQ(msg.message, WM_PAINT);
        EXPECT_EQ(msg.hwnd, hwnd);
        DispatchMessageA(&msg);
    }
    ValidateRect(hwnd, nullptr);
    // Once validated, nothing is queued and nothing is due, so GetMessageA fails at once instead
    // of waiting.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
}

TEST_F(MessageQueue, APaintedWindowIsNotPaintedAgain) {
    const HWND hwnd = MakeShown();
    InvalidateRect(hwnd, nullptr, TRUE);
    Log().clear();
    EXPECT_EQ(TakeAll(), std::vector<UINT>{WM_PAINT});
    // FALSE means the region is now empty, so the single dispatch validated it and no second paint
    // is due.
    EXPECT_EQ(GetUpdateRect(hwnd, nullptr, FALSE), FALSE);
    EXPECT_EQ(Messages({WM_PAINT}), std::vector<UINT>{WM_PAINT});
}

TEST_F(MessageQueue, HiddenAndMinimisedWindowsAreNotPainted) {
    const HWND hidden = Make();
    InvalidateRect(hidden, nullptr, TRUE);
    const HWND minimised = Make();
    ShowWindow(minimised, SW_SHOWMINIMIZED);
    EXPECT_TRUE(IsIconic(minimised));
    InvalidateRect(minimised, nullptr, TRUE);
    // Neither window is painted: a hidden window and an iconic one each keep their invalid region
    // without a WM_PAINT.
    headless::RunUntilIdle();
    EXPECT_TRUE(Messages({WM_PAINT}).empty());

    // Shown normally, both are painted, the whole client area with erase.
    ShowWindow(hidden, SW_SHOWNORMAL);
    ShowWindow(minimised, SW_RESTORE);
    headless::RunUntilIdle();
    EXPECT_EQ(Messages({WM_PAINT, WM_ERASEBKGND}, hidden), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_EQ(Messages({WM_PAINT, WM_ERASEBKGND}, minimised), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(MessageQueue, MinimisedByTheUserMeansNoPaintsUntilBack) {
    const HWND hwnd = MakeShown();
    // Minimised as by the user, through the driver, not through ShowWindow; the expose then
    // invalidates a part that must wait until the window is restored.
    headless::Minimize(hwnd, true);
    headless::Expose(hwnd, RECT{0, 0, 10, 10});
    Log().clear();
    headless::RunUntilIdle();
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_TRUE(Messages({WM_PAINT}).empty());
    headless::Minimize(hwnd, false);
    headless::RunUntilIdle();
    EXPECT_EQ(Messages({WM_PAINT}), std::vector<UINT>{WM_PAINT});
}

TEST_F(MessageQueue, QuitEndsTheLoopWithItsCodeAfterWhatIsQueued) {
    const HWND hwnd = MakeShown();
    PostMessageA(hwnd, WM_USER, 0, 0);
    // The quit is posted between two messages, yet both come first: WM_QUIT is only handed out
    // when the FIFO is empty.
    PostQuitMessage(7);
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    MSG msg{};
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    // The quit request is consumed by the call that returned 0, so nothing is left.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);  // taken once only

    PostQuitMessage(3);
    // RunUntilIdle also stops at a quit and returns its code.
    EXPECT_EQ(headless::RunUntilIdle(), 3);
}

TEST_F(MessageQueue, GetMessageFailsRatherThanWaitingForEver) {
    MakeShown();
    MSG msg{};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    // A null MSG pointer fails the same way.
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST_F(MessageQueue, AfterTheDisplayIsLostNothingMoreIsDelivered) {
    const HWND hwnd = MakeShown();
    testing::internal::CaptureStderr();
    // Losing the display reports its reason on stderr, and every later call to GetMessageA fails.
    headless::LoseDisplay("connection closed");
    MSG msg{};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("connection closed"), std::string::npos);
    // Not even what is queued, nor what would be painted.
    PostMessageA(hwnd, WM_USER, 0, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE), FALSE);
}

TEST_F(MessageQueue, PeekLeavesTheMessageWithoutPmRemove) {
    const HWND hwnd = MakeShown();
    PostMessageA(hwnd, WM_USER, 1, 2);
    MSG msg{};
    // PM_NOREMOVE copies the message but leaves it queued, so the next peek with PM_REMOVE takes
    // the same message.
    ASSERT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE), TRUE);
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE), TRUE);
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, 2);
    EXPECT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE), FALSE);
}

TEST_F(MessageQueue, FiltersByWindowAndRange) {
    const HWND a = MakeShown();
    const HWND b = MakeShown();
    PostMessageA(a, WM_USER, 0, 0);
    PostMessageA(b, WM_USER + 5, 0, 0);
    PostMessageA(a, WM_USER + 9, 0, 0);
    MSG msg{};
    // Filtering by window b skips a's earlier WM_USER and leaves it queued.
    ASSERT_EQ(GetMessageA(&msg, b, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER + 5);
    // The range is inclusive and passes over a's WM_USER, which is still first in the queue.
    ASSERT_EQ(GetMessageA(&msg, nullptr, WM_USER + 8, WM_USER + 10), 1);
    EXPECT_EQ(msg.message, WM_USER + 9);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER);
}

TEST_F(MessageQueue, SendGoesStraightToTheProcedureAndDeadHandlesAreRefused) {
    const HWND hwnd = MakeShown();
    // The handler returns wParam + lParam, so 40 + 2 gives 42 as the result of the send.
    Handle(WM_USER, [](HWND, UINT, WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); });
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 40, 2), 42);
    DestroyWindow(hwnd);
    Log().clear();
    // After DestroyWindow, the send returns 0 and the post returns FALSE, and neither reaches the
    // procedure; the empty log checks this.
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 40, 2), 0);
    EXPECT_EQ(PostMessageA(hwnd, WM_USER, 0, 0), FALSE);
    // Fields in order: hwnd, message, wParam, lParam, time and point. It names the dead window, to
    // show that dispatching a stale message calls nothing.
    MSG stale{hwnd, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&stale), 0);
    EXPECT_TRUE(Log().empty());
}

}  // namespace
