// What drivers report from the display, turned into messages: mouse buttons
// with the double-click rule, uncovered and resized client areas, close
// requests, the end of the session and the loss of the display.
#include <algorithm>
#include <vector>

#include "core.h"

namespace ws::core {

namespace {

// Two presses of one button on one window make a double-click when the
// second comes at most this long after the first...
constexpr DWORD kDoubleClickMs = 500;
// ...and inside the 4 x 4-pixel rectangle centred on the first: offsets
// -2 to +1 in each axis.
constexpr long long kDoubleClickLow = -2;
constexpr long long kDoubleClickHigh = 1;

struct ButtonMessages {
    UINT down;
    UINT up;
    UINT doubleClick;
    WPARAM flag;
};

ButtonMessages MessagesOf(input::Button button) {
    switch (button) {
        case input::Button::Right:
            return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON};
        case input::Button::Middle:
            return {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON};
        case input::Button::Left:
        default:
            return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON};
    }
}

bool Near(int first, int second) {
    const long long offset = static_cast<long long>(second) - first;
    return offset >= kDoubleClickLow && offset <= kDoubleClickHigh;
}

WindowRecord* LiveWindow(HWND hwnd) {
    WindowRecord* window = WindowOf(hwnd);
    return window == nullptr || window->destroying ? nullptr : window;
}

}  // namespace

}  // namespace ws::core

namespace ws::input {

using core::Core;
using core::WindowRecord;

void ButtonPress(HWND hwnd, Button button, int x, int y, DWORD time, WPARAM keyState) {
    const WindowRecord* window = core::LiveWindow(hwnd);
    if (window == nullptr) return;
    const core::ButtonMessages messages = core::MessagesOf(button);
    core::Click& last = Core().lastClick;
    UINT message = messages.down;
    if ((window->windowClass->info.style & CS_DBLCLKS) != 0 && last.valid && last.hwnd == hwnd &&
        last.button == button && static_cast<DWORD>(time - last.time) <= core::kDoubleClickMs &&
        core::Near(last.x, x) && core::Near(last.y, y)) {
        message = messages.doubleClick;
        last = core::Click{};  // the next press starts a new click
    } else {
        last = core::Click{true, hwnd, button, x, y, time};
    }
    core::Post(hwnd, message, keyState | messages.flag, MAKELPARAM(x, y), time, POINT{x, y});
}

void ButtonRelease(HWND hwnd, Button button, int x, int y, DWORD time, WPARAM keyState) {
    if (core::LiveWindow(hwnd) == nullptr) return;
    const core::ButtonMessages messages = core::MessagesOf(button);
    core::Post(hwnd, messages.up, keyState & ~messages.flag, MAKELPARAM(x, y), time, POINT{x, y});
}

void Expose(HWND hwnd, const RECT& area) {
    if (core::LiveWindow(hwnd) != nullptr) InvalidateRect(hwnd, &area, TRUE);
}

void Resize(HWND hwnd, int clientWidth, int clientHeight) {
    WindowRecord* window = core::LiveWindow(hwnd);
    if (window == nullptr) return;
    const int oldWidth = window->clientWidth;
    const int oldHeight = window->clientHeight;
    if (std::clamp(clientWidth, 0, core::kMaxClientSide) == oldWidth &&
        std::clamp(clientHeight, 0, core::kMaxClientSide) == oldHeight) {
        return;
    }
    core::SetClientSize(*window, clientWidth, clientHeight);
    const int width = window->clientWidth;
    const int height = window->clientHeight;

    const UINT style = window->windowClass->info.style;
    if (((style & CS_HREDRAW) != 0 && width != oldWidth) || ((style & CS_VREDRAW) != 0 && height != oldHeight)) {
        InvalidateRect(hwnd, nullptr, TRUE);
    } else {
        // Only what was not there before needs painting.
        const RECT right{oldWidth, 0, width, height};
        const RECT bottom{0, oldHeight, width, height};
        InvalidateRect(hwnd, &right, TRUE);
        InvalidateRect(hwnd, &bottom, TRUE);
    }
    SendMessageA(hwnd, WM_SIZE, window->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(width, height));
}

void Minimized(HWND hwnd, bool minimized) {
    WindowRecord* window = core::LiveWindow(hwnd);
    if (window == nullptr || window->iconic == minimized) return;
    window->iconic = minimized;
    if (!minimized && window->visible) core::InvalidateWhole(*window);
}

void CloseRequest(HWND hwnd) {
    if (core::LiveWindow(hwnd) != nullptr) PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

bool SessionEnd() {
    std::vector<HWND> asked;
    bool agreed = true;
    std::vector<HWND> windows;
    for (const auto& [key, window] : Core().windows) windows.push_back(window->handle);
    for (const HWND hwnd : windows) {
        if (core::LiveWindow(hwnd) == nullptr) continue;
        asked.push_back(hwnd);
        if (SendMessageA(hwnd, WM_QUERYENDSESSION, 0, 0) == FALSE) {
            agreed = false;  // one refusal is enough: the others are not asked
            break;
        }
    }
    for (const HWND hwnd : (agreed ? windows : asked)) {
        if (core::LiveWindow(hwnd) != nullptr) SendMessageA(hwnd, WM_ENDSESSION, agreed ? TRUE : FALSE, 0);
    }
    return agreed;
}

void DisplayLost(const char* /*why*/) { Core().displayLost = true; }

}  // namespace ws::input
