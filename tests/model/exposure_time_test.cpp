// Exposure time of the slug in the starting reach, in normalised time.

#include "main_functions.hpp"
#include "per_target.hpp"
#include "test_support.hpp"
#include "vector_math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <string>
#include <vector>

namespace {

using solmet::Vector;
using solmet::test::inf;
using solmet::test::nan;
using solmet::test::RelNear;

double exposure_of(double Cp, double P, double lambda) {
    const Vector r = solmet::exposure_time(Cp, Vector{P}, Vector{lambda});
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? nan : r[0];
}

// The excess of the continuous slug curve over Cp at normalised time tau.
double excess(double tau, double Cp, double P, double lambda) {
    const double s = std::sqrt(4 * tau / P);
    return 0.5 * (std::erf((1 - tau) / s) - std::erf((1 - tau - lambda) / s)) - Cp;
}

// Independent measure of the time in [0, 100] during which the continuous curve
// is at or above Cp: a fine logarithmic scan for sign changes refined by
// bisection (the curve's limit at tau -> 0 decides the first stretch).
double exposure_by_bisection(double Cp, double P, double lambda) {
    const int n = 400000;
    std::vector<double> crossings;
    double prev_t = 1e-9;
    double prev_f = excess(prev_t, Cp, P, lambda);
    const bool above_at_start = prev_f >= 0;
    for (int k = 1; k <= n; ++k) {
        const double t = std::pow(10.0, -9 + 11.0 * k / n);
        const double f = excess(t, Cp, P, lambda);
        if ((prev_f >= 0) != (f >= 0)) {
            double a = prev_t, b = t;
            const bool a_above = prev_f >= 0;
            for (int it = 0; it < 200 && b - a > 1e-15 * b; ++it) {
                const double m = 0.5 * (a + b);
                if ((excess(m, Cp, P, lambda) >= 0) == a_above)
                    a = m;
                else
                    b = m;
            }
            crossings.push_back(0.5 * (a + b));
        }
        prev_t = t;
        prev_f = f;
    }
    double total = 0, start = 0;
    bool above = above_at_start;
    for (double c : crossings) {
        if (above) total += c - start;
        start = c;
        above = !above;
    }
    if (above) total += 100 - start;
    return total;
}

struct ReferencePoint {
    const char* what;
    double Cp, P, lambda;
    double taue;
    double rel;
};

// The exposure rests on the vector erf: the tests that read it run on every
// instruction set.
class ExposureOnEveryTarget : public solmet::test::PerTarget {};
SOLMET_PER_TARGET(ExposureOnEveryTarget);

TEST_P(ExposureOnEveryTarget, ReferencePoints) {
    const ReferencePoint cases[] = {
        {"two crossings", 0.2, 50, 0.5, 0.78807, 1e-4},
        {"two crossings, known digits", 0.2, 50, 0.5, 0.78806656, 1e-7},
        {"above from the start, one crossing", 0.2, 5, 1, 1.61438, 1e-4},
        {"above from the start, known digits", 0.2, 5, 1, 1.6143815, 1e-7},
        {"crossings at 0.2 and 1", 0.5, 100, 0.8, 0.8, 1e-7 / 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(RelNear(exposure_of(c.Cp, c.P, c.lambda), c.taue, c.rel));
    }
}

TEST(ExposureTime, CrossingTimesOfTheReferencePoints) {
    const Vector tau = solmet::log_grid(-4, 2, 30000);
    auto crossings = [&](double Cp, double P, double lambda) {
        Vector F(tau.size());
        for (std::size_t k = 0; k < tau.size(); ++k)
            F[k] = excess(tau[k], Cp, P, lambda);
        return solmet::zero_cross_x_values(tau, F);
    };
    const Vector a = crossings(0.2, 50, 0.5);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_TRUE(RelNear(a[0], 0.39430, 1e-4));
    EXPECT_TRUE(RelNear(a[1], 1.18237, 1e-4));
    EXPECT_EQ(crossings(0.2, 5, 1).size(), 1u);
    const Vector c = crossings(0.5, 100, 0.8);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0], 0.2, 1e-7);
    EXPECT_NEAR(c[1], 1.0, 1e-7);
}

