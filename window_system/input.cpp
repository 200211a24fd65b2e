// What drivers report from the display, turned into messages: mouse buttons
// with the double-click rule, uncovered and resized client areas, close
// requests, windows destroyed from outside, the end of the session and the
// loss of the display.
#include <algorithm>
#include <cstdio>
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

// Queues the message of an input event; one that cannot be queued for lack
// of memory is dropped, and the user told what was lost.
bool PostInput(HWND hwnd, UINT message, WPARAM wParam, int x, int y, DWORD time, const char* what) {
    bool& said = Core().shortage.message;
    if (Post(hwnd, message, wParam, MAKELPARAM(x, y), time, POINT{x, y})) {
        said = false;
        return true;
    }
    if (FirstShortage(said)) std::fprintf(stderr, "%s: out of memory; %s was dropped\n", ProgramName(), what);
    return false;
}

}  // namespace

void DestroyOrphans() {
    // One at a time, looked for afresh: each destruction runs procedures
    // that may create or destroy windows.
    for (;;) {
        HWND orphan = nullptr;
        for (const auto& [key, window] : Core().windows) {
            if (window->nativeGone && !window->destroying) {
                orphan = window->handle;
                break;
            }
        }
        if (orphan == nullptr) return;
        DestroyWindow(orphan);
    }
}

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
    if (!core::PostInput(hwnd, message, keyState | messages.flag, x, y, time, "a mouse button press")) {
        last = core::Click{};  // a press the window never saw pairs with none
    }
}

void ButtonRelease(HWND hwnd, Button button, int x, int y, DWORD time, WPARAM keyState) {
    if (core::LiveWindow(hwnd) == nullptr) return;
    const core::ButtonMessages messages = core::MessagesOf(button);
    core::PostInput(hwnd, messages.up, keyState & ~messages.flag, x, y, time, "a mouse button release");
}

void Expose(HWND hwnd, const RECT& area) {
    if (core::LiveWindow(hwnd) != nullptr) InvalidateRect(hwnd, &area, TRUE);
}

void Resize(HWND hwnd, int clientWidth, int clientHeight) {
    WindowRecord* window = core::LiveWindow(hwnd);
    if (window == nullptr) return;
    // What the window had a picture of: its client area, as far as its
    // surface reached (less, after a resize that found no memory).
    const int oldWidth = std::min(window->clientWidth, window->surface.width);
    const int oldHeight = std::min(window->clientHeight, window->surface.height);
    const int newWidth = std::clamp(clientWidth, 0, core::kMaxClientSide);
    const int newHeight = std::clamp(clientHeight, 0, core::kMaxClientSide);
    if (newWidth == window->clientWidth && newHeight == window->clientHeight &&
        newWidth == window->surface.width && newHeight == window->surface.height) {
        return;
    }
    bool& said = Core().shortage.surface;
    if (core::SetClientSize(*window, newWidth, newHeight)) {
        said = false;
    } else if (core::FirstShortage(said)) {
        std::fprintf(stderr, "%s: out of memory; the window's picture stays %d x %d instead of %d x %d\n",
                     core::ProgramName(), window->surface.width, window->surface.height, newWidth, newHeight);
    }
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
    if (core::LiveWindow(hwnd) != nullptr) {
        core::PostInput(hwnd, WM_CLOSE, 0, 0, 0, static_cast<DWORD>(core::NowMilliseconds()),
                        "a request to close the window");
    }
}

void Destroyed(HWND hwnd) {
    WindowRecord* window = core::WindowOf(hwnd);
    if (window == nullptr || window->nativeGone) return;
    window->nativeGone = true;
    if (window->destroying) return;  // on its way out already
    std::fprintf(stderr, "%s: the window \"%s\" was destroyed by another program\n", core::ProgramName(),
                 window->caption.c_str());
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
