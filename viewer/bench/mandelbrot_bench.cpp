// Speed of the escape counts over the whole 720 x 540 grid, as
// point-iterations per second, for three views of different depth.
#include <benchmark/benchmark.h>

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

void BM_Counts(benchmark::State& state, coord view) {
    long iterations = 0;
    for (auto _ : state) {
        const long sum = GridCountSum(view);
        benchmark::DoNotOptimize(sum);
        iterations += sum;
    }
    state.counters["point_iterations"] = benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_Counts, initial, ViewAfter({}))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Counts, interior, ViewAfter({{540, 270}, {360, 270}}))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Counts, edge, ViewAfter({{360, 270}, {123, 456}}))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
