// The paint context: painting begins when it is made and ends, with what was
// drawn shown on the screen, on every way out of the paint; the text and
// pixel calls reach the window system as given.
#include <gtest/gtest.h>

#include "test_frame.h"

namespace fwtest {
namespace {

class PaintEndTest : public FrameworkTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PaintEndTest, ThePaintEndsAndIsShownWhetherTheHandlerReturnsOrThrows) {
    const bool throws = GetParam();
    auto* frame = new TestFrame;
    frame->paintHook = [throws](CPaintDC& dc) {
        dc.SetPixel(3, 4, RGB(200, 100, 50));
        if (throws) {
            AfxThrowMemoryException();
        }
    };
    frame->ShowWindow(SW_SHOWNORMAL);
    testing::internal::CaptureStderr();
    frame->UpdateWindow();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(TestFrame::paints, 1);
    // Only EndPaint presents, so the screen shows the pixel only when the
    // paint was ended.
    EXPECT_EQ(ws::headless::ShownPixel(frame->m_hWnd, 3, 4), RGB(200, 100, 50));
    // A paint that failed leaves the whole window to be painted again.
    RECT pending{};
    EXPECT_EQ(ws::GetUpdateRect(frame->m_hWnd, &pending, FALSE), throws ? TRUE : FALSE);
    EXPECT_EQ(err.empty(), !throws) << err;
    frame->DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(WaysOut, PaintEndTest, ::testing::Bool());

TEST_F(FrameworkTest, APaintContextOfAnObjectWithoutAWindowRaisesCResourceException) {
    TestFrame frame(false);
    EXPECT_THROW(CPaintDC dc(&frame), CResourceException);
}

TEST_F(FrameworkTest, PixelAndTextCallsReachTheWindowSystemAsGiven) {
    auto* frame = new TestFrame;
    frame->paintHook = [](CPaintDC& dc) {
        dc.SetPixel(719, 539, RGB(1, 2, 3));
        CString line("on the place that you want to magnify.");
        dc.TextOutA(0, 20, line);
        dc.TextOutA(5, 40, "abcdef", 3);
    };
    ws::trace::Enable(true);
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->UpdateWindow();
    ws::trace::Enable(false);

    const auto& calls = ws::trace::Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, ws::trace::DrawCall::Kind::Pixel);
    EXPECT_EQ(calls[0].x, 719);
    EXPECT_EQ(calls[0].y, 539);
    EXPECT_EQ(calls[0].color, RGB(1, 2, 3));
    EXPECT_EQ(calls[1].kind, ws::trace::DrawCall::Kind::Text);
    EXPECT_EQ(calls[1].text, "on the place that you want to magnify.");
    EXPECT_EQ(calls[1].y, 20);
    EXPECT_EQ(calls[2].text, "abc");
    EXPECT_EQ(calls[2].x, 5);
    frame->DestroyWindow();
}

}  // namespace
}  // namespace fwtest
