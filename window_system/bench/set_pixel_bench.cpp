// The cost of SetPixel on the path of a full paint: 720 x 540 calls in
// column order into a one-rectangle clip, and into a clip of two.
#include <benchmark/benchmark.h>

#include "headless.h"
#include "window_system.h"

namespace {

using namespace ws;

LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND Window() {
    headless::Reset();
    const WNDCLASSA wc{CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, Procedure, 0, 0, COLOR_WINDOW + 1, "bench"};
    RegisterClassA(&wc);
    const HWND hwnd = CreateWindowExA(0, "bench", "bench", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    return hwnd;
}

void Paint(benchmark::State& state, bool twoRects) {
    const HWND hwnd = Window();
    for (auto _ : state) {
        if (twoRects) {
            const RECT top{0, 0, 720, 100};
            const RECT left{0, 100, 100, 540};
            InvalidateRect(hwnd, &top, FALSE);
            InvalidateRect(hwnd, &left, FALSE);
        } else {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        PAINTSTRUCT ps{};
        const HDC hdc = BeginPaint(hwnd, &ps);
        for (int x = 0; x < 720; ++x) {
            for (int y = 0; y < 540; ++y) {
                benchmark::DoNotOptimize(SetPixel(hdc, x, y, RGB(x & 0xFF, y & 0xFF, 7)));
            }
        }
        EndPaint(hwnd, &ps);
    }
    state.SetItemsProcessed(state.iterations() * 720 * 540);
}

void BM_FullPaintOneRect(benchmark::State& state) { Paint(state, false); }
void BM_FullPaintTwoRects(benchmark::State& state) { Paint(state, true); }

BENCHMARK(BM_FullPaintOneRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPaintTwoRects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
