// Running out of memory: the framework's new-handler turns every failed
// allocation into CMemoryException, and an exception that leaves a message
// handler is told to the user while the loop goes on.
#include <gtest/gtest.h>

#include <new>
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
        // A paint that was not marked valid would be asked for again and
        // again: RunUntilIdle would not come back.
        EXPECT_EQ(ws::headless::RunUntilIdle(), std::nullopt);
        ws::headless::DoubleClick(frame->m_hWnd, ws::input::Button::Left, 10, 10, 1000);
        ws::headless::DoubleClick(frame->m_hWnd, ws::input::Button::Left, 20, 20, 5000);
        ws::headless::Close(frame->m_hWnd);
        quit = ws::headless::RunUntilIdle();
    }
    const std::string err = testing::internal::GetCapturedStderr();

    // The paint failed once and was not asked for again; both clicks came
    // through, the first failing; the close after them ended the program.
    EXPECT_EQ(TestFrame::paints, 1);
    EXPECT_EQ(failedClicks, 2);
    EXPECT_EQ(quit, std::optional<int>(0));
    const std::string line = "tolvex: out of memory; the last action was not carried out\n";
    EXPECT_EQ(err, line + line);
}

}  // namespace
}  // namespace fwtest
