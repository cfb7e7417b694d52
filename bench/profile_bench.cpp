// Speed of the profile along the stream and of the history at a point, on the
// scenarios of model_bench.cpp. A Compute Length with its profile
// (SOLMET_spillprofile) is measured beside the driver alone (BM_driver there)
// and the profile by itself, from a trace.

#include "main_functions.hpp"
#include "scenarios.hpp"

#include <benchmark/benchmark.h>

using namespace solmet;

namespace {

using namespace bench;

SpillTrace trace_of(const Scenario& s) {
    return SOLMET_spilltrace(s.M, s.B, s.H, s.U, s.Ls, s.S0, s.Ct);
}

void BM_driver_with_profile(benchmark::State& state, Scenario s) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SOLMET_spillprofile(s.M, s.B, s.H, s.U, s.Ls, s.S0, s.Ct));
}
BENCHMARK_CAPTURE(BM_driver_with_profile, no_march, no_march)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_driver_with_profile, march_4_orders, march)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_driver_with_profile, march_7_orders, long_march)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_spill_profile(benchmark::State& state, Scenario s) {
    const SpillTrace tr = trace_of(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(spill_profile(tr));
}
BENCHMARK_CAPTURE(BM_spill_profile, no_march, no_march)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_spill_profile, march_4_orders, march)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// x in m from the drop.
void BM_point_history(benchmark::State& state, Scenario s, double x) {
    const SpillTrace tr = trace_of(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(point_history(tr, x));
}
// The starting reach: the closed form.
BENCHMARK_CAPTURE(BM_point_history, starting_reach_no_march, no_march, 50.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_point_history, starting_reach_order_1, march, 1000.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Order 5, four orders below the starting order 1: one routing from the
// march's record at the confluence.
BENCHMARK_CAPTURE(BM_point_history, four_orders_down, march, 60000.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Order 8, three orders past the end of the march: the record carried to the
// end of orders 5, 6 and 7, then routed to the point.
BENCHMARK_CAPTURE(BM_point_history, three_orders_past_the_march, march, 700000.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
