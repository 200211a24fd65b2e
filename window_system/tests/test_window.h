// A small window procedure of the tests' own, which records every message
// and lets a test answer chosen messages itself, and the fixture that gives
// each test a fresh headless core with two window classes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

#include "headless.h"
#include "window_system.h"

namespace wstest {

using namespace ws;

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Every message any test window received, in order.
std::vector<Seen>& Log();
// Answers `message` with `handler` instead of DefWindowProcA.
void Handle(UINT message, Handler handler);
void Unhandle(UINT message);
LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The messages of the log that are among `interesting`, in order.
std::vector<UINT> Messages(std::initializer_list<UINT> interesting, HWND hwnd = nullptr);

// Class names: "redraw" has CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW and the
// window colour as its brush; "plain" has no style and no brush.
inline constexpr const char* kRedraw = "redraw";
inline constexpr const char* kPlain = "plain";

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Start(headless::Config{}); }
    void Start(const headless::Config& config);

    // A hidden window; with a client size, of that size.
    HWND Make(const char* className = kRedraw, int clientWidth = 0, int clientHeight = 0);
    // A window shown normally, with its first paint done.
    HWND MakeShown(const char* className = kRedraw, int clientWidth = 0, int clientHeight = 0);
};

// Paints every pixel of the client area with one colour
// through SetPixel, which the clip must confine to the region.
LRESULT PaintAll(HWND hwnd, COLORREF color);
// The whole client area in one colour, by a paint of its own; afterwards
// WM_PAINT goes to the default procedure again.
void Fill(HWND hwnd, COLORREF color);
// Answers WM_PAINT with `draw` between BeginPaint and EndPaint.
void PaintBy(std::function<void(HDC)> draw);

// A colour that differs from its neighbours' in every channel and is never
// the white or black of a brush, so that a shifted or wrongly filled pixel shows.
COLORREF PatternColor(int x, int y);
// The whole client area in PatternColor, by a paint of its own.
void FillWithPattern(HWND hwnd);
// Every pixel of the client area, on the surface and on the screen, is `expected`.
void ExpectPicture(HWND hwnd, const std::function<COLORREF(int, int)>& expected);

}  // namespace wstest
