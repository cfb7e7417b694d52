// Points of interest: the histories at several points of one run are the
// single point's, bit for bit, with or without their curves; over an
// uncertainty range each point's percentiles come from the samples' own runs,
// a fixed range gives the run's own values, a refused point leaves the
// samples' reach and exposure alone, and the threads do not change a bit.

#include "points_of_interest.hpp"
#include "uncertainty_range.hpp"

#include "main_functions.hpp"
#include "model_error.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace solmet;

// Equal to the last bit, NaN equal to NaN.
::testing::AssertionResult SameBits(double a, double b) {
    if (std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " != " << b;
}

void expect_same_landmarks(const PointHistory& a, const PointHistory& b) {
    EXPECT_TRUE(SameBits(a.x, b.x));
    EXPECT_EQ(a.order, b.order);
    EXPECT_EQ(a.routed, b.routed);
    EXPECT_TRUE(SameBits(a.t_peak, b.t_peak));
    EXPECT_TRUE(SameBits(a.C_peak, b.C_peak));
    EXPECT_EQ(a.reaches, b.reaches);
    EXPECT_TRUE(SameBits(a.arrival, b.arrival));
    EXPECT_TRUE(SameBits(a.clear, b.clear));
    EXPECT_TRUE(SameBits(a.duration, b.duration));
}

// A point as the fraction f of the way along stream order k (f = 0 is the
// confluence at its head, which still belongs to order k - 1).
struct AlongOrder {
    const char* name;
    int order;
    double f;
};

double at(const AlongOrder& p) {
    return order_end(p.order - 1) + p.f * (order_end(p.order) - order_end(p.order - 1));
}

// The march through orders 2 to 5 (1000 lb into a 4 ft wide, 1 ft deep creek
// at 1 ft/s, 100 ft drop, 22.5 mg/L), whose affected reach ends at the end of
// order 5.
const ReachInputs march{1000, {4, 1, 1, std::nullopt}, 100, 22.5};

const std::vector<AlongOrder> march_points{
    {"NearTheDrop", 1, 0.001},
    {"MidStartingReach", 1, 0.5},
    {"AtTheFirstConfluence", 1, 1},
    {"JustBelowTheFirstConfluence", 2, 1e-5},
    {"MidOrder3", 3, 0.5},
    {"BelowConfluence4InsideTheFirstPercent", 4, 0.002},
    {"EndOfTheMarch", 5, 1},
    {"BeyondTheReachOrder6", 6, 0.5},
    {"TwoOrdersBeyondTheMarch", 7, 0.3},
    {"EndOfOrderTen", 10, 1},
    // Back up after the farthest: the records carried beyond the march for
    // the points above serve it.
    {"BackInOrder8AfterOrderTen", 8, 0.9},
};

std::vector<double> distances(const std::vector<AlongOrder>& points) {
    std::vector<double> x;
    for (const AlongOrder& p : points)
        x.push_back(at(p));
    return x;
}

TEST(PointsOfInterest, EachRowIsThePointsOwnHistoryBitForBit) {
    const SpillTrace trace = compute_reach(march).trace;
    ASSERT_EQ(trace.SO1, 1);
    ASSERT_EQ(trace.orders.size(), 4u);
    const std::vector<double> x = distances(march_points);
    const std::vector<PointHistory> rows = point_histories(trace, x);
    const std::vector<PointHistory> bare = point_landmarks(trace, x);
    ASSERT_EQ(rows.size(), x.size());
    ASSERT_EQ(bare.size(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        SCOPED_TRACE(march_points[i].name);
        const PointHistory one = point_history(trace, x[i]);
        expect_same_landmarks(rows[i], one);
        EXPECT_EQ(rows[i].t, one.t);
        EXPECT_EQ(rows[i].C, one.C);
        // Without the curve: the same landmarks, read before any curve is drawn.
        expect_same_landmarks(bare[i], one);
        EXPECT_TRUE(bare[i].t.empty());
        EXPECT_TRUE(bare[i].C.empty());
        EXPECT_FALSE(one.t.empty());
    }
    // The table covers every kind of point: the slug, the march's own orders,
    // orders carried beyond it, points reached and not.
    EXPECT_FALSE(rows[1].routed);
    EXPECT_TRUE(rows[4].routed && rows[4].reaches);
    EXPECT_EQ(rows[8].order, 7);
    EXPECT_FALSE(rows[8].reaches);
}

TEST(PointsOfInterest, ARefusedPointRefusesTheListAsTheSinglePointDoes) {
    const SpillTrace trace = compute_reach(march).trace;
    const std::vector<double> x{100, order_end(10) * (1 + 1e-9)};
    EXPECT_THROW(point_histories(trace, x), NetworkRangeError);
    EXPECT_THROW(point_landmarks(trace, std::vector<double>{100, -1}), InputError);
    EXPECT_TRUE(point_histories(trace, {}).empty());
}

// ---------------------------------------------------------------------------
// Over an uncertainty range

ReachRanges fixed_march() {
    return {Range::fixed(march.load),
            Range::fixed(march.stream.width),
            Range::fixed(march.stream.depth),
            Range::fixed(march.stream.velocity),
            std::nullopt,
            Range::fixed(march.misapplication_length),
            march.toxicity};
}

TEST(PointsOfInterestRange, FixedInputsGiveTheRunsOwnValuesAtEveryPoint) {
    const SpillTrace trace = compute_reach(march).trace;
    std::vector<double> x = distances(march_points);
    const double past_ten = order_end(10) + 1000;
    x.push_back(past_ten);
    RangeOptions options;
    options.samples = 3;
    options.points_m = x;
    const RangeResult r = run_uncertainty_range(fixed_march(), options);
    ASSERT_EQ(r.ran, 3u);
    ASSERT_EQ(r.points.size(), x.size());
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
        SCOPED_TRACE(march_points[i].name);
        const PointHistory h = point_history(trace, x[i]);
        const PointSpread& s = r.points[i];
        EXPECT_EQ(s.x, x[i]);
        EXPECT_EQ(s.samples, 3u);
        EXPECT_EQ(s.refused, 0u);
        EXPECT_EQ(s.reached, h.reaches ? 3u : 0u);
        EXPECT_EQ(s.reached_share, h.reaches ? 1.0 : 0.0);
        EXPECT_TRUE(SameBits(s.arrival_p5, h.arrival));
        EXPECT_TRUE(SameBits(s.arrival_p50, h.arrival));
        EXPECT_TRUE(SameBits(s.clear_p50, h.clear));
        EXPECT_TRUE(SameBits(s.clear_p95, h.clear));
        EXPECT_EQ(s.C_peak_p50, h.C_peak);
        EXPECT_EQ(s.C_peak_p95, h.C_peak);
        for (const SampleOutcome& o : r.outcomes) {
            ASSERT_EQ(o.points.size(), x.size());
            EXPECT_TRUE(o.points[i].answered);
            EXPECT_TRUE(SameBits(o.points[i].t_peak, h.t_peak));
        }
    }
    // Past order 10 the model refuses the point in every sample; the samples
    // still give their reach and exposure, and the point says why it has none.
    const PointSpread& beyond = r.points.back();
    EXPECT_EQ(r.failed, 0u);
    EXPECT_EQ(r.reach_ft.p50, trace.L3);
    EXPECT_EQ(r.exposure_s.p50, trace.temax);
    EXPECT_EQ(beyond.samples, 0u);
    EXPECT_EQ(beyond.refused, 3u);
    EXPECT_NE(beyond.refusal.find("stream order 10"), std::string::npos) << beyond.refusal;
    EXPECT_TRUE(std::isnan(beyond.reached_share));
    EXPECT_TRUE(std::isnan(beyond.C_peak_p95));
    EXPECT_TRUE(std::isnan(beyond.arrival_p5));
}

ReachRanges uncertain_march() {
    ReachRanges in = fixed_march();
    in.width = {0.7 * 4, 1.3 * 4};
    in.depth = {0.7, 1.3};
    in.velocity = {0.7, 1.3};
    return in;
}

void expect_same_spread(const PointSpread& a, const PointSpread& b) {
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.reached, b.reached);
    EXPECT_EQ(a.refused, b.refused);
    for (const auto m :
         {&PointSpread::x, &PointSpread::reached_share, &PointSpread::arrival_p5,
          &PointSpread::arrival_p50, &PointSpread::clear_p50, &PointSpread::clear_p95,
          &PointSpread::C_peak_p50, &PointSpread::C_peak_p95})
        EXPECT_TRUE(SameBits(a.*m, b.*m));
}

