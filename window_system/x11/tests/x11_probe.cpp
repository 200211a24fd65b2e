// A small program of the X11 driver tests' own: one frame window that writes
// a line to stdout for each event its handlers see, and paints a pattern
// whose every pixel the tests can predict (probe_pattern.h).
#include <cstdio>

#include "framework.h"
#include "probe_pattern.h"

namespace {

void Log(const char* format, auto... values) {
    std::printf(format, values...);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

class CProbeFrame : public CFrameWnd {
public:
    CProbeFrame() { Create(nullptr, probe::kCaption, ws::WS_OVERLAPPEDWINDOW, rectDefault); }

protected:
    void OnPaint() {
        RECT area{};
        {
            CPaintDC dc(this);
            area = dc.m_ps.rcPaint;
            RECT client{};
            ws::GetClientRect(m_hWnd, &client);
            // The whole client area: the paint context keeps what lies
            // outside the region being painted as it was.
            for (int y = 0; y < client.bottom; ++y) {
                for (int x = 0; x < client.right; ++x) {
                    dc.SetPixel(x, y, probe::PatternColor(x, y));
                }
            }
        }  // the paint ends, and its pixels are presented, before the line is written
        Log("PAINT %d %d %d %d erase=%d", area.left, area.top, area.right, area.bottom, erased_ ? 1 : 0);
        erased_ = false;
    }
    BOOL OnEraseBkgnd(CDC* pDC) {
        erased_ = true;
        return CFrameWnd::OnEraseBkgnd(pDC);
    }
    void OnLButtonDown(UINT, CPoint point) { Log("LDOWN %d %d", point.x, point.y); }
    void OnLButtonUp(UINT, CPoint point) { Log("LUP %d %d", point.x, point.y); }
    void OnLButtonDblClk(UINT, CPoint point) { Log("LDBLCLK %d %d", point.x, point.y); }
    void OnRButtonDown(UINT, CPoint point) { Log("RDOWN %d %d", point.x, point.y); }
    void OnRButtonUp(UINT, CPoint point) { Log("RUP %d %d", point.x, point.y); }
    void OnRButtonDblClk(UINT, CPoint point) { Log("RDBLCLK %d %d", point.x, point.y); }

    // Every message that the map does not route is seen here too, so the
    // tests can tell "never delivered" from "delivered, not handled".
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case ws::WM_SIZE: Log("SIZE %d %d", ws::LOWORD(lParam), ws::HIWORD(lParam)); break;
            case ws::WM_CLOSE: Log("CLOSE"); break;
            case ws::WM_QUERYENDSESSION: Log("QUERYENDSESSION"); break;
            case ws::WM_ENDSESSION: Log("ENDSESSION %d", static_cast<int>(wParam)); break;
            default:
                if (message >= ws::WM_MBUTTONDOWN && message <= 0x020E) {
                    Log("MSG 0x%04x", message);
                }
                break;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }

    DECLARE_MESSAGE_MAP()

private:
    bool erased_ = false;
};

BEGIN_MESSAGE_MAP(CProbeFrame, CFrameWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    AFX_WM_ENTRY(ws::WM_LBUTTONDOWN, AfxSig_vwp, OnLButtonDown)
    AFX_WM_ENTRY(ws::WM_LBUTTONUP, AfxSig_vwp, OnLButtonUp)
    ON_WM_LBUTTONDBLCLK()
    AFX_WM_ENTRY(ws::WM_RBUTTONDOWN, AfxSig_vwp, OnRButtonDown)
    AFX_WM_ENTRY(ws::WM_RBUTTONUP, AfxSig_vwp, OnRButtonUp)
    ON_WM_RBUTTONDBLCLK()
END_MESSAGE_MAP()

class CProbeApp : public CWinApp {
public:
    BOOL InitInstance() override {
        m_pMainWnd = new CProbeFrame;
        m_pMainWnd->ShowWindow(m_nCmdShow);
        m_pMainWnd->UpdateWindow();
        return TRUE;
    }
    int ExitInstance() override {
        Log("EXITINSTANCE");
        return CWinApp::ExitInstance();
    }
};

CProbeApp gProbeApp;
