// Top-level windows: creation and destruction with their messages, showing
// and hiding, and the client surface that follows the client area's size.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core.h"

namespace ws::core {

namespace {

int ClampSide(int side) { return std::clamp(side, 0, kMaxClientSide); }

bool IsMinimizing(int cmdShow) {
    return cmdShow == SW_SHOWMINIMIZED || cmdShow == SW_MINIMIZE || cmdShow == SW_SHOWMINNOACTIVE;
}

// SW_SHOWDEFAULT stands for the state the program was started with; where
// that says nothing usable (or would hide the window it asks to show), and
// for unknown states, the window is shown normally: a window that never
// appears is worse than one shown in the usual way.
int ResolveShowState(int cmdShow) {
    if (cmdShow == SW_SHOWDEFAULT) {
        cmdShow = driver::StartupShowState();
        if (cmdShow == SW_HIDE) return SW_SHOWNORMAL;
    }
    if (cmdShow < SW_HIDE || cmdShow > SW_RESTORE) return SW_SHOWNORMAL;
    return cmdShow;
}

// The end of a window: its procedure has had its last message. Nothing of it
// survives, so nothing can reach freed memory through its handle.
void Release(HWND hwnd) {
    State& state = Core();
    WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr) return;
    DropQueuedFor(hwnd);
    DropContexts(hwnd);
    if (state.lastClick.hwnd == hwnd) state.lastClick = Click{};
    driver::NativeWindow* native = window->native;
    state.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
    if (native != nullptr) driver::DestroyTopLevel(native);
}

}  // namespace

bool SetClientSize(WindowRecord& window, int width, int height) {
    width = ClampSide(width);
    height = ClampSide(height);
    window.clientWidth = width;
    window.clientHeight = height;
    window.update.IntersectWith(RECT{0, 0, width, height});
    if (window.update.Empty()) window.erasePending = false;
    COLORREF background = RGB(255, 255, 255);
    BrushColor(window.windowClass->info.hbrBackground, &background);

    std::vector<std::uint32_t> pixels;
    try {
        pixels.assign(Surface::Size(width, height), ToSurfacePixel(background));
    } catch (...) {
        // Whatever the allocation raised: the old surface stays, and what is
        // drawn is kept to the part of the client area that it covers.
        return false;
    }
    Surface surface{width, height, pixels.empty() ? nullptr : pixels.data()};
    CopySurface(window.surface, surface, std::min(width, window.surface.width),
                std::min(height, window.surface.height));
    window.pixels.swap(pixels);
    window.surface = surface;
    RefitContexts(window);
    return true;
}

}  // namespace ws::core

