// The message queue and the default window procedure. One FIFO holds posted
// and input messages; the quit request comes when it is empty, and paint
// requests, made up from the update regions, only after that.
#include <algorithm>
#include <thread>

#include "core.h"

namespace ws::core {

namespace {

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

DWORD Now() { return static_cast<DWORD>(NowMilliseconds()); }

// The next posted, input or quit message that the filter lets through,
// taken off the queue when `remove` says so; false when there is none.
bool TakeQueued(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    State& state = Core();
    for (auto it = state.queue.begin(); it != state.queue.end(); ++it) {
        if ((hwnd == nullptr || it->hwnd == hwnd) && InRange(it->message, filterMin, filterMax)) {
            *msg = *it;
            if (remove) state.queue.erase(it);
            state.lastMessageTime = msg->time;
            return true;
        }
    }
    if (state.quitPending && InRange(WM_QUIT, filterMin, filterMax)) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(state.quitCode), 0, Now(), POINT{0, 0}};
        if (remove) state.quitPending = false;
        state.lastMessageTime = msg->time;
        return true;
    }
    return false;
}

// A paint request for a window that needs one. Not taken from anywhere: it
// comes again until the region is valid.
bool TakePaint(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!InRange(WM_PAINT, filterMin, filterMax)) return false;
    State& state = Core();
    for (const auto& [key, window] : state.windows) {
        if ((hwnd == nullptr || window->handle == hwnd) && NeedsPaint(*window)) {
            *msg = MSG{window->handle, WM_PAINT, 0, 0, Now(), POINT{0, 0}};
            state.lastMessageTime = msg->time;
            return true;
        }
    }
    return false;
}

// Queued messages, then whatever input has already arrived at the display,
// then paints: input that came before a paint is handled before it.
bool Take(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    DestroyOrphans();
    if (TakeQueued(msg, hwnd, filterMin, filterMax, remove)) return true;
    if (Core().displayLost) return false;
    driver::PumpEvents(false);
    DestroyOrphans();
    if (Core().displayLost) return false;
    return TakeQueued(msg, hwnd, filterMin, filterMax, remove) || TakePaint(msg, hwnd, filterMin, filterMax);
}

}  // namespace

bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time, POINT pt) noexcept {
    try {
        Core().queue.push_back(MSG{hwnd, message, wParam, lParam, time, pt});
    } catch (...) {
        return false;  // whatever the allocation raised; the queue is as it was
    }
    return true;
}

void DropQueuedFor(HWND hwnd) {
    auto& queue = Core().queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const MSG& msg) { return msg.hwnd == hwnd; }),
                queue.end());
}

}  // namespace ws::core

namespace ws {

using core::Core;
using core::WindowOf;
using core::WindowRecord;

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_NCCREATE:
            return TRUE;  // a window is accepted unless its procedure refuses it
        case WM_ERASEBKGND: {
            const WindowRecord* window = WindowOf(hwnd);
            if (window == nullptr || window->windowClass->info.hbrBackground == 0) return 0;
            const RECT client{0, 0, window->clientWidth, window->clientHeight};
            return FillRect(reinterpret_cast<HDC>(wParam), &client, window->windowClass->info.hbrBackground) != 0
                       ? 1
                       : 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            if (BeginPaint(hwnd, &ps) != nullptr) EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        default:
            return 0;
    }
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr) return 0;
    return window->windowClass->info.lpfnWndProc(hwnd, message, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window makes a message of the thread, seen only by the loop.
    if (hwnd != nullptr && WindowOf(hwnd) == nullptr) return FALSE;
    return core::Post(hwnd, message, wParam, lParam, core::Now(), POINT{0, 0}) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
    core::State& state = Core();
    state.quitPending = true;
    state.quitCode = exitCode;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (msg == nullptr || (hwnd != nullptr && WindowOf(hwnd) == nullptr)) return -1;
    // Without a display nothing that is queued can be seen through: the
    // loop is told at once rather than working on for nothing.
    while (!Core().displayLost) {
        if (core::Take(msg, hwnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? 0 : 1;
        if (Core().displayLost) return -1;
        if (core::AnyPaintHeld()) {
            // Input is still taken at once; the paint comes when its pause ends.
            std::this_thread::sleep_for(core::kHeldPaintPoll);
            continue;
        }
        // Nothing can come any more: better an error than a loop that hangs.
        if (!driver::PumpEvents(true)) return -1;
    }
    return -1;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    if (msg == nullptr || Core().displayLost) return FALSE;
    return core::Take(msg, hwnd, filterMin, filterMax, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* /*msg*/) { return FALSE; }  // there is no keyboard text to make

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() { return Core().lastMessageTime; }

}  // namespace ws
