// The window system core's programming interface: windows and their classes,
// the message queue, update regions, double-clicks and drawing, after the
// Win32 model that the framework above is written against. It knows no
// display; a driver (headless or X11, chosen at link time) shows the windows
// and feeds raw input into it (see driver.h).
#pragma once

#include <cstdint>

namespace ws {

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using BOOL = int;
using ATOM = std::uint16_t;
using COLORREF = std::uint32_t;  // red in the lowest byte, green next, blue third

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

struct Window;
using HWND = Window*;
struct DeviceContext;
using HDC = DeviceContext*;

// A brush is a system colour index plus one (as COLOR_WINDOW + 1), or 0 for none.
using HBRUSH = std::uintptr_t;
using HCURSOR = std::uintptr_t;
using HICON = std::uintptr_t;

struct POINT {
    std::int32_t x;
    std::int32_t y;
};

struct RECT {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;   // exclusive
    std::int32_t bottom;  // exclusive
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszClassName;
};

// Handed to WM_NCCREATE and WM_CREATE through lParam.
struct CREATESTRUCTA {
    void* lpCreateParams;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    DWORD style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // true when the background still needs erasing
    RECT rcPaint;  // bounding box of the region being painted
};

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_USER = 0x0400;

// Key-state flags of mouse messages (wParam).
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Show states.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// System colours, cursors and icons.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr HCURSOR IDC_ARROW = 32512;
inline constexpr HICON IDI_APPLICATION = 32512;

// WM_SIZE wParam.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// PeekMessage options.
inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// Packing and unpacking of message words.
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>(r & 0xFF) | (static_cast<COLORREF>(g & 0xFF) << 8) |
           (static_cast<COLORREF>(b & 0xFF) << 16);
}
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(low) & 0xFFFFu) |
                               ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16));
}
constexpr int LOWORD(std::uintptr_t word) { return static_cast<int>(word & 0xFFFFu); }
constexpr int HIWORD(std::uintptr_t word) { return static_cast<int>((word >> 16) & 0xFFFFu); }

// Window classes.
ATOM RegisterClassA(const WNDCLASSA* wc);  // 0 when the name is taken or invalid
BOOL GetClassInfoA(const char* className, WNDCLASSA* wc);
HCURSOR LoadCursorA(HCURSOR id);
HICON LoadIconA(HICON id);

// Windows. A window is created hidden unless WS_VISIBLE is given; WM_NCCREATE
// and WM_CREATE reach its class's procedure before CreateWindowExA returns.
// Null when the class is unknown, the driver refuses the window, or
// WM_NCCREATE / WM_CREATE refuse it; a refused window still gets
// WM_NCDESTROY (after WM_DESTROY when WM_CREATE refused), so a procedure
// that attached state to it at WM_NCCREATE can let go of it.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, void* menu, void* instance, void* param);
// Why the last CreateWindowExA returned null (for instance the driver's
// "cannot open display" text); empty after a success.
const char* GetLastErrorText();
BOOL DestroyWindow(HWND hwnd);  // hides, sends WM_DESTROY then WM_NCDESTROY, frees
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmdShow);  // result: whether it was visible before
BOOL UpdateWindow(HWND hwnd);             // sends WM_PAINT at once when the update region is not empty
BOOL GetClientRect(HWND hwnd, RECT* rect);
int GetWindowTextA(HWND hwnd, char* buffer, int size);
DWORD GetWindowStyle(HWND hwnd);
DWORD GetWindowExStyle(HWND hwnd);
const char* GetWindowClassName(HWND hwnd);

// Update regions.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);  // null rect: the whole client area
BOOL ValidateRect(HWND hwnd, const RECT* rect);                // null rect: the whole client area
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);         // false when the region is empty

// Painting. BeginPaint sends WM_ERASEBKGND when an erase is pending, marks the
// region valid and gives a context clipped to it; EndPaint shows the result.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// For a paint that could not be finished (its handler failed, for lack of
// memory say): the whole client area is invalid again, and the paint is
// asked for again after a short pause rather than at once, so that it
// appears as soon as it can be drawn, without spinning on the shortage.
BOOL RepaintLater(HWND hwnd);

// Drawing through a context, clipped to its region. The default state draws
// black text on an opaque white background, aligned at its top-left corner.
// SetPixel is inline, in pixel_path.h.
BOOL TextOutA(HDC hdc, int x, int y, const char* text, int length);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
COLORREF GetSysColor(int index);

// Messages.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Waits for the next message: posted and input messages in order, then
// WM_PAINT for a window whose update region is not empty. 0 on WM_QUIT,
// -1 when the display is gone and no message can come any more.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
DWORD GetMessageTime();

}  // namespace ws

#include "pixel_path.h"