TEST(ExposureTime, AgreesWithTheContinuousCurve) {
    // The sampled curve's crossings are linear interpolations on the time grid
    // (spacing about 4.6e-4 tau near tau = 1), so the measured exposure carries
    // the grid's interpolation error: small for smooth curves, larger for the
    // narrow clouds of large Peclet numbers.
    struct Case {
        double Cp, P, lambda;
        double tol; // absolute, in units of tau
    };
    const Case cases[] = {
        {0.2, 50, 0.5, 2e-6},
        {0.2, 5, 1, 2e-6},
        {0.5, 100, 0.8, 2e-6},
        {0.1, 10, 0.3, 2e-6},
        {0.05, 1, 0.2, 2e-6},
        {0.3, 500, 0.05, 2e-6},
        {0.01, 0.5, 1, 2e-6},
        {0.45, 20, 1, 2e-6},
        {0.02, 2000, 0.01, 2e-6},
        // First crossing below 2e-4: the first interval's midpoint lies below the
        // grid and takes the curve's (negative) first value.
        {0.6, 1000, 1, 2e-6},
        // Thresholds far below the slug concentration, as in a large spill: the
        // crossings lie in the far tails of the error functions.
        {5.6e-4, 1e3, 0.01, 2e-5},
        {1e-4, 50, 0.5, 2e-5},
        {1e-6, 10, 0.1, 2e-5},
        {2e-3, 3e4, 2e-3, 2e-5},
        {1e-8, 200, 1, 2e-5},
    };
    for (const Case c : cases) {
        SCOPED_TRACE("Cp " + std::to_string(c.Cp) + " P " + std::to_string(c.P) + " lambda " +
                     std::to_string(c.lambda));
        const double truth = exposure_by_bisection(c.Cp, c.P, c.lambda);
        const double got = exposure_of(c.Cp, c.P, c.lambda);
        EXPECT_NEAR(got, truth, c.tol * (1 + truth)) << "truth " << truth;
    }
}

TEST(ExposureTime, CurveAboveAtTheFirstSampleCountsFromZero) {
    // At the downstream end of the slug (lambda = 1) with a small Cp the curve
    // starts above the threshold: the exposure runs from 0, not from 1e-4.
    const double got = exposure_of(0.2, 5, 1);
    const Vector tau = solmet::log_grid(-4, 2, 30000);
    Vector F(tau.size());
    for (std::size_t k = 0; k < tau.size(); ++k)
        F[k] = excess(tau[k], 0.2, 5, 1);
    ASSERT_GE(F[0], 0);
    const Vector zc = solmet::zero_cross_x_values(tau, F);
    ASSERT_EQ(zc.size(), 1u);
    EXPECT_DOUBLE_EQ(got, zc[0] - 0.0);
}

TEST(ExposureTime, NoCrossingCountsTheWholeWindowOrNothing) {
    // Curve above 0 throughout: the one interval 0..100 counts whole.
    EXPECT_EQ(exposure_of(-0.5, 10, 0.5), 100.0);
    // Cp above 1: the normalised concentration never gets there.
    EXPECT_EQ(exposure_of(1.5, 10, 0.5), 0.0);
    EXPECT_EQ(exposure_of(1.0000001, 1e4, 1), 0.0);
    // Cp = 0: the curve is never below 0, touching it where both erf saturate.
    EXPECT_NEAR(exposure_of(0.0, 10, 0.5), 100.0, 1e-12);
}

TEST(ExposureTime, CurveThatIsNotANumberGivesNoExposure) {
    EXPECT_EQ(exposure_of(0.2, nan, 0.5), 0.0);
    EXPECT_EQ(exposure_of(0.2, 10, nan), 0.0);
    EXPECT_EQ(exposure_of(nan, 10, 0.5), 0.0);
}

TEST(ExposureTime, ThresholdOfOneCountsTheSaturatedStretch) {
    // At Cp = 1 the curve is exactly 0 wherever both error functions have
    // saturated in double precision: those stretches count as exposure.
    const double got = exposure_of(1.0, 1e4, 1);
    EXPECT_GT(got, 0.5);
    EXPECT_LT(got, 1.0);
}

TEST(ExposureTime, NoPointsGiveAnEmptyResult) {
    EXPECT_TRUE(solmet::exposure_time(0.2, Vector{}, Vector{}).empty());
    EXPECT_TRUE(solmet::exposure_time(0.2, Vector{}, Vector{0.5, 0.6}).empty());
}

TEST(ExposureTime, EachPointIsIndependentOfTheOthers) {
    // 200 points of the no-march reach shape: the joint call equals the single ones.
    const Vector xt = solmet::linear_grid(9.144, 0.95 * 85.8, 37);
    const double U = 0.3048, K = 3.0117, Cp = 0.3;
    Vector P(xt.size()), lambdas(xt.size() + 3, 0.0);
    for (std::size_t k = 0; k < xt.size(); ++k) {
        P[k] = U * xt[k] / K;
        lambdas[k] = 9.144 / xt[k];
    }
    const Vector all = solmet::exposure_time(Cp, P, lambdas);
    ASSERT_EQ(all.size(), P.size());
    for (std::size_t k = 0; k < P.size(); ++k)
        EXPECT_EQ(all[k], exposure_of(Cp, P[k], lambdas[k])) << "point " << k;
}

// ---------------------------------------------------------------------------
// The bounded evaluation against the curve evaluated at every sample

struct ExposureCase {
    const char* what;
    double Cp, P, lambda;
};

// The bounds must never hide a crossing, an exact zero or a midpoint's value:
// the result is the whole curve's, bit for bit.
class ExposureBounds : public solmet::test::PerTargetCase<ExposureCase> {};

