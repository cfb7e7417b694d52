// The uncertainty range: the Latin hypercube and its reproducibility, the
// mapping of positions to values (log-uniform over wide ranges), the type-7
// percentiles, a fixed range giving the single run bit for bit, failed samples
// counted by reason, and results that do not depend on the thread count.

#include "field_reach.hpp"
#include "test_support.hpp"
#include "uncertainty_range.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <vector>

namespace {

using namespace solmet;

// ---------------------------------------------------------------------------
// Latin hypercube

class HypercubeStrata : public ::testing::TestWithParam<std::size_t> {};

// Each input's n strata are hit by exactly one sample: no two samples share a
// stratum and none is left empty, for a single sample as for many.
TEST_P(HypercubeStrata, EachStratumOncePerInput) {
    const std::size_t n = GetParam();
    const auto u = latin_hypercube(4, n, 7);
    ASSERT_EQ(u.size(), 4u);
    for (const auto& column : u) {
        ASSERT_EQ(column.size(), n);
        std::vector<int> hits(n, 0);
        for (const double x : column) {
            ASSERT_GE(x, 0.0);
            ASSERT_LT(x, 1.0);
            ++hits[static_cast<std::size_t>(std::floor(x * static_cast<double>(n)))];
        }
        EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), static_cast<long>(n));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HypercubeStrata, ::testing::Values(1, 2, 7, 200, 1000));

TEST(Hypercube, ReproducibleWithItsSeedAndDifferentAcrossSeeds) {
    const auto a = latin_hypercube(3, 50, 1);
    EXPECT_EQ(a, latin_hypercube(3, 50, 1));
    const auto b = latin_hypercube(3, 50, 2);
    for (std::size_t d = 0; d < 3; ++d)
        EXPECT_NE(a[d], b[d]) << "input " << d;
    // Two inputs of one hypercube are not the same order of strata either.
    EXPECT_NE(a[0], a[1]);
}

// The engine and the mappings are the program's own, so the positions of a
// seed are the same on every platform: pinned here against a change of
// engine or of mapping (a std distribution would differ between libraries).
TEST(Hypercube, PositionsArePinned) {
    const auto u = latin_hypercube(2, 3, default_range_seed);
    const std::vector<std::vector<double>> pinned{
        {0x1.b1c964c4a3fbp-3, 0x1.7cf61c8542a8bp-1, 0x1.30046f73b5664p-1},
        {0x1.d9a1c6aab19cfp-3, 0x1.b8382f14d7955p-1, 0x1.a36322737067bp-2}};
    EXPECT_EQ(u, pinned);
}

// ---------------------------------------------------------------------------
// Positions to values

struct ValueCase {
    Range r;
    double u;
    double expected;
    bool log_uniform;
};

