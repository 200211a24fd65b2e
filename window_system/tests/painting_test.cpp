// Painting: the erase inside BeginPaint, the validation of the region, the
// clip that keeps every pixel outside the region as it was, what the screen
// is shown (at the end of a paint and along a long one), text, rectangles
// and the draw trace.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core_control.h"
#include "draw_trace.h"
#include "test_window.h"
#include "text.h"

namespace {

using namespace wstest;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class Painting : public WindowTest {};

// Compares every client pixel on screen with the window's surface. The ASSERT stops this helper at
// the first mismatch only, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test too.
void ExpectScreenShowsSurface(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            ASSERT_EQ(headless::ShownPixel(hwnd, x, y), headless::SurfacePixel(hwnd, x, y)) << x << "," << y;
        }
    }
}

TEST_F(Painting, EraseComesInsideBeginPaintWithItsContext) {
    const HWND hwnd = MakeShown(kRedraw, 100, 80);
    Fill(hwnd, kRed);
    EXPECT_EQ(headless::ShownPixel(hwnd, 50, 40), kRed);
    InvalidateRect(hwnd, nullptr, TRUE);
    Log().clear();
    PAINTSTRUCT ps{};
    Handle(WM_PAINT, [&](HWND h, UINT, WPARAM, LPARAM) {
        // BeginPaint sends WM_ERASEBKGND before it returns, so the erase already shows on screen
        // inside the handler.
        BeginPaint(h, &ps);
        // Erased and already on screen before anything is drawn.
        EXPECT_EQ(headless::ShownPixel(h, 50, 40), kWhite);
        // Inside the clip, SetPixel returns the colour it set.
        EXPECT_EQ(SetPixel(ps.hdc, 50, 40, kBlue), kBlue);
        EndPaint(h, &ps);
        return LRESULT{0};
    });
    headless::RunUntilIdle();
    ASSERT_EQ(Messages({WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    // Entries 0 and 1 of the unfiltered log are the paint and the erase. The erase's wParam is the
    // same context that BeginPaint put in ps.
    EXPECT_EQ(reinterpret_cast<HDC>(Log()[1].wParam), ps.hdc);
    EXPECT_EQ(ps.fErase, FALSE);  // the default procedure erased it
    EXPECT_EQ(ps.rcPaint.right, 100);
    EXPECT_EQ(ps.rcPaint.bottom, 80);
    EXPECT_EQ(headless::ShownPixel(hwnd, 50, 40), kBlue);
    // Pixel 0,0 was erased but never drawn, so it stays white.
    EXPECT_EQ(headless::ShownPixel(hwnd, 0, 0), kWhite);
}

TEST_F(Painting, WithoutABrushTheEraseIsLeftToThePaint) {
    const HWND hwnd = MakeShown(kPlain, 50, 50);
    InvalidateRect(hwnd, nullptr, TRUE);
    PAINTSTRUCT ps{};
    Handle(WM_PAINT, [&](HWND h, UINT, WPARAM, LPARAM) {
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return LRESULT{0};
    });
    headless::RunUntilIdle();
    // The plain class has no background brush, so nothing erased, and fErase tells the paint that
    // it must erase.
    EXPECT_EQ(ps.fErase, TRUE);
}

TEST_F(Painting, TheEraseFlagAccumulatesOverInvalidations) {
    struct Case {
        BOOL first;
        BOOL second;
        bool erased;
    };
    // Each case gives two invalidations: the erase happens if either asked for it, and neither
    // asking means no WM_ERASEBKGND at all.
    for (const Case c : {Case{TRUE, FALSE, true}, Case{FALSE, TRUE, true}, Case{FALSE, FALSE, false}}) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        // Start gives each case a fresh state with its own log.
        Start(headless::Config{});
        const HWND hwnd = MakeShown(kRedraw, 100, 100);
        Log().clear();
        const RECT a{0, 0, 10, 10};
        const RECT b{50, 50, 60, 60};
        InvalidateRect(hwnd, &a, c.first);
        InvalidateRect(hwnd, &b, c.second);
        headless::RunUntilIdle();
        EXPECT_EQ(Messages({WM_ERASEBKGND}).size(), c.erased ? 1u : 0u);
        // The two separate rectangles still make one paint.
        EXPECT_EQ(Messages({WM_PAINT}).size(), 1u);
    }
}

TEST_F(Painting, ValidatingPartOfTheRegionLeavesTheRest) {
    const HWND hwnd = MakeShown(kRedraw, 100, 100);
    InvalidateRect(hwnd, nullptr, FALSE);
    const RECT left{0, 0, 60, 100};
    // Validating the left 60 columns leaves columns 60 to 100 as the bounding rectangle of what
    // remains.
    ValidateRect(hwnd, &left);
    RECT update{};
    ASSERT_EQ(GetUpdateRect(hwnd, &update, FALSE), TRUE);
    EXPECT_EQ(update.left, 60);
    EXPECT_EQ(update.right, 100);
    EXPECT_EQ(update.top, 0);
    EXPECT_EQ(update.bottom, 100);
    const RECT right{60, 0, 100, 100};
    ValidateRect(hwnd, &right);
    EXPECT_EQ(GetUpdateRect(hwnd, &update, FALSE), FALSE);
    Log().clear();
    headless::RunUntilIdle();
    EXPECT_TRUE(Messages({WM_PAINT}).empty());
}

TEST_F(Painting, UpdateWindowPaintsBeforeItReturns) {
    const HWND hwnd = Make(kRedraw, 100, 100);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    bool painted = false;
    Handle(WM_PAINT, [&](HWND h, UINT, WPARAM, LPARAM) {
        painted = true;
        return PaintAll(h, kRed);
    });
    // UpdateWindow delivers the paint itself, before it returns, without the loop running.
    UpdateWindow(hwnd);
    EXPECT_TRUE(painted);
    EXPECT_EQ(headless::ShownPixel(hwnd, 99, 99), kRed);
    // Nothing is left to paint, and a valid window is not painted again.
    painted = false;
    UpdateWindow(hwnd);
    EXPECT_FALSE(painted);
    MSG msg{};
    // The window is valid, so the queue has nothing and GetMessageA fails instead of waiting.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
}

TEST_F(Painting, UpdateWindowLeavesHiddenWindowsAlone) {
    const HWND hwnd = Make(kRedraw, 100, 100);
    InvalidateRect(hwnd, nullptr, TRUE);
    // The window was never shown, so UpdateWindow sends no paint even though it is invalid.
    UpdateWindow(hwnd);
    EXPECT_TRUE(Messages({WM_PAINT}).empty());
}

TEST_F(Painting, PixelsOutsideTheRegionStayAsTheyWere) {
    struct Case {
        const char* name;
        std::vector<RECT> invalid;
    };
    const std::vector<Case> cases{
        {"one rectangle", {{10, 10, 30, 20}}},
        {"an L of two", {{10, 10, 30, 20}, {10, 20, 20, 40}}},
        {"two apart, one beyond the edge", {{0, 0, 5, 5}, {90, 70, 200, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(headless::Config{});
        const HWND hwnd = MakeShown(kRedraw, 100, 80);
        Fill(hwnd, kRed);
        for (const RECT& r : c.invalid) InvalidateRect(hwnd, &r, FALSE);
        int drawn = 0;
        int refused = 0;
        // Tries every pixel of a square 3 past each edge: x from -3 to 102 is 106 columns and y
        // from -3 to 82 is 86 rows, 9116 tries in all.
        PaintBy([&](HDC hdc) {
            for (int x = -3; x < 103; ++x) {
                for (int y = -3; y < 83; ++y) {
                    (SetPixel(hdc, x, y, kBlue) == kBlue ? drawn : refused) += 1;
                }
            }
        });
        headless::RunUntilIdle();

        int inside = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 100; ++x) {
                bool invalid = false;
                // Rectangles are half-open: right and bottom are outside.
                for (const RECT& r : c.invalid) invalid |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                inside += invalid ? 1 : 0;
                ASSERT_EQ(headless::SurfacePixel(hwnd, x, y), invalid ? kBlue : kRed) << x << "," << y;
            }
        }
        EXPECT_EQ(drawn, inside);
        // Everything outside the region, or outside the client area, is refused. With one 20 x 10
        // rectangle that is 9116 - 200 = 8916. In the third case, the part of 90,70,200,200 beyond
        // the client area is refused too, so only its 10 x 10 corner counts as inside.
        EXPECT_EQ(refused, 106 * 86 - inside);
        ASSERT_NO_FATAL_FAILURE(ExpectScreenShowsSurface(hwnd));
    }
}

// A clock that moves 25 ms on at each reading: every check finds a present due.
std::uint64_t g_now = 0;

TEST_F(Painting, ALongPaintIsShownColumnByColumnWhileItRuns) {
    headless::Config config;
    // Each reading moves the clock 25 ms on, so every check during the paint finds a present due.
    config.clock = [] { return g_now += 25; };
    Start(config);
    const HWND hwnd = MakeShown(kRedraw, 720, 540);
    InvalidateRect(hwnd, nullptr, TRUE);
    // Only the driver calls made from the paint onwards are kept.
    headless::ClearCalls();
    int shownEarly = 0;
    PaintBy([&](HDC hdc) {
        for (int x = 0; x < 720; ++x) {
            for (int y = 0; y < 540; ++y) SetPixel(hdc, x, y, kRed);
            // Halfway through, column 380 is already shown but column 500, not yet reached, still
            // shows the erase.
            if (x == 400) {
                // The left part is on screen already, the right not yet.
                shownEarly = headless::ShownPixel(hwnd, 0, 539) == kRed &&
                             headless::ShownPixel(hwnd, 380, 0) == kRed && headless::ShownPixel(hwnd, 500, 0) == kWhite;
            }
        }
    });
    headless::RunUntilIdle();
    EXPECT_TRUE(shownEarly);
    // The erased background, then columns further and further right, each
    // present followed by a flush.
    int presents = 0;
    int lastRight = 0;
    const auto& calls = headless::Calls();
    // The first present is the erase, spanning all 720 columns. Each later one reaches at least as
    // far right as the one before it, and the last reaches the right edge. Every present must be
    // followed directly by a flush.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].kind != headless::DriverCall::Kind::Present) continue;
        if (++presents == 1) {
            EXPECT_EQ(calls[i].rect.right - calls[i].rect.left, 720);
        } else {
            EXPECT_GE(calls[i].rect.right, lastRight);
            lastRight = calls[i].rect.right;
        }
        // Guards the index i + 1 before it is read.
        ASSERT_LT(i + 1, calls.size());
        EXPECT_EQ(calls[i + 1].kind, headless::DriverCall::Kind::Flush);
    }
    EXPECT_GT(presents, 10);
    EXPECT_EQ(lastRight, 720);
    ASSERT_NO_FATAL_FAILURE(ExpectScreenShowsSurface(hwnd));
}

TEST_F(Painting, WhileTheClockStandsStillOnlyTheEraseAndTheEndArePresented) {
    headless::Config config;
    // A clock that never moves makes no present due during the paint, so only the erase and the
    // end of the paint are presented, each over the whole area.
    config.clock = [] { return std::uint64_t{1000}; };
    Start(config);
    const HWND hwnd = MakeShown(kRedraw, 720, 540);
    InvalidateRect(hwnd, nullptr, TRUE);
    headless::ClearCalls();
    Handle(WM_PAINT, [](HWND h, UINT, WPARAM, LPARAM) { return PaintAll(h, kRed); });
    headless::RunUntilIdle();
    EXPECT_EQ(headless::CallNames(hwnd, true),
              (std::vector<std::string>{"present 0 0 720 540", "present 0 0 720 540"}));
}

TEST_F(Painting, TextIsInkOnAWhiteBoxAtItsTopLeftCorner) {
    const HWND hwnd = MakeShown(kRedraw, 400, 60);
    Fill(hwnd, kRed);
    const std::string line = "To zoom in, double-click";
    testing::internal::CaptureStderr();
    PaintBy([&](HDC hdc) {
        EXPECT_EQ(TextOutA(hdc, 10, 20, line.c_str(), static_cast<int>(line.size())), TRUE);
        // Drawing the same text twice at the same place gives the same pixels as drawing it once,
        // since each draw lays down its own white box.
        EXPECT_EQ(TextOutA(hdc, 10, 20, line.c_str(), static_cast<int>(line.size())), TRUE);
    });
    // PaintBy's handler only runs once the window is invalid.
    InvalidateRect(hwnd, nullptr, FALSE);
    headless::RunUntilIdle();
    const std::string warnings = testing::internal::GetCapturedStderr();

    const text::LineBitmap bitmap = text::RenderLine(line);
    const bool fontMissing = !text::FontProblem().empty();
    // Without a font, each text is a blank white box 8 pixels per character wide and 16 high;
    // otherwise it takes the rendered line's size.
    const int width = fontMissing ? 8 * static_cast<int>(line.size()) : bitmap.width;
    const int height = fontMissing ? 16 : bitmap.height;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 400; ++x) {
            COLORREF expected = kRed;
            if (x >= 10 && x < 10 + width && y >= 20 && y < 20 + height) {
                // Coverage is row-major over the box width; with no font, every pixel has ink 0.
                const int ink = fontMissing ? 0 : bitmap.coverage[(y - 20) * width + (x - 10)];
                // Coverage 255 gives black and 0 gives white; for example, 100 gives RGB(155, 155,
                // 155).
                expected = RGB(255 - ink, 255 - ink, 255 - ink);  // black on white
            }
            ASSERT_EQ(headless::SurfacePixel(hwnd, x, y), expected) << x << "," << y;
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectScreenShowsSurface(hwnd));
    if (fontMissing) {
        // One warning line for any number of texts.
        EXPECT_NE(warnings.find("blank"), std::string::npos);
        // The only newline is the last character, so both texts together gave exactly one warning
        // line.
        EXPECT_EQ(warnings.find('\n'), warnings.size() - 1);
    } else {
        EXPECT_TRUE(warnings.empty()) << warnings;
    }
}

TEST_F(Painting, TextIsClippedToTheRegion) {
    const HWND hwnd = MakeShown(kRedraw, 200, 40);
    Fill(hwnd, kRed);
    const RECT strip{0, 0, 5, 40};
    InvalidateRect(hwnd, &strip, FALSE);
    PaintBy([](HDC hdc) { TextOutA(hdc, 0, 0, "Wide text over the strip", 24); });
    // Captured only to keep any font warning off the test's output; the text is discarded.
    testing::internal::CaptureStderr();
    headless::RunUntilIdle();
    testing::internal::GetCapturedStderr();
    for (int y = 0; y < 40; ++y) {
        for (int x = 5; x < 200; ++x) ASSERT_EQ(headless::SurfacePixel(hwnd, x, y), kRed) << x << "," << y;
    }
    // The text starts at 0,0, so the part of its box inside the strip is drawn.
    EXPECT_NE(headless::SurfacePixel(hwnd, 0, 0), kRed);
}

TEST_F(Painting, PixelsSetAfterAFillAreShownOverIt) {
    // The second pixel in the column of the first, drawn before the fill.
    const HWND hwnd = MakeShown(kRedraw, 50, 50);
    InvalidateRect(hwnd, nullptr, FALSE);
    PaintBy([](HDC hdc) {
        SetPixel(hdc, 5, 5, kRed);
        const RECT all{0, 0, 50, 50};
        // A system colour index plus one stands for a brush; this one fills black, and it also
        // covers the red pixel drawn before it.
        FillRect(hdc, &all, COLOR_WINDOWTEXT + 1);
        SetPixel(hdc, 5, 6, kBlue);
    });
    headless::RunUntilIdle();
    // The red pixel drawn before the fill was covered by it, while the blue one set afterwards in
    // the same column stays on top.
    EXPECT_EQ(headless::ShownPixel(hwnd, 5, 5), RGB(0, 0, 0));
    EXPECT_EQ(headless::ShownPixel(hwnd, 5, 6), kBlue);
    ASSERT_NO_FATAL_FAILURE(ExpectScreenShowsSurface(hwnd));
}

TEST_F(Painting, FillRectFillsWithinTheClipAndRefusesUnknownBrushes) {
    const HWND hwnd = MakeShown(kRedraw, 50, 50);
    Fill(hwnd, kRed);
    const RECT corner{0, 0, 10, 10};
    InvalidateRect(hwnd, &corner, FALSE);
    PaintBy([](HDC hdc) {
        const RECT all{-100, -100, 100, 100};
        EXPECT_NE(FillRect(hdc, &all, COLOR_WINDOWTEXT + 1), 0);
        // A zero brush and an unknown brush value both fail with 0 and draw nothing.
        EXPECT_EQ(FillRect(hdc, &all, 0), 0);
        EXPECT_EQ(FillRect(hdc, &all, 999), 0);
    });
    headless::RunUntilIdle();
    EXPECT_EQ(headless::SurfacePixel(hwnd, 9, 9), RGB(0, 0, 0));
    // The rectangle reaches far past the 10 x 10 region, yet the fill stops at its edge.
    EXPECT_EQ(headless::SurfacePixel(hwnd, 10, 9), kRed);
    EXPECT_EQ(headless::ShownPixel(hwnd, 9, 9), RGB(0, 0, 0));
    // The system window colour is the white that erases use.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
}

TEST_F(Painting, TheTraceRecordsPixelsAndTextsInOrderOnlyWhenEnabled) {
    const HWND hwnd = MakeShown(kRedraw, 50, 50);
    EXPECT_FALSE(trace::Enabled());
    PaintBy([](HDC hdc) {
        SetPixel(hdc, 1, 2, kRed);
        // Off the surface, yet the trace still records it.
        SetPixel(hdc, 500, 2, kBlue);  // clipped, and recorded all the same
        TextOutA(hdc, 3, 4, "hi", 2);
    });
    // Capture covers both paints, so neither leaves text warnings in the output.
    testing::internal::CaptureStderr();
    InvalidateRect(hwnd, nullptr, FALSE);
    headless::RunUntilIdle();
    // With the trace disabled, the first paint recorded nothing.
    EXPECT_TRUE(trace::Calls().empty());

    trace::Enable(true);
    InvalidateRect(hwnd, nullptr, FALSE);
    headless::RunUntilIdle();
    testing::internal::GetCapturedStderr();
    const auto& calls = trace::Calls();
    // Only the second paint, made with the trace enabled, is recorded: its two pixels and one
    // text, in call order.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, trace::DrawCall::Kind::Pixel);
    EXPECT_EQ(calls[0].hwnd, hwnd);
    EXPECT_EQ(calls[0].x, 1);
    EXPECT_EQ(calls[0].y, 2);
    EXPECT_EQ(calls[0].color, kRed);
    EXPECT_EQ(calls[1].x, 500);
    EXPECT_EQ(calls[1].color, kBlue);
    EXPECT_EQ(calls[2].kind, trace::DrawCall::Kind::Text);
    EXPECT_EQ(calls[2].text, "hi");
    EXPECT_EQ(calls[2].x, 3);
    EXPECT_EQ(calls[2].y, 4);
    // Reset both disables the trace and empties it.
    headless::Reset();
    EXPECT_FALSE(trace::Enabled());
    EXPECT_TRUE(trace::Calls().empty());
}

TEST_F(Painting, PixelsOfTwoContextsDrawnInTurnEachReachTheirOwnWindow) {
    // Column after column in both, and in each a rectangle of its own.
    const HWND left = MakeShown(kRedraw, 40, 30);
    const HWND right = MakeShown(kRedraw, 40, 30);
    const RECT leftPart{0, 0, 20, 30};
    const RECT rightPart{10, 5, 40, 25};
    InvalidateRect(left, &leftPart, FALSE);
    InvalidateRect(right, &rightPart, FALSE);
    PAINTSTRUCT leftPs{};
    PAINTSTRUCT rightPs{};
    const HDC a = BeginPaint(left, &leftPs);
    // Both contexts are open at once, and pixels are set alternately between them.
    const HDC b = BeginPaint(right, &rightPs);
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 30; ++y) {
            SetPixel(a, x, y, kRed);
            // The colour is unique for each pixel, so a pixel that lands in the wrong window or at
            // the wrong place shows as a mismatch.
            SetPixel(b, x, y, RGB(x, y, 1));
        }
    }
    // The paints end in the reverse order of how they began.
    EndPaint(right, &rightPs);
    EndPaint(left, &leftPs);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inLeft = x < 20;
            const bool inRight = x >= 10 && y >= 5 && y < 25;
            // Outside each window's region the pixel keeps the white it was shown with.
            ASSERT_EQ(headless::ShownPixel(left, x, y), inLeft ? kRed : kWhite) << x << "," << y;
            ASSERT_EQ(headless::ShownPixel(right, x, y), inRight ? RGB(x, y, 1) : kWhite) << x << "," << y;
        }
    }
}