TEST_P(ExposureBounds, SameAsEverySample) {
    const ExposureCase c = test_case();
    const Vector P{c.P}, lambdas{c.lambda};
    const Vector fast = solmet::exposure_time(c.Cp, P, lambdas);
    const Vector full = solmet::exposure_time_every_sample(c.Cp, P, lambdas);
    ASSERT_EQ(fast.size(), 1u);
    ASSERT_EQ(full.size(), 1u);
    if (std::isnan(full[0]))
        EXPECT_TRUE(std::isnan(fast[0]));
    else
        EXPECT_EQ(fast[0], full[0]) << std::setprecision(17) << fast[0] << " vs " << full[0];
}

const ExposureCase exposure_cases[] = {
        {"two crossings", 0.2, 50, 0.5},
        {"above at the first sample", 0.2, 5, 1},
        {"crossings at 0.2 and 1", 0.5, 100, 0.8},
        {"first crossing below 2e-4", 0.6, 1000, 1},
        {"crossings in the far tails", 5.6e-4, 1e3, 0.01},
        {"tiny threshold", 1e-8, 200, 1}, {"narrow cloud", 2e-3, 3e4, 2e-3},
        {"peak just above the threshold", 0.8427007929497149, 1e4, 1},
        {"Cp = 1, saturated stretch of exact zeros", 1.0, 1e4, 1},
        {"Cp = 1, long saturated stretch", 1.0, 1e6, 3},
        {"Cp just below 1", 1 - 1e-15, 1e5, 2},
        {"Cp above 1", 1.5, 10, 0.5}, {"Cp = 0", 0.0, 10, 0.5},
        {"negative Cp", -0.5, 10, 0.5},
        {"NaN Peclet number", 0.2, nan, 0.5},
        {"NaN slug ratio", 0.2, 10, nan}, {"NaN threshold", nan, 10, 0.5},
        {"infinite Peclet number", 0.2, inf, 0.5},
        {"slug ratio above 1: b rises then falls", 0.3, 40, 4},
        {"slug ratio far above 1", 0.05, 2, 60},
        {"zero slug ratio", 0.1, 10, 0},
        {"tiny Peclet number", 1e-3, 1e-6, 0.5},
        {"huge Peclet number", 0.4, 1e9, 0.7}};
SOLMET_PER_TARGET_CASES(ExposureBounds, exposure_cases);

TEST_P(ExposureOnEveryTarget, ThresholdEqualToASampleGivesTheSameBreakpoint) {
    // Cp equal to the slug value at one grid sample makes that sample exactly 0:
    // a breakpoint of its own, which a bound must not pass over.
    const Vector tau = solmet::log_grid(-4, 2, 30000);
    const double P = 30, lambda = 0.6;
    for (std::size_t k : {std::size_t{9000}, std::size_t{15000}, std::size_t{21000}}) {
        const double s = std::sqrt(4 * tau[k] / P);
        double e[2] = {(1 - tau[k]) / s, (1 - tau[k] - lambda) / s};
        solmet::erf_batch(e, e, 2);
        const double Cp = 0.5 * (e[0] - e[1]);
        SCOPED_TRACE("zero at sample " + std::to_string(k) + ", Cp " + std::to_string(Cp));
        const Vector fast = solmet::exposure_time(Cp, Vector{P}, Vector{lambda});
        const Vector full = solmet::exposure_time_every_sample(Cp, Vector{P}, Vector{lambda});
        EXPECT_EQ(fast[0], full[0]);
    }
}

TEST_P(ExposureOnEveryTarget, SameAsEverySampleOverTheDriversRanges) {
    // Log-uniform thresholds, Peclet numbers and slug ratios, as the starting
    // reach of any spill forms them, plus the 200 points of a reach.
    std::mt19937_64 rng(15);
    std::uniform_real_distribution<double> u(0, 1);
    Vector P, lambdas;
    std::vector<double> Cps;
    for (int k = 0; k < 300; ++k) {
        Cps.push_back(std::pow(10.0, -9 + 9 * u(rng)));
        P.push_back(std::pow(10.0, -3 + 9 * u(rng)));
        lambdas.push_back(std::pow(10.0, -4 + 4 * u(rng)));
    }
    for (std::size_t k = 0; k < Cps.size(); ++k) {
        const Vector fast = solmet::exposure_time(Cps[k], Vector{P[k]}, Vector{lambdas[k]});
        const Vector full =
            solmet::exposure_time_every_sample(Cps[k], Vector{P[k]}, Vector{lambdas[k]});
        EXPECT_EQ(fast[0], full[0]) << "Cp " << Cps[k] << " P " << P[k] << " lambda " << lambdas[k];
    }
    const Vector xt = solmet::linear_grid(9.144, 0.95 * 85.8, 200);
    Vector Pr(xt.size()), lr(xt.size());
    for (std::size_t k = 0; k < xt.size(); ++k) {
        Pr[k] = 0.3048 * xt[k] / 3.0117;
        lr[k] = 9.144 / xt[k];
    }
    EXPECT_EQ(solmet::exposure_time(0.03, Pr, lr),
              solmet::exposure_time_every_sample(0.03, Pr, lr));
}

TEST(ExposureTime, InfiniteVelocityRatioDoesNotTrap) {
    double r = 0;
    EXPECT_NO_THROW(r = exposure_of(0.2, inf, 0.5));
    EXPECT_GE(r, 0.0);
}

} // namespace
