// The framework's small value types and the window system's vocabulary that
// programs written on the framework use without a namespace: BOOL, UINT,
// message numbers, styles and show states, CPoint and CString.
#pragma once

#include <cstdint>
#include <string>

#include "window_system.h"

using ws::ATOM;
using ws::BOOL;
using ws::COLORREF;
using ws::DWORD;
using ws::HDC;
using ws::HWND;
using ws::LPARAM;
using ws::LRESULT;
using ws::MSG;
using ws::PAINTSTRUCT;
using ws::POINT;
using ws::RECT;
using ws::UINT;
using ws::WPARAM;

using ws::FALSE;
using ws::TRUE;

using ws::CW_USEDEFAULT;
using ws::RGB;
using ws::WS_CAPTION;
using ws::WS_EX_CLIENTEDGE;
using ws::WS_MAXIMIZEBOX;
using ws::WS_MINIMIZEBOX;
using ws::WS_OVERLAPPED;
using ws::WS_OVERLAPPEDWINDOW;
using ws::WS_SYSMENU;
using ws::WS_THICKFRAME;
using ws::WS_VISIBLE;

using ws::SW_HIDE;
using ws::SW_RESTORE;
using ws::SW_SHOW;
using ws::SW_SHOWDEFAULT;
using ws::SW_SHOWMAXIMIZED;
using ws::SW_SHOWMINIMIZED;
using ws::SW_SHOWNORMAL;

using ws::WM_CLOSE;
using ws::WM_CREATE;
using ws::WM_DESTROY;
using ws::WM_ENDSESSION;
using ws::WM_ERASEBKGND;
using ws::WM_LBUTTONDBLCLK;
using ws::WM_NCCREATE;
using ws::WM_NCDESTROY;
using ws::WM_PAINT;
using ws::WM_QUERYENDSESSION;
using ws::WM_QUIT;
using ws::WM_RBUTTONDBLCLK;
using ws::WM_USER;

// A position in client pixels.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int initX, int initY) : POINT{initX, initY} {}
    // From a message's position word: x in the low 16 bits and y in the high
    // 16 bits, each a signed 16-bit number, so that positions left of or above
    // the client area come out negative.
    explicit CPoint(DWORD dwPoint)
        : POINT{static_cast<std::int16_t>(dwPoint & 0xFFFFu), static_cast<std::int16_t>(dwPoint >> 16)} {}

    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
};

// A string that owns a copy of its text.
class CString {
public:
    CString() = default;
    CString(const char* text) : text_(text != nullptr ? text : "") {}  // NOLINT: converting, as its users expect
    CString(const char* text, int length)
        : text_(text != nullptr && length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string()) {}

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    operator const char*() const { return text_.c_str(); }  // NOLINT: the text, as its users expect
    const char* GetString() const { return text_.c_str(); }

    bool operator==(const CString& other) const { return text_ == other.text_; }

private:
    std::string text_;
};