TEST_F(Painting, AContextEndsWithItsPaint) {
    const HWND hwnd = MakeShown(kRedraw, 50, 50);
    InvalidateRect(hwnd, nullptr, FALSE);
    PAINTSTRUCT ps{};
    const HDC hdc = BeginPaint(hwnd, &ps);
    EXPECT_EQ(SetPixel(hdc, 1, 1, kRed), kRed);
    EXPECT_EQ(EndPaint(hwnd, &ps), TRUE);
    // Once its paint has ended, the context refuses pixels and text, and a second EndPaint fails.
    EXPECT_EQ(SetPixel(hdc, 1, 1, kRed), CLR_INVALID);
    EXPECT_EQ(TextOutA(hdc, 0, 0, "x", 1), FALSE);
    EXPECT_EQ(EndPaint(hwnd, &ps), FALSE);
    // A null context is refused too.
    EXPECT_EQ(SetPixel(nullptr, 1, 1, kRed), CLR_INVALID);
}

TEST_F(Painting, AWindowDestroyedWhilePaintingTakesItsContextWithIt) {
    const HWND hwnd = MakeShown(kRedraw, 50, 50);
    InvalidateRect(hwnd, nullptr, TRUE);
    // The window is destroyed from inside the erase that BeginPaint sends.
    Handle(WM_ERASEBKGND, [](HWND h, UINT, WPARAM, LPARAM) {
        DestroyWindow(h);
        return LRESULT{1};
    });
    PAINTSTRUCT ps{};
    BeginPaint(hwnd, &ps);
    EXPECT_FALSE(IsWindow(hwnd));
    // The context handed out for the destroyed window already refuses pixels.
    EXPECT_EQ(SetPixel(ps.hdc, 1, 1, kRed), CLR_INVALID);
    EndPaint(hwnd, &ps);
}

TEST_F(Painting, ASurfaceThatShrinksDuringAPaintIsNotWrittenBeyond) {
    const HWND hwnd = MakeShown(kRedraw, 100, 100);
    InvalidateRect(hwnd, nullptr, FALSE);
    PAINTSTRUCT ps{};
    const HDC hdc = BeginPaint(hwnd, &ps);
    EXPECT_EQ(SetPixel(hdc, 90, 90, kRed), kRed);
    // Shrinking the window while the paint is open makes the context follow the new size: 90,90 is
    // now outside, while 19,19 is the last pixel inside.
    input::Resize(hwnd, 20, 20);  // as a driver would, were the paint to pump
    EXPECT_EQ(SetPixel(hdc, 90, 90, kRed), CLR_INVALID);
    EXPECT_EQ(SetPixel(hdc, 19, 19, kRed), kRed);
    EndPaint(hwnd, &ps);
    // What was drawn inside the new size reaches the screen at EndPaint.
    EXPECT_EQ(headless::ShownPixel(hwnd, 19, 19), kRed);
}

}  // namespace
