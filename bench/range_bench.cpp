// The uncertainty range of the two worked examples with +-30 % on the
// stream's width, depth and velocity, 200 samples each: the time a user waits
// for a range. Threads as OMP_NUM_THREADS gives them.

#include "uncertainty_range.hpp"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using solmet::Range;
using solmet::ReachRanges;

Range pm30(double v) {
    return {0.7 * v, 1.3 * v};
}

void run_range(benchmark::State& state, const ReachRanges& in) {
    solmet::RangeOptions options;
    options.samples = 200;
    for (auto _ : state) {
        const solmet::RangeResult r = solmet::run_uncertainty_range(in, options);
        if (r.failed != 0) throw std::runtime_error("a sample of the benchmark failed");
        benchmark::DoNotOptimize(r.reach_ft.p50);
    }
    state.counters["samples"] = 200;
}

// 20 lb into a 10 ft wide, 1 ft deep stream at 1 ft/s, 30 ft drop, 100 mg/L:
// the affected reach stays in its starting order.
void BM_RangeNoMarch(benchmark::State& state) {
    run_range(state,
              {Range::fixed(20), pm30(10), pm30(1), pm30(1), std::nullopt, Range::fixed(30), 100});
}

// 1000 lb into a 4 ft wide stream, 100 ft drop, 22.5 mg/L: the march over
// the downstream orders.
void BM_RangeMarch(benchmark::State& state) {
    run_range(state, {Range::fixed(1000), pm30(4), pm30(1), pm30(1), std::nullopt,
                      Range::fixed(100), 22.5});
}

BENCHMARK(BM_RangeNoMarch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RangeMarch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
