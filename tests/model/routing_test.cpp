// Routing of a concentration record through a reach, and the exposure time
// measured on a routed curve. The routing's kernels are tested on every
// instruction set the CPU runs.

#include "main_functions.hpp"
#include "per_target.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

using solmet::ConcentrationRecord;
using solmet::Vector;
using solmet::test::inf;
using solmet::test::nan;
using solmet::test::RelNear;

// ---------------------------------------------------------------------------
// compute_exposure

struct ExposureCase {
    double Ct;
    double Te;
};

TEST(ComputeExposure, RisingAndFallingCrossingsOfOneCurve) {
    // Kept samples at times 1 to 5, peak 10 at time 3.
    const Vector t = {0, 1, 2, 3, 4, 5, 6};
    const Vector C = {0, 2, 6, 10, 4, 1, 0};
    const ExposureCase cases[] = {
        {3, 4.0 + 1.0 / 3 - 1.25}, // tr 1.25, tf 4.333...
        {4, 2.5},                  // tr 1.5, tf 4
        {5, 2.25},                 // tr 1.75, tf clamped to the first sample after the peak
        {10, 1},                   // at the peak: from the peak to the next kept sample
        {12, 1},                   // above the peak: the same
        {0.5, 4},                  // below every kept value: the dropped zeros play no part
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Ct = " + std::to_string(c.Ct));
        EXPECT_DOUBLE_EQ(solmet::compute_exposure(t, C, c.Ct), c.Te);
    }
    EXPECT_NEAR(solmet::compute_exposure(t, C, 3), 3.0833, 1e-4);
}

TEST(ComputeExposure, FirstOfTwoEqualPeaksIsThePeak) {
    // The second 5 belongs to the falling part: tr 0.5, tf 2.5.
    const Vector t = {0, 1, 2, 3};
    const Vector C = {1, 5, 5, 1};
    EXPECT_DOUBLE_EQ(solmet::compute_exposure(t, C, 3), 2.0);
}

TEST(ComputeExposure, NoNonZeroSampleGivesNoExposure) {
    const Vector t = {0, 1, 2, 3};
    EXPECT_EQ(solmet::compute_exposure(t, Vector{0, 0, 0, 0}, 1.0), 0.0);
    EXPECT_EQ(solmet::compute_exposure(t, Vector{0, -0.0, 0, 0}, 1.0), 0.0);
    EXPECT_EQ(solmet::compute_exposure(t, Vector{nan, 0, nan, 0}, 1.0), 0.0);
    EXPECT_EQ(solmet::compute_exposure(Vector{}, Vector{}, 1.0), 0.0);
}

TEST(ComputeExposure, PeakAtTheLastKeptSampleLastsToTheEndOfTheWindow) {
    // Still rising when the record ends: from the rising crossing (1.5) to the
    // last kept sample (3).
    const Vector t = {0, 1, 2, 3};
    EXPECT_DOUBLE_EQ(solmet::compute_exposure(t, Vector{0, 1, 2, 4}, 1.5), 1.5);
    // Exact zeros after the peak are dropped first: the same answer.
    const Vector t6 = {0, 1, 2, 3, 4, 5};
    EXPECT_DOUBLE_EQ(solmet::compute_exposure(t6, Vector{0, 1, 2, 4, 0, 0}, 1.5), 1.5);
    // Threshold above the peak: from the peak to itself.
    EXPECT_DOUBLE_EQ(solmet::compute_exposure(t, Vector{0, 1, 2, 4}, 9), 0.0);
    // One kept sample only.
    EXPECT_DOUBLE_EQ(solmet::compute_exposure(t, Vector{0, 0, 3, 0}, 1), 0.0);
}

// ---------------------------------------------------------------------------
// compute_conc_C0tfn

constexpr double pi = 3.141592653589793;

// Cumulative travel-time distribution of the reach (inverse Gaussian with mean
// D/U and shape D^2/(2K)): the fraction of a unit input at time 0 that has
// passed the downstream point by elapsed time s.
double travel_cdf(double s, double D, double U, double K) {
    if (s <= 0) return 0;
    const double mu = D / U, lambda = D * D / (2 * K);
    const double r = std::sqrt(lambda / s);
    auto Phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
    return Phi(r * (s / mu - 1)) + std::exp(2 * lambda / mu) * Phi(-r * (s / mu + 1));
}

