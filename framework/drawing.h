// Drawing contexts: CDC draws through a window system context; CPaintDC is the
// context of one paint of a window, begun when it is made and ended when it is
// destroyed, on every way out of the paint.
#pragma once

#include "object.h"
#include "types.h"

class CWnd;

class CDC : public CObject {
public:
    // Wraps a context that someone else owns.
    explicit CDC(HDC hDC = nullptr) : m_hDC(hDC) {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC;

    HDC GetSafeHdc() const { return m_hDC; }

    // Called once per pixel of a full paint, so it stays inline.
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ws::SetPixel(m_hDC, x, y, crColor); }
    BOOL TextOutA(int x, int y, const char* lpszString, int nCount) {
        return ws::TextOutA(m_hDC, x, y, lpszString, nCount);
    }
    BOOL TextOutA(int x, int y, const CString& str) { return TextOutA(x, y, str, str.GetLength()); }
};

class CPaintDC : public CDC {
public:
    // Begins painting the window's client area; raises CResourceException when
    // no context can be had.
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
};
