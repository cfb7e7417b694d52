// The uncertainty range of the two worked examples with +-30 % on the
// stream's width, depth and velocity, 200 samples each: the time a user waits
// for a range. Threads as OMP_NUM_THREADS gives them.

#include "spill_driver.hpp"
#include "uncertainty_range.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <stdexcept>
#include <string>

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

// The march with 10 points of interest, from the starting reach to two
// orders beyond the affected reach: the table of plausible extremes a user
// waits for. The points are read from each sample's own run.
void BM_RangeMarchPoints(benchmark::State& state) {
    const ReachRanges in{Range::fixed(1000), pm30(4),           pm30(1), pm30(1),
                         std::nullopt,       Range::fixed(100), 22.5};
    solmet::RangeOptions options;
    options.samples = 200;
    options.threads = static_cast<int>(state.range(0));
    options.keep_outcomes = false; // as the command line runs it
    const double mi = 5280 * solmet::ft2m;
    // Orders 1 and 2, 3, 4, 5 (the march, which ends 48.5 mi down), 6 and 7.
    options.points_m = {0.5 * mi, 1 * mi,  3 * mi,  5 * mi,  11 * mi,
                        20 * mi,  30 * mi, 48 * mi, 60 * mi, 150 * mi};
    for (auto _ : state) {
        const solmet::RangeResult r = solmet::run_uncertainty_range(in, options);
        if (r.failed != 0) throw std::runtime_error("a sample of the benchmark failed");
        benchmark::DoNotOptimize(r.points.back().C_peak_p95);
    }
    state.counters["samples"] = 200;
    state.counters["points"] = 10;
}

// kB from a line of /proc/self/status ("VmHWM:", "VmRSS:").
double status_kb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size()));
    return 0;
}

// The memory a long range holds above what the process held before it: the
// peak resident set (reset before the run) less the resident set at the
// start, per sample. With keep_outcomes (the window's way) every sample's
// inputs and outcome are kept; without (the command line's) two doubles of
// each sample that ran, and the hypercube's strata.
void BM_RangeMemory(benchmark::State& state) {
    const ReachRanges in{Range::fixed(20), pm30(10),         pm30(1), pm30(1),
                         std::nullopt,     Range::fixed(30), 100};
    solmet::RangeOptions options;
    options.samples = 20000;
    options.keep_outcomes = state.range(0) != 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again here
        const double before = status_kb("VmRSS:");
        const solmet::RangeResult r = solmet::run_uncertainty_range(in, options);
        benchmark::DoNotOptimize(r.reach_ft.p50);
        state.counters["peak_bytes_per_sample"] =
            (status_kb("VmHWM:") - before) * 1024 / static_cast<double>(options.samples);
    }
    state.counters["samples"] = static_cast<double>(options.samples);
}

BENCHMARK(BM_RangeMemory)
    ->ArgName("keep_outcomes")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK(BM_RangeNoMarch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RangeMarch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_RangeMarchPoints)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
