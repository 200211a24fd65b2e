// A small program of the X11 driver tests' own: one frame window that writes
// a line to stdout for each event its handlers see, and paints a pattern
// whose every pixel the tests can predict (probe_pattern.h). Given drawing
// steps on its command line (probe_pattern.h), it paints the pattern first
// and every later paint with those steps instead.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
    explicit CProbeFrame(std::vector<probe::Step> steps) : steps_(std::move(steps)) {
        Create(nullptr, probe::kCaption, ws::WS_OVERLAPPEDWINDOW, rectDefault);
    }

protected:
    void OnPaint() {
        RECT area{};
        {
            CPaintDC dc(this);
            area = dc.m_ps.rcPaint;
            if (painted_ && !steps_.empty()) {
                for (const probe::Step& step : steps_) Draw(dc, step);
            } else {
                RECT client{};
                ws::GetClientRect(m_hWnd, &client);
                // The whole client area: the paint context keeps what lies
                // outside the region being painted as it was.
                for (int y = 0; y < client.bottom; ++y) {
                    for (int x = 0; x < client.right; ++x) {
                        dc.SetPixel(x, y, probe::PatternColor(x, y));
                    }
                }
            }
        }  // the paint ends, and its pixels are presented, before the line is written
        painted_ = true;
        Log("PAINT %d %d %d %d erase=%d", area.left, area.top, area.right, area.bottom, erased_ ? 1 : 0);
        erased_ = false;
    }
    BOOL OnEraseBkgnd(CDC* pDC) {
        erased_ = true;
        if (painted_ && probe::KeepsBackground(steps_)) return ws::TRUE;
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
    static void Draw(CDC& dc, const probe::Step& step) {
        switch (step.kind) {
            case probe::Step::Kind::Keep:
                break;
            case probe::Step::Kind::Fill: {
                const RECT rect{step.left, step.top, step.right, step.bottom};
                ws::FillRect(dc.m_hDC, &rect, step.brush);
                break;
            }
            case probe::Step::Kind::Pixels:
                // Column after column, in the step's direction.
                for (int k = 0; k < step.right - step.left; ++k) {
                    const int x = step.direction > 0 ? step.left + k : step.right - 1 - k;
                    for (int y = step.top; y < step.bottom; ++y) {
                        dc.SetPixel(x, y, probe::PatternColor(x + step.shift, y));
                    }
                }
                break;
            case probe::Step::Kind::Text:
                dc.TextOutA(step.left, step.top, step.text.c_str(), static_cast<int>(step.text.size()));
                break;
            case probe::Step::Kind::Wait:
                std::this_thread::sleep_for(std::chrono::milliseconds(step.left));
                break;
        }
    }

    std::vector<probe::Step> steps_;
    bool painted_ = false;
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
        std::vector<probe::Step> steps;
        if (!probe::ParseSteps(m_lpCmdLine == nullptr ? "" : m_lpCmdLine, &steps)) {
            Log("BAD STEPS %s", m_lpCmdLine);
            return FALSE;
        }
        m_pMainWnd = new CProbeFrame(std::move(steps));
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
