// Speed of the model's hot paths on the reference scenarios:
//   no march  20 lb, 10 ft x 1 ft at 1 ft/s, Ls 30 ft, Ct 100 mg/L (order 3)
//   march     1000 lb, 4 ft x 1 ft at 1 ft/s, Ls 100 ft, Ct 22.5 mg/L (orders 2-5)
//   long      5000 lb, 3 ft x 0.5 ft at 1.5 ft/s, Ls 200 ft, Ct 15 mg/L (orders 2-8)
// The "plain" cases run the same formulas element by element on one thread
// (tests/support/plain_kernels.hpp): the baseline the kernels are measured
// against.

#include "main_functions.hpp"
#include "plain_kernels.hpp"
#include "scenarios.hpp"
#include "simd_targets.hpp"

#include <cstdio>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

// Heap in use, and its peak, over the whole process: every allocation of the
// model goes through these, so the peak during one calculation is its memory.
namespace heap {
std::atomic<std::size_t> in_use{0}, peak{0};
void note_alloc(void* p) {
    if (!p) return;
    const std::size_t now = in_use += malloc_usable_size(p);
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}
} // namespace heap

void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    heap::note_alloc(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p) heap::in_use -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

using namespace solmet;

namespace {

using namespace bench;

// The starting-reach inputs of exposure_time for a scenario, as the driver forms them.
struct ExposureInputs {
    double Cp;
    Vector P, lambdas;
};

ExposureInputs exposure_inputs(const Scenario& s) {
    const SpillTrace tr = SOLMET_spilltrace(s.M, s.B, s.H, s.U, s.Ls, s.S0, s.Ct);
    ExposureInputs in{s.Ct / l2m3 / tr.C0, {}, {}};
    for (double x : tr.xt) {
        in.P.push_back(s.U * ft2m * x / tr.K);
        in.lambdas.push_back(s.Ls * ft2m / x);
    }
    return in;
}

void BM_exposure_time(benchmark::State& state) {
    const ExposureInputs in = exposure_inputs(no_march);
    for (auto _ : state)
        benchmark::DoNotOptimize(exposure_time(in.Cp, in.P, in.lambdas));
    state.SetLabel(simd::target_name(simd::active_target()));
}
BENCHMARK(BM_exposure_time)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_exposure_time_plain(benchmark::State& state) {
    const ExposureInputs in = exposure_inputs(no_march);
    for (auto _ : state)
        for (std::size_t i = 0; i < in.P.size(); ++i)
            benchmark::DoNotOptimize(plain::exposure_time(in.Cp, in.P[i], in.lambdas[i]));
}
BENCHMARK(BM_exposure_time_plain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_affectedlength(benchmark::State& state) {
    const Scenario s = no_march;
    for (auto _ : state)
        benchmark::DoNotOptimize(SOLMET_affectedlength(s.M * lb2mg, s.B * ft2m, s.H * ft2m,
                                                       s.U * ft2m, s.Ls * ft2m, s.S0, s.Ct / l2m3));
}
BENCHMARK(BM_affectedlength)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_affectedlength_peaks_plain(benchmark::State& state) {
    // The 100 peak searches of the affected length, which dominate its cost.
    const Scenario s = no_march;
    const double M = s.M * lb2mg, B = s.B * ft2m, H = s.H * ft2m, U = s.U * ft2m, Ls = s.Ls * ft2m,
                 Ct = s.Ct / l2m3;
    const AffectedLength a = SOLMET_affectedlength(M, B, H, U, Ls, 0, Ct);
    const double C0 = M / (B * H * Ls);
    const double base = Ls > a.Lp ? Ls : a.Lp;
    for (auto _ : state)
        for (int j = 0; j < 100; ++j)
            benchmark::DoNotOptimize(
                plain::peak_concentration(base * (1 + 0.01 * (j - 1)), C0, U, a.K, Ls));
}
BENCHMARK(BM_affectedlength_peaks_plain)->Unit(benchmark::kMillisecond)->UseRealTime();

// One routing of the march scenario's first downstream order, last point.
struct RoutingCase {
    double x, x0, U, K, tmax;
    Vector t1, f1;
};

RoutingCase routing_case() {
    const Scenario s = march;
    const SpillTrace tr = SOLMET_spilltrace(s.M, s.B, s.H, s.U, s.Ls, s.S0, s.Ct);
    const double U = s.U * ft2m, Ls = s.Ls * ft2m;
    const double xu = 1600, tmu = xu / U, sigt = std::sqrt(2 * tr.K * xu / std::pow(U, 3.0));
    RoutingCase rc;
    rc.t1 = linear_grid(0, tmu + 6 * sigt, 100);
    rc.f1 = pulse_concentration(xu, rc.t1, tr.C0, U, tr.K, Ls);
    for (double& c : rc.f1)
        c /= Qr;
    const MarchedOrder& o = tr.orders.front();
    rc.x = o.xd.back();
    rc.x0 = o.x0;
    rc.U = o.Ui;
    rc.K = o.Ki;
    rc.tmax = tmu + rc.x / rc.U + 6 * std::sqrt(2 * rc.K * rc.x / std::pow(rc.U, 3.0));
    return rc;
}

void BM_conc_C0tfn(benchmark::State& state) {
    const RoutingCase rc = routing_case();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            compute_conc_C0tfn(rc.x, rc.x0, rc.U, rc.K, rc.t1, rc.f1, rc.tmax));
}
BENCHMARK(BM_conc_C0tfn)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the march keeps of a point it does not carry on, the peak and the
// exposure: from the whole routed record, and from the times that decide them.
void BM_point_whole_record(benchmark::State& state) {
    const RoutingCase rc = routing_case();
    const double Ct = march.Ct / l2m3;
    for (auto _ : state) {
        const RoutedPoint p = route_point(rc.x, rc.x0, rc.U, rc.K, rc.t1, rc.f1, rc.tmax, Ct);
        benchmark::DoNotOptimize(max_whole(p.rec.C));
        benchmark::DoNotOptimize(compute_exposure(p.rec.t, p.rec.C, Ct));
    }
}
BENCHMARK(BM_point_whole_record)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_point_summary(benchmark::State& state) {
    const RoutingCase rc = routing_case();
    const double Ct = march.Ct / l2m3;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            summarize_point(rc.x, rc.x0, rc.U, rc.K, rc.t1, rc.f1, rc.tmax, Ct, true));
}
BENCHMARK(BM_point_summary)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_conc_C0tfn_plain(benchmark::State& state) {
    const RoutingCase rc = routing_case();
    for (auto _ : state)
        benchmark::DoNotOptimize(plain::conc_C0tfn(rc.x, rc.x0, rc.U, rc.K, rc.t1, rc.f1, rc.tmax));
}
BENCHMARK(BM_conc_C0tfn_plain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_driver(benchmark::State& state, Scenario s) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SOLMET_spillcalc6(s.M, s.B, s.H, s.U, s.Ls, s.S0, s.Ct));
    // Peak heap of one more calculation above what was in use before it.
    const std::size_t before = heap::in_use.load();
    heap::peak = before;
    benchmark::DoNotOptimize(SOLMET_spillcalc6(s.M, s.B, s.H, s.U, s.Ls, s.S0, s.Ct));
    state.counters["peak_heap_MB"] = static_cast<double>(heap::peak.load() - before) / 1e6;
}
BENCHMARK_CAPTURE(BM_driver, no_march, no_march)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_driver, march_4_orders, march)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_driver, march_7_orders, long_march)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// SOLMET_SIMD_TARGET=AVX2 (or AVX3, SSE4, SCALAR, NEON, SVE) measures the
// kernels on that instruction set instead of the best one this CPU runs.
int main(int argc, char** argv) {
    if (!simd::pin_from_environment()) {
        std::fprintf(stderr, "SOLMET_SIMD_TARGET names no instruction set this CPU runs\n");
        return 2;
    }
    benchmark::AddCustomContext("simd_target", simd::target_name(simd::active_target()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