namespace ws {

using core::Core;
using core::WindowOf;
using core::WindowRecord;

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, void* /*menu*/, void* /*instance*/, void* param) {
    core::State& state = Core();
    state.lastError.clear();
    const core::WindowClass* windowClass = core::FindClass(className);
    if (windowClass == nullptr) {
        core::SetError(std::string("no window class named \"") + (className ? className : "") + "\"");
        return nullptr;
    }
    if (parent != nullptr) {
        core::SetError("child windows are not supported; only top-level windows");
        return nullptr;
    }
    std::string error;
    if (!driver::Open(&error)) {
        core::SetError(error.empty() ? "cannot open the display" : error);
        return nullptr;
    }

    const HWND hwnd = reinterpret_cast<HWND>(core::NewHandleValue());
    {
        auto record = std::make_unique<WindowRecord>();
        record->handle = hwnd;
        record->windowClass = windowClass;
        record->caption = windowName ? windowName : "";
        record->style = style & ~WS_VISIBLE;
        record->exStyle = exStyle;
        record->update.ReserveOne();  // so that invalidating it all never fails
        state.windows.emplace(reinterpret_cast<std::uintptr_t>(hwnd), std::move(record));
    }
    WindowRecord& window = *WindowOf(hwnd);
    const driver::CreateRequest request{window.caption.c_str(), window.style, exStyle, x, y, width, height};
    int clientWidth = 0;
    int clientHeight = 0;
    window.native = driver::CreateTopLevel(hwnd, request, &clientWidth, &clientHeight, &error);
    if (window.native == nullptr) {
        state.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
        core::SetError(error.empty() ? "the display refused to create the window" : error);
        return nullptr;
    }
    if (!core::SetClientSize(window, clientWidth, clientHeight)) {
        driver::DestroyTopLevel(window.native);
        state.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
        core::SetError("out of memory for the window's " + std::to_string(clientWidth) + " x " +
                       std::to_string(clientHeight) + " picture");
        return nullptr;
    }

    CREATESTRUCTA create{param, parent, height, width, y, x, style, windowName, className, exStyle};
    if (SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == FALSE) {
        // The procedure has seen the window, so it hears of its end.
        if (IsWindow(hwnd)) {
            SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
            core::Release(hwnd);
        }
        core::SetError("the window procedure refused the window (WM_NCCREATE)");
        return nullptr;
    }
    if (!IsWindow(hwnd) || SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1 ||
        !IsWindow(hwnd)) {
        DestroyWindow(hwnd);
        core::SetError("the window procedure refused the window (WM_CREATE)");
        return nullptr;
    }
    if ((style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr || window->destroying) return FALSE;
    window->destroying = true;
    if (window->visible) {
        window->visible = false;
        if (core::Reachable(*window)) driver::Hide(window->native);
    }
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    core::Release(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return WindowOf(hwnd) != nullptr ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) {
    const WindowRecord* window = WindowOf(hwnd);
    return window != nullptr && window->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    const WindowRecord* window = WindowOf(hwnd);
    return window != nullptr && window->iconic ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    const WindowRecord* window = WindowOf(hwnd);
    return window != nullptr && window->zoomed ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
    WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr) return FALSE;
    const bool wasVisible = window->visible;
    const bool wasIconic = window->iconic;
    cmdShow = core::ResolveShowState(cmdShow);

    if (cmdShow == SW_HIDE) {
        if (wasVisible) {
            SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
            window = WindowOf(hwnd);
            if (window == nullptr || !window->visible) return TRUE;
            window->visible = false;
            if (core::Reachable(*window)) driver::Hide(window->native);
        }
        return wasVisible ? TRUE : FALSE;
    }

    if (!wasVisible) {
        SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
        window = WindowOf(hwnd);
        if (window == nullptr) return FALSE;
    }
    window->visible = true;
    if (core::IsMinimizing(cmdShow)) {
        window->iconic = true;
    } else if (cmdShow == SW_SHOWMAXIMIZED) {
        window->iconic = false;
        window->zoomed = true;
    } else if (cmdShow == SW_SHOWNORMAL || cmdShow == SW_RESTORE || cmdShow == SW_SHOWNOACTIVATE) {
        window->iconic = false;
        window->zoomed = false;
    }
    // SW_SHOW and SW_SHOWNA keep the window as minimised or maximised as it was.
    if (core::Reachable(*window)) driver::Show(window->native, cmdShow);

    // The driver may have resized the window, and its procedure may have
    // gone as far as destroying it.
    window = WindowOf(hwnd);
    if (window == nullptr) return wasVisible ? TRUE : FALSE;
    if (!wasVisible || (wasIconic && !window->iconic)) core::InvalidateWhole(*window);
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    const WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr) return FALSE;
    if (core::NeedsPaint(*window)) SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    const WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr || rect == nullptr) return FALSE;
    *rect = RECT{0, 0, window->clientWidth, window->clientHeight};
    return TRUE;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size) {
    const WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr || buffer == nullptr || size <= 0) return 0;
    const int length = static_cast<int>(std::min<std::size_t>(window->caption.size(), size - 1));
    std::memcpy(buffer, window->caption.data(), length);
    buffer[length] = '\0';
    return length;
}

DWORD GetWindowStyle(HWND hwnd) {
    const WindowRecord* window = WindowOf(hwnd);
    if (window == nullptr) return 0;
    return window->style | (window->visible ? WS_VISIBLE : 0);
}

DWORD GetWindowExStyle(HWND hwnd) {
    const WindowRecord* window = WindowOf(hwnd);
    return window == nullptr ? 0 : window->exStyle;
}

const char* GetWindowClassName(HWND hwnd) {
    const WindowRecord* window = WindowOf(hwnd);
    return window == nullptr ? nullptr : window->windowClass->name.c_str();
}

}  // namespace ws
