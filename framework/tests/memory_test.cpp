// Running out of memory: the framework's new-handler turns every failed
// allocation into CMemoryException, and an exception that leaves a message
// handler is told to the user while the loop goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "failing_allocator.h"
#include "test_frame.h"

namespace fwtest {
namespace {

using test_support::FailingAllocations;

TEST_F(FrameworkTest, TheNewHandlerIsInstalledBeforeMainAndAgainByAfxWinInit) {
    EXPECT_EQ(std::get_new_handler(), &AfxNewHandler);

    TestApp app;
    std::set_new_handler(nullptr);
    AfxWinInit("/bin/t", "", SW_SHOWNORMAL);
    EXPECT_EQ(std::get_new_handler(), &AfxNewHandler);
}

// Only large allocations fail, so that the test's own machinery goes on.
constexpr std::size_t kLarge = sizeof(TestFrame) < 1024 ? 1024 : sizeof(TestFrame);

// Where the allocations go, so that the compiler cannot leave them out.
void* volatile g_sink = nullptr;

TEST_F(FrameworkTest, FailedAllocationsRaiseCMemoryExceptionAndNeverGiveBackNull) {
    const std::string longText(kLarge, 'x');
    FailingAllocations failing(sizeof(TestFrame));
    EXPECT_THROW(g_sink = ::operator new(kLarge), CMemoryException);
    EXPECT_THROW(g_sink = new int[kLarge], CMemoryException);
    EXPECT_THROW(CString{longText.c_str()}, CMemoryException);
    EXPECT_THROW(g_sink = new TestFrame(false), CMemoryException);
    EXPECT_GE(failing.refused(), 4);
}

TEST_F(FrameworkTest, CObjectAllocationRaisesCMemoryExceptionEvenWithoutTheHandler) {
    std::set_new_handler(nullptr);
    {
        FailingAllocations failing(sizeof(TestFrame));
        EXPECT_THROW(g_sink = ::operator new(kLarge), std::bad_alloc);
        EXPECT_THROW(g_sink = new TestFrame(false), CMemoryException);
    }
    std::set_new_handler(&AfxNewHandler);
}

TEST_F(FrameworkTest, AFailedHandlerIsToldToTheUserAndTheLoopGoesOn) {
    std::uint64_t now = 1000;
    ws::headless::Config config;
    config.clock = [&now] { return now; };
    Restart(config);
    TestApp app("tolvex");
    auto* frame = new TestFrame;
    app.m_pMainWnd = frame;
    // The paint fails before its context is made, so the window system has
    // not marked anything valid yet.
    frame->beforePaint = [] { UseHeap(4096); };
    int failedClicks = 0;
    frame->clickHook = [&] {
        if (failedClicks++ == 0) {
            UseHeap(4096);
        }
    };
    frame->ShowWindow(SW_SHOWNORMAL);

    testing::internal::CaptureStderr();
    std::optional<int> quit;
    {
        FailingAllocations failing(4096);
        // A paint that failed is not asked for again at once, or RunUntilIdle
        // would not come back; nor at once when its pause is over and memory
        // is still short, and the user is not told again.
        EXPECT_EQ(ws::headless::RunUntilIdle(), std::nullopt);
        ws::headless::DoubleClick(frame->m_hWnd, ws::input::Button::Left, 10, 10, 1000);
        ws::headless::DoubleClick(frame->m_hWnd, ws::input::Button::Left, 20, 20, 5000);
        EXPECT_EQ(ws::headless::RunUntilIdle(), std::nullopt);
        EXPECT_EQ(TestFrame::paints, 1);
        now += 100;
        EXPECT_EQ(ws::headless::RunUntilIdle(), std::nullopt);
        EXPECT_EQ(TestFrame::paints, 2);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // Both clicks came through, the first failing; the paint failed twice and
    // was told once.
    EXPECT_EQ(failedClicks, 2);
    EXPECT_EQ(err, "tolvex: out of memory; the window is painted again as soon as it can be\n"
                   "tolvex: out of memory; the last action was not carried out\n");

    // With memory back the paint comes once its pause is over, and only then.
    frame->beforePaint = nullptr;
    EXPECT_EQ(ws::headless::RunUntilIdle(), std::nullopt);
    EXPECT_EQ(TestFrame::paints, 2);
    now += 100;
    EXPECT_EQ(ws::headless::RunUntilIdle(), std::nullopt);
    EXPECT_EQ(TestFrame::paints, 3);
    RECT pending{};
    EXPECT_FALSE(ws::GetUpdateRect(frame->m_hWnd, &pending, FALSE));
    ws::headless::Close(frame->m_hWnd);
    quit = ws::headless::RunUntilIdle();
    EXPECT_EQ(quit, std::optional<int>(0));
}

}  // namespace
}  // namespace fwtest