TEST(PointsOfInterestRange, ExtremesAreOrderedEachSampleIsItsOwnRunAndThreadsChangeNothing) {
    RangeOptions options;
    options.samples = 24;
    options.threads = 2;
    options.points_m = distances(march_points);
    const RangeResult two = run_uncertainty_range(uncertain_march(), options);
    ASSERT_EQ(two.ran, 24u);
    ASSERT_EQ(two.points.size(), march_points.size());
    std::size_t partly_reached = 0;
    for (std::size_t i = 0; i < march_points.size(); ++i) {
        SCOPED_TRACE(march_points[i].name);
        const PointSpread& s = two.points[i];
        EXPECT_EQ(s.samples + s.refused, two.ran);
        EXPECT_LE(s.C_peak_p50, s.C_peak_p95);
        if (s.reached == 0) {
            EXPECT_TRUE(std::isnan(s.arrival_p5) && std::isnan(s.clear_p95));
            continue;
        }
        EXPECT_LE(s.arrival_p5, s.arrival_p50);
        EXPECT_LE(s.clear_p50, s.clear_p95);
        EXPECT_LT(s.arrival_p50, s.clear_p50);
        if (s.reached < s.samples) ++partly_reached;
    }
    // The range is wide enough that some point is reached in some samples
    // only: the share is not all or nothing everywhere.
    EXPECT_GT(partly_reached, 0u);

    // Each sample's points are those of its own run.
    for (const std::size_t j : {std::size_t{0}, std::size_t{17}}) {
        const SpillTrace trace = compute_reach(std::get<ReachInputs>(two.outcomes[j].inputs)).trace;
        const std::vector<PointHistory> own = point_landmarks(trace, options.points_m);
        for (std::size_t i = 0; i < own.size(); ++i) {
            const PointOutcome& o = two.outcomes[j].points[i];
            EXPECT_TRUE(SameBits(o.arrival, own[i].arrival)) << j << " " << i;
            EXPECT_TRUE(SameBits(o.clear, own[i].clear)) << j << " " << i;
            EXPECT_TRUE(SameBits(o.C_peak, own[i].C_peak)) << j << " " << i;
        }
    }

    options.threads = 1;
    options.keep_outcomes = false;
    const RangeResult one = run_uncertainty_range(uncertain_march(), options);
    ASSERT_EQ(one.points.size(), two.points.size());
    for (std::size_t i = 0; i < one.points.size(); ++i) {
        SCOPED_TRACE(march_points[i].name);
        expect_same_spread(one.points[i], two.points[i]);
    }
    EXPECT_TRUE(SameBits(one.reach_ft.p50, two.reach_ft.p50));
}

} // namespace
