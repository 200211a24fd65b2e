// The recording window procedure and the fixture of the core's tests.
#include "test_window.h"

#include <algorithm>

namespace wstest {

namespace {

// There is one handler per message, kept in a function-local static. Handle replaces any earlier
// handler for the same message.
std::map<UINT, Handler>& Handlers() {
    static std::map<UINT, Handler> handlers;
    return handlers;
}

}  // namespace

// Each message TestProc receives is recorded here, in order, before any handler runs.
std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}

void Handle(UINT message, Handler handler) { Handlers()[message] = std::move(handler); }

void Unhandle(UINT message) { Handlers().erase(message); }

// A message with an installed handler gets only that handler's result. Any other message goes to
// DefWindowProcA.
LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Log().push_back(Seen{hwnd, message, wParam, lParam});
    const auto found = Handlers().find(message);
    if (found != Handlers().end()) return found->second(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The result keeps the log's order and its duplicates. A null hwnd matches every window.
std::vector<UINT> Messages(std::initializer_list<UINT> interesting, HWND hwnd) {
    std::vector<UINT> messages;
    for (const Seen& seen : Log()) {
        if ((hwnd == nullptr || seen.hwnd == hwnd) &&
            std::find(interesting.begin(), interesting.end(), seen.message) != interesting.end()) {
            messages.push_back(seen.message);
        }
    }
    return messages;
}

// The headless system is reset first, then the log and handlers are cleared. Then both window
// classes are registered, and the test stops if either registration fails.
void WindowTest::Start(const headless::Config& config) {
    headless::Reset(config);
    Log().clear();
    Handlers().clear();
    const WNDCLASSA redraw{CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, TestProc, LoadIconA(IDI_APPLICATION),
                           LoadCursorA(IDC_ARROW), COLOR_WINDOW + 1, kRedraw};
    const WNDCLASSA plain{0, TestProc, 0, 0, 0, kPlain};
    ASSERT_NE(RegisterClassA(&redraw), 0);
    ASSERT_NE(RegisterClassA(&plain), 0);
}

HWND WindowTest::Make(const char* className, int clientWidth, int clientHeight) {
    // A positive client size is grown by the frame so that the client area comes out exactly that
    // size. Zero or a negative size falls back to CW_USEDEFAULT.
    const int width = clientWidth > 0 ? clientWidth + headless::kFrameWidth : CW_USEDEFAULT;
    const int height = clientHeight > 0 ? clientHeight + headless::kFrameHeight : CW_USEDEFAULT;
    const HWND hwnd = CreateWindowExA(0, className, "test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, width,
                                      height, nullptr, nullptr, nullptr, nullptr);
    // EXPECT rather than ASSERT, so a failed creation still returns, with a null handle.
    EXPECT_NE(hwnd, nullptr) << GetLastErrorText();
    return hwnd;
}

HWND WindowTest::MakeShown(const char* className, int clientWidth, int clientHeight) {
    const HWND hwnd = Make(className, clientWidth, clientHeight);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // UpdateWindow makes the first paint happen before the caller draws.
    UpdateWindow(hwnd);
    return hwnd;
}

LRESULT PaintAll(HWND hwnd, COLORREF color) {
    PAINTSTRUCT ps{};
    const HDC hdc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    for (int x = client.left; x < client.right; ++x) {
        for (int y = client.top; y < client.bottom; ++y) SetPixel(hdc, x, y, color);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// The handler is installed only for this one repaint. InvalidateRect with FALSE asks for no erase.
void Fill(HWND hwnd, COLORREF color) {
    Handle(WM_PAINT, [color](HWND h, UINT, WPARAM, LPARAM) { return PaintAll(h, color); });
    InvalidateRect(hwnd, nullptr, FALSE);
    headless::RunUntilIdle();
    Unhandle(WM_PAINT);
}

COLORREF PatternColor(int x, int y) {
    // Green always has bit 0x80 set and stays between 0x80 and 0xBF, so no pattern pixel is pure
    // black or pure white. For example, (0, 0) gives RGB(0, 0x80, 0).
    return RGB((x * 7 + y) & 0xFF, 0x80 | ((y * 5 + (x >> 3)) & 0x3F), (x + y * 3) & 0xFF);
}

void FillWithPattern(HWND hwnd) {
    PaintBy([hwnd](HDC hdc) {
        RECT client{};
        GetClientRect(hwnd, &client);
        for (int x = 0; x < client.right; ++x) {
            for (int y = 0; y < client.bottom; ++y) SetPixel(hdc, x, y, PatternColor(x, y));
        }
    });
    InvalidateRect(hwnd, nullptr, FALSE);
    headless::RunUntilIdle();
    Unhandle(WM_PAINT);
}

// ASSERT returns at the first mismatch. The surface is checked before the screen at each pixel,
// and rows are walked from 0, assuming the client rectangle starts at the origin.
void ExpectPicture(HWND hwnd, const std::function<COLORREF(int, int)>& expected) {
    RECT client{};
    GetClientRect(hwnd, &client);
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            const COLORREF want = expected(x, y);
            ASSERT_EQ(headless::SurfacePixel(hwnd, x, y), want) << "surface at " << x << "," << y;
            ASSERT_EQ(headless::ShownPixel(hwnd, x, y), want) << "screen at " << x << "," << y;
        }
    }
}

// The handler stays installed until Unhandle is called or another Handle for WM_PAINT replaces it,
// so it serves every later paint.
void PaintBy(std::function<void(HDC)> draw) {
    Handle(WM_PAINT, [draw = std::move(draw)](HWND h, UINT, WPARAM, LPARAM) {
        PAINTSTRUCT ps{};
        const HDC hdc = BeginPaint(h, &ps);
        draw(hdc);
        EndPaint(h, &ps);
        return LRESULT{0};
    });
}

}  // namespace wstest
