// The core when memory runs out: invalidating a whole client area needs none,
// a part that cannot be recorded makes the whole area invalid, a resize that
// finds no memory for its surface keeps the old one, a window that cannot
// have its first surface is not made, and a message that cannot be queued is
// refused. Nothing of it throws.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>

#include "failing_allocator.h"
#include "test_window.h"

namespace {

using namespace wstest;
using test_support::FailingAllocations;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

class Memory : public WindowTest {};

std::string OutOfMemory(const std::string& what) {
    return std::string(program_invocation_short_name) + ": out of memory; " + what + "\n";
}

const std::string kWholeInsteadOfPart = OutOfMemory("the whole window is repainted instead of a part of it");

RECT UpdateRect(HWND hwnd) {
    RECT rect{};
    GetUpdateRect(hwnd, &rect, FALSE);
    return rect;
}

void ExpectRect(const RECT& actual, const RECT& want) {
    EXPECT_EQ(actual.left, want.left);
    EXPECT_EQ(actual.top, want.top);
    EXPECT_EQ(actual.right, want.right);
    EXPECT_EQ(actual.bottom, want.bottom);
}

TEST_F(Memory, InvalidatingTheWholeClientAreaNeedsNoMemoryWhateverTheRegionWasBefore) {
    struct Case {
        const char* name;
        std::function<void(HWND)> before;
    };
    const Case cases[] = {
        {"just painted", [](HWND) {}},
        {"in pieces",
         [](HWND hwnd) {
             const RECT a{5, 5, 20, 20};
             const RECT b{50, 30, 70, 60};
             InvalidateRect(hwnd, &a, TRUE);
             InvalidateRect(hwnd, &b, TRUE);
         }},
        {"emptied by subtraction",
         [](HWND hwnd) {
             const RECT a{5, 5, 20, 20};
             InvalidateRect(hwnd, &a, TRUE);
             ValidateRect(hwnd, &a);
         }},
        {"validated",
         [](HWND hwnd) {
             InvalidateRect(hwnd, nullptr, TRUE);
             ValidateRect(hwnd, nullptr);
         }},
        {"shrunk away by a resize",
         [](HWND hwnd) {
             const RECT corner{80, 60, 100, 80};
             InvalidateRect(hwnd, &corner, TRUE);
             headless::Resize(hwnd, 50, 40);
             headless::RunUntilIdle();
             headless::Resize(hwnd, 100, 80);
             headless::RunUntilIdle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const HWND hwnd = MakeShown(kRedraw, 100, 80);
        c.before(hwnd);
        const RECT beyond{-10, -10, 500, 500};
        BOOL whole = FALSE;
        BOOL covering = FALSE;
        int refused = 0;
        {
            FailingAllocations fail(1, 0, kAny);
            whole = InvalidateRect(hwnd, nullptr, TRUE);
            covering = InvalidateRect(hwnd, &beyond, TRUE);
            refused = fail.refused();
        }
        EXPECT_TRUE(whole);
        EXPECT_TRUE(covering);
        EXPECT_EQ(refused, 0);
        ExpectRect(UpdateRect(hwnd), RECT{0, 0, 100, 80});
    }
}

TEST_F(Memory, APartThatCannotBeRecordedMakesTheWholeAreaInvalidAndIsToldOnce) {
    const HWND hwnd = MakeShown(kPlain, 100, 80);
    Fill(hwnd, kRed);
    const RECT a{5, 5, 20, 20};
    const RECT b{50, 30, 70, 60};
    ::testing::internal::CaptureStderr();
    {
        FailingAllocations fail(1, 0, kAny);
        EXPECT_TRUE(InvalidateRect(hwnd, &a, FALSE));
        EXPECT_TRUE(InvalidateRect(hwnd, &b, FALSE));
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kWholeInsteadOfPart);
    ExpectRect(UpdateRect(hwnd), RECT{0, 0, 100, 80});
    Fill(hwnd, kBlue);
    EXPECT_EQ(headless::ShownPixel(hwnd, 90, 70), kBlue);

    // With memory again a part is a part, and a new shortage is told anew.
    EXPECT_TRUE(InvalidateRect(hwnd, &a, FALSE));
    ExpectRect(UpdateRect(hwnd), a);
    ValidateRect(hwnd, nullptr);
    ::testing::internal::CaptureStderr();
    {
        FailingAllocations fail(1, 0, kAny);
        InvalidateRect(hwnd, &b, FALSE);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kWholeInsteadOfPart);
}

TEST_F(Memory, AResizeWithoutMemoryForItsSurfaceKeepsTheOldOneUntilTheNextResize) {
    // No redraw style: after the resize only what the window has no picture
    // of is invalid.
    const HWND hwnd = MakeShown(kPlain, 100, 80);
    Fill(hwnd, kRed);
    headless::Resize(hwnd, 300, 200);
    ::testing::internal::CaptureStderr();
    {
        const std::size_t surfaceBytes = Surface::Size(300, 200) * 4;
        FailingAllocations fail(surfaceBytes, 0, surfaceBytes);
        headless::RunUntilIdle();
        // The resize, and the paint that follows it, each try; told once.
        EXPECT_EQ(fail.refused(), 2);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              OutOfMemory("the window's picture stays 100 x 80 instead of 300 x 200"));
    RECT client{};
    GetClientRect(hwnd, &client);
    ExpectRect(client, RECT{0, 0, 300, 200});
    EXPECT_EQ(headless::SurfacePixel(hwnd, 99, 79), kRed);
    EXPECT_EQ(headless::SurfacePixel(hwnd, 100, 79), CLR_INVALID);

    // The same size reported again now gets its surface: the old picture
    // stays, and all that it does not cover is painted.
    Handle(WM_PAINT, [](HWND h, UINT, WPARAM, LPARAM) { return PaintAll(h, kBlue); });
    headless::Resize(hwnd, 300, 200);
    headless::RunUntilIdle();
    EXPECT_EQ(headless::SurfacePixel(hwnd, 50, 40), kRed);
    EXPECT_EQ(headless::ShownPixel(hwnd, 99, 79), kRed);
    EXPECT_EQ(headless::ShownPixel(hwnd, 100, 40), kBlue);
    EXPECT_EQ(headless::ShownPixel(hwnd, 50, 80), kBlue);
    EXPECT_EQ(headless::ShownPixel(hwnd, 299, 199), kBlue);
}

TEST_F(Memory, AWindowWithoutMemoryForItsFirstSurfaceIsNotMade) {
    HWND hwnd = nullptr;
    {
        const std::size_t surfaceBytes = Surface::Size(120, 90) * 4;
        FailingAllocations fail(surfaceBytes, 0, surfaceBytes);
        hwnd = CreateWindowExA(0, kRedraw, "test", WS_OVERLAPPEDWINDOW, 0, 0, 120 + headless::kFrameWidth,
                               90 + headless::kFrameHeight, nullptr, nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(std::string(GetLastErrorText()), "out of memory for the window's 120 x 90 picture");
    EXPECT_EQ(headless::CallNames(nullptr), (std::vector<std::string>{"open", "create", "destroy"}));
    EXPECT_TRUE(Messages({WM_NCCREATE, WM_CREATE}).empty()) << "its procedure never heard of it";
}

TEST_F(Memory, AMessageThatCannotBeQueuedIsRefusedAndTheQueuedOnesStillCome) {
    const HWND hwnd = Make();
    int accepted = 0;
    int refusedPosts = 0;
    {
        FailingAllocations fail(1, 0, kAny);
        // More than the queue holds without growing.
        for (int n = 0; n < 100; ++n) {
            if (PostMessageA(hwnd, WM_USER, static_cast<WPARAM>(n), 0)) {
                ++accepted;
            } else {
                ++refusedPosts;
            }
        }
    }
    EXPECT_GT(refusedPosts, 0);
    Log().clear();
    headless::RunUntilIdle();
    std::vector<WPARAM> delivered;
    for (const Seen& seen : Log()) {
        if (seen.message == WM_USER) delivered.push_back(seen.wParam);
    }
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(accepted));
    for (int n = 0; n < accepted; ++n) EXPECT_EQ(delivered[static_cast<std::size_t>(n)], static_cast<WPARAM>(n));
    EXPECT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
}

}  // namespace
