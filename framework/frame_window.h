// CFrameWnd: a top-level frame window with the framework's default frame
// handling: closing, background erase, the end of a session, and the deletion
// of the object once its window is gone.
#pragma once

#include "window.h"

class CFrameWnd : public CWnd {
public:
    // Lets the window system choose both the position and the size.
    static constexpr RECT rectDefault{ws::CW_USEDEFAULT, ws::CW_USEDEFAULT, 0, 0};

    // The name of the framework's default frame window class.
    static constexpr const char* kDefaultClassName = "FrameworkFrameWindow";

    // Creates the window, hidden unless the style asks otherwise. A null class
    // name means the default frame window class. FALSE when the window could
    // not be made; the object is never deleted here.
    BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle = ws::WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, DWORD dwExStyle = 0);

    // Fills in the default frame window class, registered on first use, and
    // adds the sunken client edge.
    BOOL PreCreateWindow(ws::CREATESTRUCTA& cs) override;

protected:
    // The main window hides first and then is destroyed; any other frame is
    // destroyed.
    void OnClose();
    BOOL OnEraseBkgnd(CDC* pDC);
    // Nothing to save: the session may end at once.
    BOOL OnQueryEndSession();
    // When the session really ends, the main window runs the application's
    // exit handling; the window stays and the process ends afterwards.
    void OnEndSession(BOOL bEnding);
    // Frames live on the heap and belong to the framework once their window
    // exists: the end of the window deletes the object.
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()
};