// Routing worked example: a record of 1 for 1000 s, 100 m of reach at 0.5 m/s
// with K = 5 m^2/s, output up to 2000 s.
class RoutingReference : public solmet::test::PerTarget {
  protected:
    void SetUp() override {
        PerTarget::SetUp();
        t1 = solmet::linear_grid(0, 1000, 11);
        f1 = Vector(11, 1.0);
        routed = solmet::compute_conc_C0tfn(1100, 1000, 0.5, 5, t1, f1, 2000);
    }
    Vector t1, f1;
    ConcentrationRecord routed;
};
SOLMET_PER_TARGET(RoutingReference);

TEST_P(RoutingReference, OutputGridOf400Times) {
    ASSERT_EQ(routed.t.size(), 400u);
    ASSERT_EQ(routed.C.size(), 400u);
    const Vector expected = solmet::linear_grid(0, 2000, 400);
    for (std::size_t k = 0; k < 400; ++k)
        ASSERT_EQ(routed.t[k], expected[k]) << "time " << k;
}

TEST_P(RoutingReference, ConcentrationsOfTheWorkedExample) {
    EXPECT_EQ(routed.C[0], 0.0);
    EXPECT_TRUE(RelNear(routed.t[40], 200.50, 1e-4));
    EXPECT_TRUE(RelNear(routed.C[40], 0.58752, 1e-4));
    EXPECT_EQ(solmet::argmax_first_skip_nan(routed.C), 205u);
    EXPECT_TRUE(RelNear(routed.t[205], 1027.57, 1e-5));
    EXPECT_TRUE(RelNear(routed.C[205], 0.999993, 1e-6));
    EXPECT_TRUE(RelNear(routed.t[239], 1197.99, 1e-5));
    EXPECT_TRUE(RelNear(routed.C[239], 0.42159, 1e-4));
    // "about 9.94e-6": to the digits shown.
    EXPECT_NEAR(routed.C[399], 9.94e-6, 0.005e-6);
}

TEST_P(RoutingReference, ExposureOfTheRoutedCurve) {
    EXPECT_TRUE(RelNear(solmet::compute_exposure(routed.t, routed.C, 0.5), 1000.08, 1e-5));
    // Above the peak: one output step.
    EXPECT_NEAR(solmet::compute_exposure(routed.t, routed.C, 2), 2000.0 / 399, 1e-9);
}

TEST_P(RoutingReference, MatchesTheTravelTimeDistributionAndIgnoresTheRecordAfterItsEnd) {
    // Convolution of a unit record on [0, 1000] with the travel-time density:
    // F(t) before the record ends, F(t) - F(t - 1000) after (the record counts
    // as 0 past its last time, it is not held at its last value).
    for (std::size_t k = 1; k < 400; ++k) {
        const double t = routed.t[k];
        const double exact =
            travel_cdf(t, 100, 0.5, 5) - (t > 1000 ? travel_cdf(t - 1000, 100, 0.5, 5) : 0.0);
        // The trapezoid rule is smooth before 1000 s; after it the record's end
        // falls between two nodes.
        const double tol = t <= 1000 ? 2e-5 : 5e-3;
        ASSERT_NEAR(routed.C[k], exact, tol) << "t = " << t;
    }
}

TEST(ConcentrationRouting, RecordStartingLateHoldsItsFirstValueBefore) {
    // A record of 1 from 50 s to 1050 s: source times before 50 s take the first
    // value, so up to 1050 s the routed curve is the travel-time distribution.
    const Vector t1 = solmet::linear_grid(50, 1050, 21);
    const Vector f1(21, 1.0);
    const ConcentrationRecord r = solmet::compute_conc_C0tfn(1100, 1000, 0.5, 5, t1, f1, 1000);
    ASSERT_EQ(r.t.size(), 400u);
    EXPECT_EQ(r.t.front(), 50.0);
    EXPECT_EQ(r.t.back(), 1000.0);
    for (std::size_t k = 0; k < 400; k += 7)
        EXPECT_NEAR(r.C[k], travel_cdf(r.t[k], 100, 0.5, 5), 2e-5) << "t = " << r.t[k];
}

TEST(ConcentrationRouting, NothingUpstreamOrNoDistanceGivesNothing) {
    const Vector t1 = solmet::linear_grid(0, 1000, 11);
    const ConcentrationRecord zero =
        solmet::compute_conc_C0tfn(1100, 1000, 0.5, 5, t1, Vector(11, 0.0), 2000);
    for (double c : zero.C)
        ASSERT_EQ(c, 0.0);
    const ConcentrationRecord here =
        solmet::compute_conc_C0tfn(1000, 1000, 0.5, 5, t1, Vector(11, 1.0), 2000);
    for (double c : here.C)
        ASSERT_EQ(c, 0.0);
}

