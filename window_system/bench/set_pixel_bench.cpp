// The cost of SetPixel on the path of a full paint: 720 x 540 calls in
// column order into a one-rectangle clip, and into a clip of two; the calls
// alone (BM_ColumnOrderCalls, with ns_per_call), and whole paints with their
// presents (BM_FullPaint...).
#include <benchmark/benchmark.h>

#include "headless.h"
#include "window_system.h"

namespace {

using namespace ws;

// Every message goes to DefWindowProcA; the benchmarks do their painting themselves between
// BeginPaint and EndPaint.
LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND Window() {
    headless::Reset();
    const WNDCLASSA wc{CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, Procedure, 0, 0, COLOR_WINDOW + 1, "bench"};
    // The result is not checked: a class named "bench" that is already registered makes this call
    // return 0 and leaves that class in place.
    RegisterClassA(&wc);
    const HWND hwnd = CreateWindowExA(0, "bench", "bench", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    return hwnd;
}

// With two rectangles the clip is a 720 x 100 band plus a 100 x 440 strip below it, 116,000
// pixels, so at most that many of the 388,800 SetPixel calls land inside it. Null invalidates the
// whole client area as one rectangle.
void Invalidate(HWND hwnd, bool twoRects) {
    if (twoRects) {
        const RECT top{0, 0, 720, 100};
        const RECT left{0, 100, 100, 540};
        InvalidateRect(hwnd, &top, FALSE);
        InvalidateRect(hwnd, &left, FALSE);
    } else {
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

void SetAllPixels(HDC hdc) {
    // x is the outer loop, so consecutive calls walk down one column. The colour changes with x
    // and y, and DoNotOptimize keeps each call's result.
    for (int x = 0; x < 720; ++x) {
        for (int y = 0; y < 540; ++y) {
            benchmark::DoNotOptimize(SetPixel(hdc, x, y, RGB(x & 0xFF, y & 0xFF, 7)));
        }
    }
}

void ReportPerPixel(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * 720 * 540);
    // With kIsRate the value is divided by the elapsed seconds, and kInvert then flips it, which
    // gives nanoseconds per call. For example, 10 iterations in 0.0389 s: 0.0389 / (3,888,000 ×
    // 1e-9) = 10 ns.
    state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * 720 * 540 * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Times whole paints: the invalidation, BeginPaint, the calls and EndPaint's present.
void Paint(benchmark::State& state, bool twoRects) {
    const HWND hwnd = Window();
    for (auto _ : state) {
        Invalidate(hwnd, twoRects);
        PAINTSTRUCT ps{};
        const HDC hdc = BeginPaint(hwnd, &ps);
        SetAllPixels(hdc);
        EndPaint(hwnd, &ps);
    }
    ReportPerPixel(state);
}

// Only the 388,800 calls of each paint are timed.
void Calls(benchmark::State& state, bool twoRects) {
    const HWND hwnd = Window();
    for (auto _ : state) {
        // The clock is paused around the invalidation, BeginPaint and EndPaint, so only
        // SetAllPixels is measured.
        state.PauseTiming();
        Invalidate(hwnd, twoRects);
        PAINTSTRUCT ps{};
        const HDC hdc = BeginPaint(hwnd, &ps);
        state.ResumeTiming();
        SetAllPixels(hdc);
        state.PauseTiming();
        EndPaint(hwnd, &ps);
        state.ResumeTiming();
    }
    ReportPerPixel(state);
}

void BM_ColumnOrderCallsOneRect(benchmark::State& state) { Calls(state, false); }
void BM_ColumnOrderCallsTwoRects(benchmark::State& state) { Calls(state, true); }
void BM_FullPaintOneRect(benchmark::State& state) { Paint(state, false); }
void BM_FullPaintTwoRects(benchmark::State& state) { Paint(state, true); }

BENCHMARK(BM_ColumnOrderCallsOneRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnOrderCallsTwoRects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPaintOneRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPaintTwoRects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
