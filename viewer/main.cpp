// Mandelbrot Tolvex: the application object and the main frame window. The
// frame paints the current view of the history into the 720 x 540 grid and
// turns left and right double-clicks into zooms in and out.
#include "main.h"

#include "escape_columns.h"
#include "escape_time.h"
#include "plane_mapping.h"
#include "view_history.h"

CMainApp gMainApp;

CMyFrame::CMyFrame() {
    Create(nullptr, kCaption, WS_OVERLAPPEDWINDOW, rectDefault);
    InitHistory();
}

BEGIN_MESSAGE_MAP(CMyFrame, CFrameWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDBLCLK()
END_MESSAGE_MAP()

void CMyFrame::OnPaint() {
    CPaintDC dc(this);
    const coord& view = *thiss;
    // Each row's imaginary part is the same in every column of this view.
    double cy[kGridHeight];
    for (int j = 0; j < kGridHeight; ++j) {
        cy[j] = RowToImag(view, j);
    }
    // Column by column, each column's counts computed together on the vector
    // units, exactly as EscapeCount gives them, then set pixel by pixel.
    int counts[kGridHeight];
    for (int i = 0; i < kGridWidth; ++i) {
        const double cx = ColumnToReal(view, i);
        EscapeCountColumn(cx, cy, kGridHeight, counts);
        for (int j = 0; j < kGridHeight; ++j) {
            dc.SetPixel(i, j, BandColor(counts[j]));
        }
    }
    if (first) {
        for (const HelpLine& line : kHelpLines) {
            CString text(line.text);
            dc.TextOutA(line.x, line.y, text);
        }
    }
}

void CMyFrame::OnLButtonDblClk(UINT, CPoint point) {
    // All four edges come from the view current when the click arrived; only
    // then does the history change.
    const coord box = ZoomBox(*thiss, point.x, point.y);
    PushView(box.xmin, box.xmax, box.ymin, box.ymax);
    InvalidateRect(nullptr, TRUE);
    first = false;
}

void CMyFrame::OnRButtonDblClk(UINT, CPoint) {
    if (!PopView()) {
        return;
    }
    InvalidateRect(nullptr, TRUE);
    first = false;
}

BOOL CMainApp::InitInstance() {
    m_pMainWnd = new CMyFrame;
    m_pMainWnd->ShowWindow(m_nCmdShow);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}