TEST(ConcentrationRouting, LinearInTheRecord) {
    // Halving the record at a confluence halves the routed curve.
    const Vector t1 = solmet::linear_grid(0, 3000, 100);
    Vector f1(100), half(100);
    for (std::size_t k = 0; k < 100; ++k) {
        f1[k] = 3e6 * std::exp(-std::pow((t1[k] - 1200) / 300, 2));
        half[k] = f1[k] / 2;
    }
    const ConcentrationRecord a = solmet::compute_conc_C0tfn(3000, 1600, 0.33, 2.35, t1, f1, 9000);
    const ConcentrationRecord b =
        solmet::compute_conc_C0tfn(3000, 1600, 0.33, 2.35, t1, half, 9000);
    for (std::size_t k = 0; k < 400; ++k)
        ASSERT_DOUBLE_EQ(b.C[k], a.C[k] / 2) << "time " << k;
}

TEST(ConcentrationRouting, MassIsCarriedDownstream) {
    // A compact cloud routed far enough for all of it to pass within the window:
    // the time integral of concentration is conserved (unit-area travel density).
    const Vector t1 = solmet::linear_grid(0, 4000, 100);
    Vector f1(100);
    for (std::size_t k = 0; k < 100; ++k)
        f1[k] = std::exp(-std::pow((t1[k] - 1500) / 200, 2));
    const ConcentrationRecord r = solmet::compute_conc_C0tfn(2500, 1600, 0.4, 3.0, t1, f1, 9000);
    const double dt_in = t1[1] - t1[0], dt_out = r.t[1] - r.t[0];
    const double mass_in = solmet::trapezoid_unit(f1) * dt_in;
    const double mass_out = solmet::trapezoid_unit(r.C) * dt_out;
    EXPECT_TRUE(RelNear(mass_out, mass_in, 2e-3));
}

TEST(ConcentrationRouting, NotANumberInTheRecordContributesNothing) {
    const Vector t1 = solmet::linear_grid(0, 1000, 11);
    Vector f1(11, 1.0);
    f1[5] = nan;
    const ConcentrationRecord r = solmet::compute_conc_C0tfn(1100, 1000, 0.5, 5, t1, f1, 2000);
    const ConcentrationRecord full =
        solmet::compute_conc_C0tfn(1100, 1000, 0.5, 5, t1, Vector(11, 1.0), 2000);
    for (std::size_t k = 0; k < 400; ++k) {
        ASSERT_TRUE(std::isfinite(r.C[k])) << "time " << k;
        ASSERT_LE(r.C[k], full.C[k] + 1e-12) << "time " << k;
    }
}

class RoutingOnEveryTarget : public solmet::test::PerTarget {};
SOLMET_PER_TARGET(RoutingOnEveryTarget);

// The convolution written out plainly: every node of every output time, the
// record read with interpolate_linear (first value before, NaN after), NaN
// terms set to 0, trapezoid sum over the 1000 nodes.
ConcentrationRecord plain_routing(double x, double x0, double U, double K, const Vector& t1,
                                  const Vector& f1, double tmax) {
    ConcentrationRecord out;
    out.t = solmet::linear_grid(solmet::min_element(t1), tmax, 400);
    const Vector frac = solmet::linear_grid(0, 1, 1000);
    for (double ti : out.t) {
        Vector g(1000);
        for (std::size_t j = 0; j < 1000; ++j) {
            const double tau = frac[j] * ti;
            const double s = ti - tau;
            const double u = solmet::interpolate_linear(tau, t1, f1, f1[0], nan);
            double v = u * (x - x0) / std::sqrt(4.0 * pi * K * std::pow(s, 3.0)) *
                       std::exp(-std::pow(x - x0 - U * s, 2.0) / (4.0 * K * s));
            if (std::isnan(v)) v = 0;
            g[j] = v;
        }
        out.C.push_back(ti * (frac[1] - frac[0]) * solmet::trapezoid_unit(g));
    }
    return out;
}

struct RoutingCase {
    const char* what;
    double x, x0, U, K;
    Vector t1, f1;
    double tmax;
};

