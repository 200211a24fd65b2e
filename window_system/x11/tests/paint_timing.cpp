// Times full paints of the viewer's start picture through whichever driver
// it is linked with (x11_paint_timing, headless_paint_timing): a frame like
// the viewer's whose paint makes the same 720 x 540 SetPixel calls, column by
// column, of a picture computed once beforehand, so that only the window
// system's share is measured. Each paint is InvalidateRect + UpdateWindow and
// ends with the pixels on screen (the driver's Flush, XSync on X11).
//
//   x11_paint_timing [paints]        (on an X server: DISPLAY)
//   headless_paint_timing [paints]
//   MANDELBROT_NO_SHM=1 x11_paint_timing    forces XPutImage
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver.h"
#include "escape_columns.h"
#include "escape_time.h"
#include "framework.h"
#include "plane_mapping.h"
#include "view_history.h"

namespace {

std::vector<COLORREF> g_picture;  // column after column, as painted

void ComputePicture() {
    InitHistory();
    g_picture.resize(static_cast<std::size_t>(kGridWidth) * kGridHeight);
    double cy[kGridHeight];
    for (int j = 0; j < kGridHeight; ++j) cy[j] = RowToImag(*thiss, j);
    int counts[kGridHeight];
    for (int i = 0; i < kGridWidth; ++i) {
        EscapeCountColumn(ColumnToReal(*thiss, i), cy, kGridHeight, counts);
        for (int j = 0; j < kGridHeight; ++j) g_picture[static_cast<std::size_t>(i) * kGridHeight + j] = BandColor(counts[j]);
    }
}

class CTimingFrame : public CFrameWnd {
public:
    CTimingFrame() { Create(nullptr, "Paint Timing", ws::WS_OVERLAPPEDWINDOW, rectDefault); }

protected:
    void OnPaint() {
        CPaintDC dc(this);
        const COLORREF* pixel = g_picture.data();
        for (int i = 0; i < kGridWidth; ++i) {
            for (int j = 0; j < kGridHeight; ++j) dc.SetPixel(i, j, *pixel++);
        }
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTimingFrame, CFrameWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CTimingApp : public CWinApp {
public:
    BOOL InitInstance() override {
        ComputePicture();
        m_pMainWnd = new CTimingFrame;
        m_pMainWnd->ShowWindow(m_nCmdShow);
        m_pMainWnd->UpdateWindow();
        const int paints = m_lpCmdLine != nullptr && *m_lpCmdLine != '\0' ? std::max(1, std::atoi(m_lpCmdLine)) : 50;

        std::vector<double> times;
        for (int n = 0; n < paints; ++n) {
            const auto start = std::chrono::steady_clock::now();
            m_pMainWnd->InvalidateRect(nullptr, TRUE);
            m_pMainWnd->UpdateWindow();
            ws::driver::Flush();
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        double sum = 0;
        for (const double t : times) sum += t;
        std::printf("%s: %d full paints, median %.2f ms, mean %.2f ms, min %.2f ms, max %.2f ms\n", AfxGetAppName(),
                    paints, times[times.size() / 2], sum / paints, times.front(), times.back());
        m_pMainWnd->DestroyWindow();  // ends the loop with status 0
        return TRUE;
    }
};

CTimingApp gTimingApp;

}  // namespace
