// The viewer's application object and its one window: the main frame, which
// paints the current view and zooms in and out on double-clicks.
#pragma once

#include "framework.h"

class CMainApp : public CWinApp {
public:
    BOOL InitInstance() override;
};

class CMyFrame : public CFrameWnd {
public:
    CMyFrame();

protected:
    void OnPaint();
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDblClk(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};

extern CMainApp gMainApp;

// The three help lines and where they stand, drawn until the first zoom.
struct HelpLine {
    int x;
    int y;
    const char* text;
};
inline constexpr HelpLine kHelpLines[] = {
    {0, 0, "To zoom in, double-click left mouse button"},
    {0, 20, "on the place that you want to magnify."},
    {0, 40, "To zoom out, double-click right mouse button."},
};

inline constexpr const char* kCaption = "Mandelbrot Tolvex";