class ValueAt : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueAt, UniformUpToAFactorOfTenLogUniformBeyond) {
    const ValueCase& c = GetParam();
    EXPECT_EQ(samples_log_uniform(c.r), c.log_uniform);
    EXPECT_NEAR(value_at(c.r, c.u), c.expected, 1e-12 * c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ValueAt,
    ::testing::Values(ValueCase{{7, 13}, 0.5, 10, false}, ValueCase{{1, 10}, 0.5, 5.5, false},
                      ValueCase{{1, 1000}, 0.5, std::sqrt(1000.0), true},
                      ValueCase{{1, 1000}, 1.0 / 3, 10, true},
                      ValueCase{{0, 1000}, 0.25, 250, false}, // no logarithm of 0
                      ValueCase{{2.5, 2.5}, 0.9, 2.5, false}));

// Over a range spanning three decades, each decade gets a third of the
// samples; a uniform sampling would put 90 % in the top decade.
TEST(ValueAt, WideRangeSpreadsOverItsDecades) {
    ReachRanges in{{1, 1000}, {10, 10}, {1, 1}, {1, 1}, std::nullopt, {30, 30}, 100};
    const auto samples = sample_inputs(in, 300, 3);
    int per_decade[3] = {0, 0, 0};
    for (const SampleInputs& s : samples) {
        const double M = std::get<ReachInputs>(s).load;
        ++per_decade[std::min(2, static_cast<int>(std::floor(std::log10(M))))];
    }
    EXPECT_EQ(per_decade[0], 100);
    EXPECT_EQ(per_decade[1], 100);
    EXPECT_EQ(per_decade[2], 100);
}

// A range added to one input leaves the samples of the others as they were:
// each input draws from its own stream.
TEST(SampleInputs, ARangeOnOneInputLeavesTheOthersAlone) {
    ReachRanges in{{15, 25}, {7, 13}, {0.7, 1.3}, {1, 1}, std::nullopt, {30, 30}, 100};
    const auto before = sample_inputs(in, 20, 9);
    in.velocity = {0.7, 1.3};
    const auto after = sample_inputs(in, 20, 9);
    for (std::size_t i = 0; i < 20; ++i) {
        const auto& b = std::get<ReachInputs>(before[i]);
        const auto& a = std::get<ReachInputs>(after[i]);
        EXPECT_EQ(a.load, b.load);
        EXPECT_EQ(a.stream.width, b.stream.width);
        EXPECT_EQ(a.stream.depth, b.stream.depth);
        EXPECT_EQ(b.stream.velocity, 1.0);
        EXPECT_EQ(a.toxicity, 100.0);
    }
}

// ---------------------------------------------------------------------------
// Percentiles

struct QuantileCase {
    std::vector<double> sorted;
    double p;
    double expected;
};

class Quantile : public ::testing::TestWithParam<QuantileCase> {};

// Values from R's quantile(type = 7) and numpy's percentile (linear).
TEST_P(Quantile, LinearBetweenOrderStatistics) {
    const QuantileCase& c = GetParam();
    EXPECT_DOUBLE_EQ(quantile_type7(c.sorted, c.p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(KnownData, Quantile,
                         ::testing::Values(QuantileCase{{1, 2, 3, 4}, 0.05, 1.15},
                                           QuantileCase{{1, 2, 3, 4}, 0.5, 2.5},
                                           QuantileCase{{1, 2, 3, 4}, 0.95, 3.85},
                                           QuantileCase{{15, 20, 35, 40, 50}, 0.05, 16},
                                           QuantileCase{{15, 20, 35, 40, 50}, 0.5, 35},
                                           QuantileCase{{15, 20, 35, 40, 50}, 0.95, 48},
                                           QuantileCase{{15, 20, 35, 40, 50}, 1, 50},
                                           QuantileCase{{42}, 0.05, 42},
                                           QuantileCase{{42}, 0.95, 42}));

TEST(Quantile, EqualNeighboursGiveTheirValueExactly) {
    const double x = 0.1 + 0.2;
    EXPECT_EQ(quantile_type7({x, x, x}, 0.05), x);
    EXPECT_EQ(quantile_type7({x, x, x}, 0.95), x);
}

// ---------------------------------------------------------------------------
// Whole ranges

// The field-data reach of a fixed range is the single run's, in every
// percentile and to the last bit, and every sample counts in it.
void expect_fixed_field_reach_is_the_run(const RangeResult& r, const FieldEstimate& single) {
    ASSERT_TRUE(single.available) << single.reason;
    EXPECT_EQ(r.field_counted, r.samples);
    EXPECT_EQ(r.field_with_q_ratio, single.with_q_ratio);
    EXPECT_EQ(r.field_extrapolated, single.at_end.extrapolated ? r.samples : 0u);
    EXPECT_EQ(r.field_capped, single.at_end.capped ? r.samples : 0u);
    const Spread& f = r.field_reach_ft;
    for (const double v : {f.p5, f.p50, f.p95, f.min, f.max})
        EXPECT_EQ(v, single.reach / ft2m);
}

void expect_fixed_range_is_the_run(const RangeResult& r, double temax, double L3) {
    EXPECT_EQ(r.ran, r.samples);
    EXPECT_EQ(r.failed, 0u);
    for (const Spread& s : {r.exposure_s}) {
        for (const double v : {s.p5, s.p50, s.p95, s.min, s.max})
            EXPECT_EQ(v, temax);
    }
    for (const double v :
         {r.reach_ft.p5, r.reach_ft.p50, r.reach_ft.p95, r.reach_ft.min, r.reach_ft.max})
        EXPECT_EQ(v, L3);
}

// The drop on a stream with nothing left to chance: every sample, and every
// percentile, is the run's own result to the last bit (the load shown to one
// decimal goes on to the stream, as in the run).
TEST(FixedRange, DropOnAStreamGivesTheRunBitForBit) {
    RunInputs run;
    run.load.drop = {Shape::circle, 0, 0, 0, 0, 10};
    run.load.product = 6;
    run.load.rate = 3;
    run.stream = {10, 1, 1, 0.5};
    const RunResult single = compute_run(run);

    RunRanges in;
    in.shape = Shape::circle;
    in.radius = Range::fixed(10);
    in.product = 6;
    in.rate = Range::fixed(3);
    in.width = Range::fixed(10);
    in.depth = Range::fixed(1);
    in.velocity = Range::fixed(1);
    in.slope_pct = Range::fixed(0.5);
    RangeOptions options;
    options.samples = 3;
    const RangeResult r = run_uncertainty_range(in, options);
    expect_fixed_range_is_the_run(r, single.reach.trace.temax, single.reach.trace.L3);
    expect_fixed_field_reach_is_the_run(r, field_estimate(single.reach.trace, NAN));
}

TEST(FixedRange, LoadGivenGivesTheReachBitForBit) {
    const ReachInputs reach{20, {10, 1, 1, std::nullopt}, 30, 100};
    const ReachResult single = compute_reach(reach);
    const ReachRanges in{Range::fixed(20),
                         Range::fixed(10),
                         Range::fixed(1),
                         Range::fixed(1),
                         std::nullopt,
                         Range::fixed(30),
                         100};
    RangeOptions options;
    options.samples = 4;
    expect_fixed_range_is_the_run(run_uncertainty_range(in, options), single.trace.temax,
                                  single.trace.L3);
}

// Q/Qa reaches every sample's field estimate, given as the ratio or as the
// mean annual discharge at the drop (10 cfs here over 40: Q/Qa 0.25), and
// the fixed range gives the run's field-data reach with it; the model's own
// percentiles do not move.
TEST(FixedRange, FieldReachTakesTheRangesQRatio) {
    const ReachInputs reach{20, {10, 1, 1, std::nullopt}, 30, 100};
    const ReachResult single = compute_reach(reach);
    ReachRanges in{Range::fixed(20),
                   Range::fixed(10),
                   Range::fixed(1),
                   Range::fixed(1),
                   std::nullopt,
                   Range::fixed(30),
                   100};
    RangeOptions options;
    options.samples = 3;
    const RangeResult without = run_uncertainty_range(in, options);
    expect_fixed_field_reach_is_the_run(without, field_estimate(single.trace, NAN));
    in.q_ratio = 0.1;
    const RangeResult with_ratio = run_uncertainty_range(in, options);
    expect_fixed_range_is_the_run(with_ratio, single.trace.temax, single.trace.L3);
    expect_fixed_field_reach_is_the_run(with_ratio, field_estimate(single.trace, 0.1));
    EXPECT_NE(with_ratio.field_reach_ft.p50, without.field_reach_ft.p50);
    in.q_ratio.reset();
    in.mean_annual_flow_cfs = 40;
    const RangeResult with_flow = run_uncertainty_range(in, options);
    expect_fixed_field_reach_is_the_run(
        with_flow, field_estimate(single.trace, q_ratio_from_mean_annual(
                                                    single.trace, 40 * (ft2m * ft2m * ft2m))));
}

// Widths around the widest river of the network tables (988.5 m, about
// 3243 ft): the wider samples fail, are counted under one reason though each
// quotes its own width, and the narrower ones still give percentiles.
TEST(FailedSamples, CountedByReasonNeverDropped) {
    const ReachRanges in{
        Range::fixed(1000), {3100, 3400}, Range::fixed(3), Range::fixed(2), std::nullopt,
        Range::fixed(100),  22.5};
    RangeOptions options;
    options.samples = 10;
    const RangeResult r = run_uncertainty_range(in, options);
    std::size_t too_wide = 0;
    for (const SampleOutcome& o : r.outcomes) {
        const double B = std::get<ReachInputs>(o.inputs).stream.width;
        EXPECT_TRUE(o.done);
        EXPECT_EQ(o.ran, B <= 3243) << B;
        if (B > 3243.3) ++too_wide;
    }
    ASSERT_GT(too_wide, 0u);
    EXPECT_EQ(r.ran + r.failed, r.samples);
    ASSERT_EQ(r.failures.size(), 1u) << r.failures[1].message;
    EXPECT_EQ(r.failures[0].kind, "NetworkRangeError");
    EXPECT_EQ(r.failures[0].count, r.failed);
    EXPECT_EQ(r.failures[0].message, r.outcomes[r.failures[0].first_sample].error);
    EXPECT_NE(r.failures[0].message.find("wider than the largest river"), std::string::npos);
    EXPECT_LE(r.reach_ft.min, r.reach_ft.p5);
    EXPECT_LE(r.reach_ft.p95, r.reach_ft.max);
}

// Two reasons at once: slopes below the usable range (refused before the
// model runs, as a run refuses them) and streams too wide for the network
// tables. Each is its own group; every failed sample is in one of them.
TEST(FailedSamples, DifferentReasonsAreDifferentGroups) {
    const ReachRanges in{
        Range::fixed(1000), {3100, 3400}, Range::fixed(3), Range::fixed(2), Range{0, 2e-7},
        Range::fixed(100),  22.5};
    RangeOptions options;
    options.samples = 10;
    const RangeResult r = run_uncertainty_range(in, options);
    ASSERT_EQ(r.failures.size(), 2u);
    EXPECT_GE(r.failures[0].count, r.failures[1].count);
    std::size_t in_groups = 0;
    for (const FailureGroup& g : r.failures) {
        in_groups += g.count;
        const auto same_kind =
            std::count_if(r.outcomes.begin(), r.outcomes.end(),
                          [&](const SampleOutcome& o) { return !o.ran && o.error_kind == g.kind; });
        EXPECT_EQ(static_cast<std::size_t>(same_kind), g.count) << g.kind;
    }
    EXPECT_EQ(in_groups, r.failed);
    EXPECT_EQ(r.ran + r.failed, 10u);
    for (const SampleOutcome& o : r.outcomes) {
        const double S = *std::get<ReachInputs>(o.inputs).stream.slope_pct;
        if (S > 0 && S < 1e-7) {
            EXPECT_EQ(o.error_kind, "InputError") << S;
        }
    }
}

TEST(Range, ResultsDoNotDependOnTheThreadCount) {
    const ReachRanges in{{14, 26}, {7, 13}, {0.7, 1.3}, {0.7, 1.3}, std::nullopt, {21, 39}, 100};
    std::vector<RangeResult> results;
    for (const int threads : {1, 2, 3}) {
        RangeOptions options;
        options.samples = 12;
        options.threads = threads;
        results.push_back(run_uncertainty_range(in, options));
    }
    for (std::size_t k = 1; k < results.size(); ++k) {
        for (std::size_t i = 0; i < 12; ++i) {
            EXPECT_EQ(results[k].outcomes[i].exposure_s, results[0].outcomes[i].exposure_s);
            EXPECT_EQ(results[k].outcomes[i].reach_ft, results[0].outcomes[i].reach_ft);
            EXPECT_EQ(results[k].outcomes[i].field_reach_ft, results[0].outcomes[i].field_reach_ft);
        }
        EXPECT_EQ(results[k].reach_ft.p50, results[0].reach_ft.p50);
        EXPECT_EQ(results[k].exposure_s.p95, results[0].exposure_s.p95);
        EXPECT_EQ(results[k].field_reach_ft.p5, results[0].field_reach_ft.p5);
        EXPECT_EQ(results[k].field_reach_ft.p95, results[0].field_reach_ft.p95);
        EXPECT_EQ(results[k].field_counted, results[0].field_counted);
        EXPECT_EQ(results[k].field_extrapolated, results[0].field_extrapolated);
    }
    EXPECT_LT(results[0].reach_ft.min, results[0].reach_ft.max);
    EXPECT_LT(results[0].field_reach_ft.min, results[0].field_reach_ft.max);
}

// Without the outcomes kept (the command line's way, for long runs) the
// samples are drawn a block at a time: the same percentiles and the same
// failure groups, their first samples included, as with every outcome kept,
// over more samples than one block holds.
TEST(Range, WithoutOutcomesTheSameAnswer) {
    const ReachRanges in{Range::fixed(1000), {3000, 3400},      {2, 4}, {1.5, 2.5},
                         Range{0, 2e-7},     Range::fixed(100), 22.5};
    RangeOptions options;
    options.samples = 700;
    options.seed = 11;
    const RangeResult kept = run_uncertainty_range(in, options);
    options.keep_outcomes = false;
    std::size_t progress = 0;
    options.progress = [&](std::size_t done, std::size_t) { progress = done; };
    const RangeResult lean = run_uncertainty_range(in, options);
    EXPECT_EQ(kept.outcomes.size(), 700u);
    EXPECT_TRUE(lean.outcomes.empty());
    EXPECT_EQ(progress, 700u);
    EXPECT_EQ(lean.ran, kept.ran);
    EXPECT_EQ(lean.failed, kept.failed);
    // The field-data reach counts the samples that ran and gave one, and
    // no failed sample.
    EXPECT_EQ(lean.field_counted, kept.field_counted);
    EXPECT_EQ(lean.field_extrapolated, kept.field_extrapolated);
    const auto with_field =
        std::count_if(kept.outcomes.begin(), kept.outcomes.end(),
                      [](const SampleOutcome& o) { return !std::isnan(o.field_reach_ft); });
    EXPECT_EQ(static_cast<std::size_t>(with_field), kept.field_counted);
    for (const SampleOutcome& o : kept.outcomes)
        EXPECT_TRUE(o.ran || std::isnan(o.field_reach_ft));
    ASSERT_GT(lean.ran, 0u);
    ASSERT_GT(lean.failed, 0u);
    for (const auto& [a, b] :
         {std::pair{lean.reach_ft, kept.reach_ft}, std::pair{lean.exposure_s, kept.exposure_s},
          std::pair{lean.field_reach_ft, kept.field_reach_ft}}) {
        EXPECT_EQ(a.p5, b.p5);
        EXPECT_EQ(a.p50, b.p50);
        EXPECT_EQ(a.p95, b.p95);
        EXPECT_EQ(a.min, b.min);
        EXPECT_EQ(a.max, b.max);
    }
    ASSERT_EQ(lean.failures.size(), kept.failures.size());
    for (std::size_t g = 0; g < lean.failures.size(); ++g) {
        EXPECT_EQ(lean.failures[g].kind, kept.failures[g].kind);
        EXPECT_EQ(lean.failures[g].message, kept.failures[g].message);
        EXPECT_EQ(lean.failures[g].count, kept.failures[g].count);
        EXPECT_EQ(lean.failures[g].first_sample, kept.failures[g].first_sample);
    }
    // The first sample of a group is the lowest of its samples.
    for (const FailureGroup& g : kept.failures)
        for (std::size_t i = 0; i < g.first_sample; ++i)
            EXPECT_TRUE(kept.outcomes[i].ran || kept.outcomes[i].error_kind != g.kind) << i;
}

TEST(Range, ProgressCountsEverySampleAndCancelLeavesTheRestUndone) {
    const ReachRanges in{{14, 26},
                         Range::fixed(10),
                         Range::fixed(1),
                         Range::fixed(1),
                         std::nullopt,
                         Range::fixed(30),
                         100};
    std::vector<std::size_t> seen;
    RangeOptions options;
    options.samples = 6;
    options.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 6u);
        seen.push_back(done);
    };
    const RangeResult all = run_uncertainty_range(in, options);
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(all.cancelled);

    std::atomic<bool> cancel = true;
    options.progress = nullptr;
    options.cancel = &cancel;
    const RangeResult none = run_uncertainty_range(in, options);
    EXPECT_TRUE(none.cancelled);
    EXPECT_EQ(none.ran + none.failed, 0u);
    EXPECT_TRUE(std::isnan(none.exposure_s.max));
}

// Cancelled midway (as a window's Cancel button does from another thread):
// the samples already run keep their results, the rest are neither results
// nor failures, and the result says it is incomplete.
TEST(Range, CancelMidwayKeepsWhatRan) {
    const ReachRanges in{{14, 26},
                         Range::fixed(10),
                         Range::fixed(1),
                         Range::fixed(1),
                         std::nullopt,
                         Range::fixed(30),
                         100};
    std::atomic<bool> cancel = false;
    RangeOptions options;
    options.samples = 8;
    options.threads = 1;
    options.cancel = &cancel;
    options.progress = [&](std::size_t done, std::size_t) {
        if (done == 3) cancel = true;
    };
    const RangeResult r = run_uncertainty_range(in, options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.ran, 3u);
    EXPECT_EQ(r.failed, 0u);
    EXPECT_TRUE(r.failures.empty());
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(r.outcomes[i].done, i < 3) << i;
    EXPECT_FALSE(std::isnan(r.reach_ft.p50));
}

struct BadRange {
    const char* what;
    ReachRanges in;
    const char* says;
};

class BadRanges : public ::testing::TestWithParam<BadRange> {};

TEST_P(BadRanges, RefusedNamingTheInputAndUnit) {
    const BadRange& c = GetParam();
    try {
        run_uncertainty_range(c.in);
        FAIL() << "accepted " << c.what;
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
}

using solmet::test::nan;

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRanges,
    ::testing::Values(
        BadRange{"low above high",
                 {{20, 20}, {13, 7}, {1, 1}, {1, 1}, std::nullopt, {30, 30}, 100},
                 "width_ft (ft): the range 13.0 to 7.0 has its low end above its high end"},
        BadRange{"negative",
                 {{20, 20}, {10, 10}, {-1, 1}, {1, 1}, std::nullopt, {30, 30}, 100},
                 "depth_ft (ft): the range -1.0 to 1.0 is negative"},
        BadRange{"not finite",
                 {{20, 20}, {10, 10}, {1, 1}, {1, nan}, std::nullopt, {30, 30}, 100},
                 "velocity_ft_s (ft/s): the range 1.0 to nan is not finite"}));

} // namespace
