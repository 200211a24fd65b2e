// Speed of the escape counts over the whole 720 x 540 grid, as
// point-iterations per second, for three views of different depth:
// BM_Counts/<view> is the plain scalar loop, BM_Counts/<view>/<form> the
// column function of each form this processor has, and BM_Paint/<view> one
// whole paint of the real main frame on the headless window system.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "escape_columns.h"
#include "tests/fresh_program.h"
#include "main.h"
#include "view_history.h"
#include "escape_time.h"
#include "plane_mapping.h"

namespace {

coord ViewAfter(std::initializer_list<std::pair<int, int>> clicks) {
    coord view{kInitialXmin, kInitialXmax, kInitialYmin, kInitialYmax, nullptr};
    for (auto [x, y] : clicks) {
        view = ZoomBox(view, x, y);
    }
    return view;
}

struct NamedView {
    const char* name;
    coord view;
};

const std::vector<NamedView>& Views() {
    static const std::vector<NamedView> views = {
        {"initial", ViewAfter({})},
        {"interior", ViewAfter({{540, 270}, {360, 270}})},
        {"edge", ViewAfter({{360, 270}, {123, 456}})},
    };
    return views;
}

// Sum of the escape counts of every pixel, in the paint's column order.
long GridCountSum(const coord& view) {
    long total = 0;
    for (int i = 0; i < kGridWidth; ++i) {
        const double cx = ColumnToReal(view, i);
        for (int j = 0; j < kGridHeight; ++j) {
            total += EscapeCount(cx, RowToImag(view, j));
        }
    }
    return total;
}

// The same sum with the column function of `form`, as a paint would use it:
// the imaginary parts of the rows once, then one call per column.
long GridCountSumWith(EscapeForm form, const coord& view, std::vector<double>& cy, std::vector<int>& counts) {
    for (int j = 0; j < kGridHeight; ++j) {
        cy[j] = RowToImag(view, j);
    }
    long total = 0;
    for (int i = 0; i < kGridWidth; ++i) {
        EscapeCountColumnWith(form, ColumnToReal(view, i), cy.data(), kGridHeight, counts.data());
        for (int j = 0; j < kGridHeight; ++j) {
            total += counts[j];
        }
    }
    return total;
}

void ReportPointIterations(benchmark::State& state, long iterations) {
    state.counters["point_iterations"] = benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate);
}

void BM_Counts(benchmark::State& state, coord view) {
    long iterations = 0;
    for (auto _ : state) {
        const long sum = GridCountSum(view);
        benchmark::DoNotOptimize(sum);
        iterations += sum;
    }
    ReportPointIterations(state, iterations);
}

void BM_CountsWith(benchmark::State& state, coord view, EscapeForm form) {
    std::vector<double> cy(kGridHeight);
    std::vector<int> counts(kGridHeight);
    long iterations = 0;
    for (auto _ : state) {
        const long sum = GridCountSumWith(form, view, cy, counts);
        benchmark::DoNotOptimize(sum);
        iterations += sum;
    }
    ReportPointIterations(state, iterations);
}

// The forms are known only at run time, so the benchmarks are registered
// then: per view the plain loop first, then each form.
void RegisterCountBenchmarks() {
    for (const NamedView& v : Views()) {
        const std::string name = std::string("BM_Counts/") + v.name;
        benchmark::RegisterBenchmark(name.c_str(), BM_Counts, v.view)->Unit(benchmark::kMillisecond);
        for (EscapeForm form : SupportedEscapeForms()) {
            const std::string form_name = name + "/" + EscapeFormName(form);
            benchmark::RegisterBenchmark(form_name.c_str(), BM_CountsWith, v.view, form)->Unit(benchmark::kMillisecond);
        }
    }
}

// One full paint as the program makes it: the whole client area invalid with
// erase, as after a zoom, then the paint handler through the window system.
void BM_Paint(benchmark::State& state, coord view) {
    FreshProgram();
    gMainApp.InitInstance();
    const ws::HWND hwnd = gMainApp.m_pMainWnd->m_hWnd;
    PushView(view.xmin, view.xmax, view.ymin, view.ymax);
    first = false;
    const long per_paint = GridCountSum(view);
    long iterations = 0;
    for (auto _ : state) {
        ws::InvalidateRect(hwnd, nullptr, ws::TRUE);
        ws::UpdateWindow(hwnd);
        iterations += per_paint;
    }
    state.counters["point_iterations"] =
        benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate);
}

void RegisterPaintBenchmarks() {
    for (const NamedView& v : Views()) {
        const std::string name = std::string("BM_Paint/") + v.name;
        benchmark::RegisterBenchmark(name.c_str(), BM_Paint, v.view)->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterCountBenchmarks();
    RegisterPaintBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
