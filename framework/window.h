// CWnd: a C++ object attached to a window of the window system. All windows of
// the framework's classes share one window procedure, AfxWndProc, which finds
// the object of the window and hands it the message through its virtual
// WindowProc, and so through its message map.
#pragma once

#include "message_map.h"

class CWnd;
class CWinApp;
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // An object that still has a window destroys it, detached first, so that
    // the destruction does not come back to this object.
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    // The object attached to a window, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWnd);
    HWND Detach();

    // Creates the window and attaches it to this object from the first message
    // of its creation on. FALSE when the window could not be made; the object
    // is then as before (never deleted).
    BOOL CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, int x,
                  int y, int nWidth, int nHeight, HWND hWndParent, void* lpParam = nullptr);
    virtual BOOL PreCreateWindow(ws::CREATESTRUCTA& cs);
    BOOL DestroyWindow();

    // These do nothing for an object without a window.
    BOOL ShowWindow(int nCmdShow);
    void UpdateWindow();
    void InvalidateRect(const RECT* lpRect = nullptr, BOOL bErase = TRUE);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Looks the message up in the message maps and calls its handler; FALSE
    // when no map names it.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProcA(UINT message, WPARAM wParam, LPARAM lParam);
    // The default window procedure for the message being handled now.
    LRESULT Default();

    // Ends the application when this is its main window, detaches the window
    // and calls PostNcDestroy.
    void OnNcDestroy();
    // Called once the window is gone; the object may delete itself here.
    virtual void PostNcDestroy();

    DECLARE_MESSAGE_MAP()

private:
    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend struct AfxStartup;
    bool m_bCreating = false;  // inside CreateEx: the object must not be disposed of
};
