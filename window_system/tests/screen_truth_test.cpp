// The screen keeps to the surface and to what the program asked for: a fill
// presented late is no older than what another context of the window drew
// over it, and a paint that could not be finished is asked for again after a
// pause, even by a loop that would otherwise wait for an event.
#include <functional>
#include <ostream>
#include <string>

#include "test_window.h"

namespace wstest {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class ScreenTruth : public WindowTest {};

struct SecondDraw {
    std::string name;
    // What the second context draws over part of the first one's fill.
    std::function<void(HDC)> draw;
    // What the surface then holds at (x, y) inside that part.
    std::function<COLORREF(int, int)> holds;
    friend void PrintTo(const SecondDraw& second, std::ostream* out) { *out << second.name; }
};

class FillPresentedLate : public ScreenTruth, public ::testing::WithParamInterface<SecondDraw> {};

// Two contexts of one window: the first fills it all, a second one draws over
// a part and is ended first; the first ends last. The screen must show the
// second one's drawing, which the surface holds, not the first one's fill.
TEST_P(FillPresentedLate, ShowsWhatAnotherContextDrewOverIt) {
    const HWND hwnd = MakeShown(kRedraw, 40, 30);
    const RECT all{0, 0, 40, 30};
    const RECT part{8, 4, 30, 20};
    InvalidateRect(hwnd, nullptr, FALSE);
    PAINTSTRUCT firstPs{};
    const HDC first = BeginPaint(hwnd, &firstPs);
    ASSERT_NE(first, nullptr);
    FillRect(first, &all, static_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));

    InvalidateRect(hwnd, &part, FALSE);
    PAINTSTRUCT secondPs{};
    const HDC second = BeginPaint(hwnd, &secondPs);
    ASSERT_NE(second, nullptr);
    GetParam().draw(second);
    EndPaint(hwnd, &secondPs);
    EndPaint(hwnd, &firstPs);

    const auto inPart = [&](int x, int y) { return x >= part.left && x < part.right && y >= part.top && y < part.bottom; };
    ExpectPicture(hwnd, [&](int x, int y) { return inPart(x, y) ? GetParam().holds(x, y) : kBlack; });
}

INSTANTIATE_TEST_SUITE_P(
    SecondContexts, FillPresentedLate,
    ::testing::Values(SecondDraw{"pixels",
                                 [](HDC hdc) {
                                     for (int x = 0; x < 40; ++x) {
                                         for (int y = 0; y < 30; ++y) SetPixel(hdc, x, y, PatternColor(x, y));
                                     }
                                 },
                                 PatternColor},
                      SecondDraw{"fill",
                                 [](HDC hdc) {
                                     const RECT all{0, 0, 40, 30};
                                     FillRect(hdc, &all, static_cast<HBRUSH>(COLOR_WINDOW + 1));
                                 },
                                 [](int, int) { return kWhite; }}),
    [](const ::testing::TestParamInfo<SecondDraw>& info) { return info.param.name; });

TEST_F(ScreenTruth, AFillWithNoOtherContextDrawingIsPresentedAsAFill) {
    // The fill stays a fill when nothing else drew: one present of its
    // colour, not pixels.
    const HWND hwnd = MakeShown(kRedraw, 40, 30);
    InvalidateRect(hwnd, nullptr, FALSE);
    PAINTSTRUCT ps{};
    const HDC hdc = BeginPaint(hwnd, &ps);
    const RECT all{0, 0, 40, 30};
    FillRect(hdc, &all, static_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));
    headless::ClearCalls();
    EndPaint(hwnd, &ps);
    EXPECT_EQ(headless::CallNames(hwnd, true), (std::vector<std::string>{"present 0 0 40 30"}));
    ExpectPicture(hwnd, [](int, int) { return kBlack; });
}

TEST_F(ScreenTruth, APaintThatCouldNotFinishIsAskedForAgainAfterAPauseByAWaitingLoop) {
    // The steady clock: GetMessageA has no event to wait for, and must come
    // back with the paint once the pause is over rather than block or fail.
    const HWND hwnd = MakeShown(kRedraw, 40, 30);
    ASSERT_EQ(RepaintLater(hwnd), TRUE);
    RECT pending{};
    EXPECT_EQ(GetUpdateRect(hwnd, &pending, FALSE), TRUE);
    EXPECT_EQ(pending.right, 40);
    EXPECT_EQ(pending.bottom, 30);
    MSG msg{};
    EXPECT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE), FALSE) << "held, not asked for at once";
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_PAINT);
    EXPECT_EQ(msg.hwnd, hwnd);
    // Whatever the failed paint left half done gives way to the background.
    const std::size_t erasesBefore = Messages({WM_ERASEBKGND}, hwnd).size();
    DispatchMessageA(&msg);
    EXPECT_EQ(Messages({WM_ERASEBKGND}, hwnd).size(), erasesBefore + 1);
    EXPECT_EQ(GetUpdateRect(hwnd, &pending, FALSE), FALSE);
    EXPECT_EQ(RepaintLater(nullptr), FALSE);
}

}  // namespace
}  // namespace wstest