TEST_P(RoutingOnEveryTarget, EqualsThePlainConvolutionSum) {
    const Vector t_even = solmet::linear_grid(0, 9000, 100);
    Vector cloud(100);
    for (std::size_t k = 0; k < 100; ++k)
        cloud[k] = 3e6 * std::exp(-std::pow((t_even[k] - 5200) / 600, 2));
    const RoutingCase cases[] = {
        {"a cloud entering order 2", 1616, 1600, 0.3336, 2.3509, t_even, cloud, 12000},
        {"the end of order 2", 5300, 1600, 0.3336, 2.3509, t_even, cloud, 30000},
        {"window ending before the cloud arrives", 5300, 1600, 0.3336, 2.3509, t_even, cloud,
         8000},
        {"window ending long after the record", 2000, 1600, 0.5, 5, t_even, cloud, 60000},
        {"uneven record times",
         1300,
         1000,
         0.4,
         3,
         {0, 10, 15, 100, 400, 410, 1500, 1600},
         {0, 2, 5, 9, 4, 7, 1, 0},
         3000},
        {"record starting late", 1200, 1000, 0.5, 2, {300, 500, 900}, {1, 4, 2}, 2500},
        {"repeated record time", 1200, 1000, 0.5, 2, {0, 400, 400, 900}, {1, 2, 6, 0}, 2500},
        {"record of one sample", 1100, 1000, 0.5, 5, {0}, {7}, 900},
        {"not a number inside the record",
         1100,
         1000,
         0.5,
         5,
         {0, 100, 200, 300, 400},
         {1, 2, nan, 2, 1},
         1500},
        {"large dispersion", 1100, 1000, 0.05, 500, {0, 100, 200, 300}, {1, 3, 3, 1}, 5000},
        {"very small dispersion", 1100, 1000, 0.5, 1e-3, {0, 100, 200, 300}, {1, 3, 3, 1}, 900},
        {"long reach, fast flow", 418700, 181300, 0.5739, 23.0,
         solmet::linear_grid(0, 4e5, 400), Vector(400, 1e4), 9e5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ConcentrationRecord got =
            solmet::compute_conc_C0tfn(c.x, c.x0, c.U, c.K, c.t1, c.f1, c.tmax);
        const ConcentrationRecord want = plain_routing(c.x, c.x0, c.U, c.K, c.t1, c.f1, c.tmax);
        ASSERT_EQ(got.t, want.t);
        ASSERT_EQ(got.C.size(), want.C.size());
        double peak = 0;
        for (double v : want.C)
            peak = std::max(peak, std::fabs(v));
        for (std::size_t k = 0; k < want.C.size(); ++k)
            ASSERT_NEAR(got.C[k], want.C[k], 1e-12 * std::fabs(want.C[k]) + 1e-14 * peak)
                << "time " << k << " (" << want.t[k] << " s)";
    }
}

TEST_P(RoutingOnEveryTarget, NodesLeftOutMoveEachTimeByLessThan1e13) {
    // Nodes are left out only when a bound proves they add less than 2^-60 of
    // their output time's sum: every output time, the far tails included, stays
    // within 1e-13 relative of the convolution over all nodes. The records are
    // those the march carries: a slug at the first confluence and a routed one.
    const Vector t_first = solmet::linear_grid(0, 8441, 100);
    const Vector slug =
        solmet::pulse_concentration(1600, t_first, 4.0046e7, 0.3048, 2.5053, 30.48);
    Vector halved(slug);
    for (double& c : halved)
        c /= 2;
    const ConcentrationRecord routed =
        solmet::compute_conc_C0tfn(5300, 1600, 0.3336, 2.3509, t_first, halved, 27000);
    struct Case {
        const char* what;
        double x, x0, U, K;
        Vector t1, f1;
        double tmax;
    };
    const Case cases[] = {
        {"order 2, first point", 1616, 1600, 0.3336, 2.3509, t_first, halved, 12000},
        {"order 2, last point", 5300, 1600, 0.3336, 2.3509, t_first, halved, 27000},
        {"order 2, window doubled", 5300, 1600, 0.3336, 2.3509, t_first, halved, 54000},
        {"order 3 from a routed record", 13800, 5300, 0.3636, 3.1, routed.t, routed.C, 70000},
        {"narrow density", 2000, 1600, 0.5, 0.05, t_first, halved, 12000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ConcentrationRecord got =
            solmet::compute_conc_C0tfn(c.x, c.x0, c.U, c.K, c.t1, c.f1, c.tmax);
        const ConcentrationRecord want = plain_routing(c.x, c.x0, c.U, c.K, c.t1, c.f1, c.tmax);
        ASSERT_EQ(got.C.size(), want.C.size());
        // Relative to the value, down to the smallest normal double: below it
        // a value keeps fewer than 53 bits and its last ones are rounding noise
        // in the plain sum as much as in the kept nodes.
        for (std::size_t k = 0; k < want.C.size(); ++k)
            ASSERT_NEAR(got.C[k], want.C[k],
                        1e-13 *
                            std::max(std::fabs(want.C[k]), std::numeric_limits<double>::min()))
                << "time " << k << " (" << want.t[k] << " s)";
    }
}

} // namespace

namespace {

// Random reaches and records, against the convolution over all nodes: the
// shapes the march carries (a slug, a routed cloud, a record starting late),
// records much finer and much coarser than the node spacing, uneven record
// times and NaN inside a record, over Peclet numbers from 0.1 to 1e5.
TEST_P(RoutingOnEveryTarget, RandomReachesAndRecordsMatchThePlainSum) {
    std::mt19937_64 rng(20261215);
    auto uniform = [&](double a, double b) {
        return std::uniform_real_distribution<>(a, b)(rng);
    };
    auto log_uniform = [&](double a, double b) {
        return std::exp(uniform(std::log(a), std::log(b)));
    };
    const std::size_t sizes[] = {2, 7, 100, 400, 3000};
    for (int n = 0; n < 24; ++n) {
        const std::size_t m = sizes[n % std::size(sizes)];
        const double U = log_uniform(0.05, 2), K = log_uniform(0.05, 50);
        const double x0 = log_uniform(100, 1e5), D = x0 * log_uniform(0.01, 3);
        const double start = n % 3 == 0 ? uniform(0, 2000) : 0.0;
        const double span = log_uniform(500, 1e5);
        Vector t1 = solmet::linear_grid(start, start + span, m);
        if (n % 4 == 1)
            for (std::size_t k = 1; k + 1 < m; ++k) // uneven, still ascending
                t1[k] += uniform(-0.45, 0.45) * span / static_cast<double>(m - 1);
        const double centre = start + uniform(0.2, 0.8) * span,
                     width = span * log_uniform(0.02, 0.3);
        Vector f1(m);
        for (std::size_t k = 0; k < m; ++k)
            f1[k] = 1e5 * std::exp(-std::pow((t1[k] - centre) / width, 2));
        if (n % 6 == 5 && m > 4) f1[m / 2] = nan;
        const double tmax = start + (span + D / U) * log_uniform(0.3, 3);
        SCOPED_TRACE("case " + std::to_string(n) + ": m " + std::to_string(m) + ", U " +
                     std::to_string(U) + ", K " + std::to_string(K) + ", D " +
                     std::to_string(D));
        const ConcentrationRecord got =
            solmet::compute_conc_C0tfn(x0 + D, x0, U, K, t1, f1, tmax);
        const ConcentrationRecord want = plain_routing(x0 + D, x0, U, K, t1, f1, tmax);
        ASSERT_EQ(got.t, want.t);
        for (std::size_t k = 0; k < want.C.size(); ++k)
            ASSERT_NEAR(got.C[k], want.C[k],
                        1e-13 *
                            std::max(std::fabs(want.C[k]), std::numeric_limits<double>::min()))
                << "time " << k << " (" << want.t[k] << " s)";
    }
}

// route_point widens a window as soon as its last time holds Ct, without
// routing the window's other times: the windows it keeps and the curves it
// returns are those of routing every window whole and testing it.
TEST_P(RoutingOnEveryTarget, RoutePointWidensTheWindowsTheWholeRoutingWouldWiden) {
    const Vector t1 = solmet::linear_grid(0, 20000, 400);
    Vector f1(400);
    for (std::size_t k = 0; k < 400; ++k)
        f1[k] = 2e5 * std::exp(-std::pow((t1[k] - 9000) / 2500, 2));
    struct Case {
        const char* what;
        double xd, x0, U, K, tmax, Ct;
    };
    const Case cases[] = {
        {"the window holds the cloud", 3000, 1000, 0.5, 5, 40000, 1000},
        {"the tail still above Ct at the end", 3000, 1000, 0.5, 5, 14000, 1000},
        {"the cloud still rising, below Ct", 30000, 1000, 0.5, 5, 40000, 1e9},
        {"far downstream: several widenings", 300000, 1000, 0.5, 20, 30000, 1000},
        {"never clear of Ct", 3000, 1000, 0.5, 5, 14000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The window rule written out on whole routings.
        double tmax = c.tmax;
        int reroutes = 0;
        ConcentrationRecord want =
            solmet::compute_conc_C0tfn(c.xd, c.x0, c.U, c.K, t1, f1, tmax);
        while ((want.C.back() >= solmet::max_whole(want.C) || want.C.back() >= c.Ct) &&
               reroutes < solmet::max_window_doublings) {
            tmax *= 2;
            ++reroutes;
            want = solmet::compute_conc_C0tfn(c.xd, c.x0, c.U, c.K, t1, f1, tmax);
        }
        const solmet::RoutedPoint got =
            solmet::route_point(c.xd, c.x0, c.U, c.K, t1, f1, c.tmax, c.Ct);
        EXPECT_EQ(got.reroutes, reroutes);
        EXPECT_EQ(got.rec.t, want.t);
        EXPECT_EQ(got.rec.C, want.C);
    }
}

} // namespace

namespace {

// The march keeps of every point but an order's last only its peak and its
// exposure, computed from the times of the record that decide them: they must
// be those of the whole record, bit for bit, with the window widened as often.
// The records are the march's own, order after order, for the worked example,
// a long march whose windows are widened, and a stream with a slope.
TEST_P(RoutingOnEveryTarget, PointSummaryPeakExposureAndWideningsAreThoseOfTheWholeRecord) {
    struct Scenario {
        const char* what;
        double M, B, H, U, Ls, S0, Ct;
    };
    const Scenario scenarios[] = {
        {"march over four orders", 1000, 4, 1, 1, 100, 0, 22.5},
        {"long march, windows widened", 5000, 3, 0.5, 1.5, 200, 0, 15},
        {"a large load in a small creek", 13000, 1.5, 0.5, 0.5, 100, 0, 15},
        {"with a slope", 2000, 1.5, 0.4, 0.5, 100, 0.01, 2.1},
        {"fast flow, low toxicity value", 3000, 6, 1.2, 2.5, 150, 0.005, 0.8},
        {"slow wide stream", 800, 12, 2, 0.3, 60, 0, 5},
    };
    int points = 0, widened = 0;
    for (const auto& sc : scenarios) {
        SCOPED_TRACE(sc.what);
        const solmet::SpillTrace tr =
            solmet::SOLMET_spilltrace(sc.M, sc.B, sc.H, sc.U, sc.Ls, sc.S0, sc.Ct);
        ASSERT_FALSE(tr.orders.empty());
        const double Ct = tr.si.Ct;
        for (const solmet::MarchedOrder& o : tr.orders) {
            Vector Cu_in(o.Cu.size());
            for (std::size_t k = 0; k < o.Cu.size(); ++k)
                Cu_in[k] = o.Cu[k] / solmet::Qr;
            for (std::size_t i = 0; i < o.xd.size(); ++i) {
                SCOPED_TRACE("order " + std::to_string(o.order) + ", point " + std::to_string(i));
                const double x = o.xd[i];
                const double tmax =
                    tr.tmu + x / o.Ui + 6 * std::sqrt(2 * o.Ki * x / std::pow(o.Ui, 3.0));
                const solmet::RoutedPoint whole =
                    solmet::route_point(x, o.x0, o.Ui, o.Ki, o.tu, Cu_in, tmax, Ct);
                for (bool with_exposure : {false, true}) {
                    const solmet::PointSummary s = solmet::summarize_point(
                        x, o.x0, o.Ui, o.Ki, o.tu, Cu_in, tmax, Ct, with_exposure);
                    EXPECT_EQ(s.Cp, solmet::max_whole(whole.rec.C));
                    EXPECT_EQ(s.reroutes, whole.reroutes);
                    if (with_exposure)
                        EXPECT_EQ(s.Te, solmet::compute_exposure(whole.rec.t, whole.rec.C, Ct));
                    else
                        EXPECT_TRUE(std::isnan(s.Te));
                }
                ++points;
                widened += whole.reroutes > 0;
            }
        }
    }
    EXPECT_GT(points, 100);
    EXPECT_GT(widened, 10); // the widening rule is exercised
}

} // namespace
