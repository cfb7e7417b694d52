// The point-injection influence length and the first estimate of the affected
// length in the starting reach.

#include "main_functions.hpp"
#include "per_target.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <string>

namespace {

using solmet::Vector;
using solmet::test::nan;
using solmet::test::RelNear;

constexpr double pi = 3.141592653589793;

// ---------------------------------------------------------------------------
// Normalised peak of a point injection

TEST(InfluenceResidual, PeakValuesAtThreePecletNumbers) {
    EXPECT_TRUE(RelNear(solmet::ade_influence_length(1, 0), 0.35632, 1e-4));
    EXPECT_TRUE(RelNear(solmet::ade_influence_length(10, 0), 0.091463, 1e-4));
    EXPECT_TRUE(RelNear(solmet::ade_influence_length(1e-4, 0), 2419.83, 1e-4));
    // At P = 1 the peak time is sqrt(2) - 1.
    const double taup = std::sqrt(2.0) - 1;
    const double expected =
        std::sqrt(1 / (4 * pi * taup)) * std::exp(-(1 - taup) * (1 - taup) / (4 * taup));
    EXPECT_TRUE(RelNear(solmet::ade_influence_length(1, 0), expected, 1e-14));
}

TEST(InfluenceResidual, SubtractsTheThreshold) {
    for (double P : {0.01, 1.0, 10.0, 1e3}) {
        SCOPED_TRACE("P = " + std::to_string(P));
        EXPECT_DOUBLE_EQ(solmet::ade_influence_length(P, 0.05),
                         solmet::ade_influence_length(P, 0) - 0.05);
    }
}

TEST(InfluenceResidual, PeakFallsStrictlyAndApproachesTheLargePecletForm) {
    const Vector Pe = solmet::log_grid(-4, 1, 5000);
    const Vector peak = solmet::ade_influence_length(Pe, 0);
    ASSERT_EQ(peak.size(), Pe.size());
    for (std::size_t k = 1; k < peak.size(); ++k)
        ASSERT_LT(peak[k], peak[k - 1]) << "at P = " << Pe[k];
    for (double P : {1e4, 1e6})
        EXPECT_TRUE(RelNear(solmet::ade_influence_length(P, 0), 1 / std::sqrt(4 * pi * P), 1e-3))
            << "P = " << P;
}

TEST(InfluenceResidual, VectorFormGivesOneValuePerElement) {
    const Vector P = {1e-4, 1, 10, 100};
    const Vector r = solmet::ade_influence_length(P, 0.1);
    ASSERT_EQ(r.size(), P.size());
    for (std::size_t k = 0; k < P.size(); ++k)
        EXPECT_EQ(r[k], solmet::ade_influence_length(P[k], 0.1)) << "element " << k;
    EXPECT_TRUE(solmet::ade_influence_length(Vector{}, 0.1).empty());
}

// ---------------------------------------------------------------------------
// Affected length of the starting reach

// The starting reach of these tests: 3 m wide, 0.3 m deep, 0.3 m/s, no slope, Ct 100 mg/L.
constexpr double Bstart = 3, Hstart = 0.3, Ustart = 0.3, Ctstart = 100000;
constexpr double Mstart = 9071847.4; // 20 lb in mg

// The peaks rest on the vector erf: the tests that read them run on every
// instruction set.
class AffectedLengthOnEveryTarget : public solmet::test::PerTarget {};
SOLMET_PER_TARGET(AffectedLengthOnEveryTarget);

TEST_P(AffectedLengthOnEveryTarget, ReferenceReach) {
    const solmet::AffectedLength r =
        solmet::SOLMET_affectedlength(Mstart, Bstart, Hstart, Ustart, 10, 0, Ctstart);
    EXPECT_TRUE(RelNear(r.K, 2.9176, 1e-4));
    EXPECT_TRUE(RelNear(r.L0, 100.80, 1e-4));
    EXPECT_TRUE(RelNear(r.Lp, 87.862, 1e-4));
    EXPECT_TRUE(RelNear(r.Ld, 92.434, 1e-4));
    // To the digits known for this reach.
    EXPECT_TRUE(RelNear(r.Ld, 92.43399, 2e-7));
    EXPECT_TRUE(RelNear(r.Lp, 87.862021, 2e-8));
    EXPECT_TRUE(RelNear(r.L0, 100.7983, 2e-7));
    EXPECT_TRUE(RelNear(r.K, 2.9176169, 2e-8));

    // The quantities on the way: P0 = (U L0/K)^2/(4 pi) below 10, so the scan runs,
    // and its crossing gives P1.
    const double P0 = std::pow(Ustart * r.L0 / r.K, 2) / (4 * pi);
    EXPECT_TRUE(RelNear(P0, 8.5484, 1e-4));
    const double Ctp = Ctstart * Bstart * Hstart * r.K / (Mstart * Ustart);
    EXPECT_TRUE(RelNear(Ctp, 0.096484, 1e-4));
    const double P1 = r.Lp * Ustart / r.K;
    EXPECT_TRUE(RelNear(P1, 9.0343, 1e-4));
    EXPECT_NEAR(solmet::ade_influence_length(P1, Ctp), 0.0, 1e-6);
    // L0 is the load over the cross-section at the toxicity value.
    EXPECT_DOUBLE_EQ(r.L0, Mstart / (Bstart * Hstart * Ctstart));
}

TEST(AffectedLength, ToxicityValueAboveTheSlugConcentrationGivesNoLength) {
    // Ls = 1000 m: C0 about 10079.8 mg/m^3, below Ct.
    const solmet::AffectedLength r =
        solmet::SOLMET_affectedlength(Mstart, Bstart, Hstart, Ustart, 1000, 0, Ctstart);
    EXPECT_TRUE(RelNear(Mstart / (Bstart * Hstart * 1000), 10079.8, 1e-4));
    EXPECT_EQ(r.Ld, 0.0);
    EXPECT_TRUE(RelNear(r.Lp, 87.862, 1e-4));
    EXPECT_TRUE(RelNear(r.L0, 100.80, 1e-4));
    EXPECT_TRUE(RelNear(r.K, 2.9176, 1e-4));
}

TEST(AffectedLength, ToxicityValueEqualToTheSlugConcentrationGivesNoLength) {
    // Ct = C0 exactly (not strictly below): no affected length.
    const double Ls = 10;
    const double C0 = Mstart / (Bstart * Hstart * Ls);
    const solmet::AffectedLength r =
        solmet::SOLMET_affectedlength(Mstart, Bstart, Hstart, Ustart, Ls, 0, C0);
    EXPECT_EQ(r.Ld, 0.0);
    EXPECT_GT(r.Lp, 0.0);
}

TEST(AffectedLength, ZeroLoadIsTheFatalConditionAndSaysSo) {
    // The fatal condition, told as what it is: nothing reached the stream.
    try {
        solmet::SOLMET_affectedlength(0, Bstart, Hstart, Ustart, 10, 0, Ctstart);
        FAIL() << "a load of 0 must end in the fatal condition";
    } catch (const solmet::ZeroLoadError& e) {
        EXPECT_STREQ(e.what(), solmet::ZeroLoadError::text());
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("The load delivered to the stream is 0 lb", 0), 0u) << text;
        EXPECT_NE(text.find("application rate"), std::string::npos) << text;
        EXPECT_STREQ(solmet::FatalModelError::title(), "SOLMET Error");
    }
    // It is the fatal condition, and a model error like the others for
    // front ends that catch those.
    EXPECT_THROW(solmet::SOLMET_affectedlength(0, Bstart, Hstart, Ustart, 10, 0, Ctstart),
                 solmet::FatalModelError);
    EXPECT_THROW(solmet::SOLMET_affectedlength(0, Bstart, Hstart, Ustart, 10, 0, Ctstart),
                 solmet::ModelError);
    // No message of the condition promises an end the program never makes.
    for (const char* text : {solmet::FatalModelError::text(), solmet::ZeroLoadError::text()})
        EXPECT_EQ(std::string(text).find("terminate"), std::string::npos) << text;
}

// P1 for a chosen normalised threshold Ctp = K/(U L0) in the reference reach:
// the load is chosen to give that Ctp.
struct BranchCase {
    const char* what;
    double Ctp;
    double P1_low, P1_high; // where the root must lie
};

TEST(AffectedLength, BothBranchesOfThePecletSearchFindTheRoot) {
    const double K =
        solmet::SOLMET_affectedlength(Mstart, Bstart, Hstart, Ustart, 10, 0, Ctstart).K;
    const BranchCase cases[] = {
        // P0 = 1/(4 pi Ctp^2) above 10: the solve from P0.
        {"solve branch, P0 about 31.8", 0.05, 10, 1e3},
        // In the gap between 1/sqrt(40 pi) and the peak at P = 10: P0 is at
        // most 10, the scan has no crossing, and the solve finds a root above 10.
        {"threshold in the gap, 0.0905", 0.0905, 10, 11},
        {"threshold in the gap, 0.0895", 0.0895, 10, 11},
        // The scan's crossing.
        {"scan crossing, 0.1", 0.1, 1, 10},
        {"scan crossing, 1", 1.0, 1e-4, 10},
        {"scan crossing, 100", 100.0, 1e-4, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double M = Ctstart * Bstart * Hstart * K / (c.Ctp * Ustart);
        const double P0 = 1 / (4 * pi * c.Ctp * c.Ctp);
        if (c.Ctp > 0.0892062 && c.Ctp < 0.091463) {
            EXPECT_LE(P0, 10);
        }
        const solmet::AffectedLength r =
            solmet::SOLMET_affectedlength(M, Bstart, Hstart, Ustart, 10, 0, Ctstart);
        EXPECT_DOUBLE_EQ(r.K, K);
        const double P1 = r.Lp * Ustart / K;
        EXPECT_GT(P1, c.P1_low);
        EXPECT_LT(P1, c.P1_high);
        // P1 is the root: the peak there equals the threshold (the scan's
        // linear crossing on its log grid is a little less exact than a solve).
        EXPECT_NEAR(solmet::ade_influence_length(P1, c.Ctp) / c.Ctp, 0.0, 2e-6);
    }
}

TEST(AffectedLength, ThresholdAboveTheScanTakesTheSolveBelowItsRange) {
    // Ctp above 2419.83: no crossing in 1e-4..10; P1 comes from the solve
    // started at P0 = 1/(4 pi Ctp^2), far below the scan.
    const double K =
        solmet::SOLMET_affectedlength(Mstart, Bstart, Hstart, Ustart, 10, 0, Ctstart).K;
    const double Ctp = 3000;
    const double M = Ctstart * Bstart * Hstart * K / (Ctp * Ustart);
    const solmet::AffectedLength r =
        solmet::SOLMET_affectedlength(M, Bstart, Hstart, Ustart, 10, 0, Ctstart);
    const double P1 = r.Lp * Ustart / K;
    EXPECT_GT(P1, 0);
    EXPECT_LT(P1, 1e-4);
    EXPECT_EQ(r.Ld, 0.0); // so small a load stays below Ct
}

TEST(AffectedLength, EveryPeakBelowTheThresholdGivesTheFirstExaminedDistance) {
    // Ls = 100 m: C0 just above Ct, but the slug has spread below Ct before the
    // first examined distance 0.99 x base: Ld = x_0 exactly.
    const double Ls = 100;
    const solmet::AffectedLength r =
        solmet::SOLMET_affectedlength(Mstart, Bstart, Hstart, Ustart, Ls, 0, Ctstart);
    ASSERT_LT(Ctstart, Mstart / (Bstart * Hstart * Ls));
    const double base = r.Lp > Ls ? r.Lp : Ls;
    EXPECT_EQ(base, Ls);
    EXPECT_EQ(r.Ld, base * (1 + 0.01 * (0.0 - 1)));
}

TEST(AffectedLength, LengthLiesBetweenTheFirstAndLastUsedDistances) {
    // Whenever Ct < C0, Ld lies in [0.99, 1.97] x max(Lp, Ls); with Ls above Lp
    // the base is Ls and the first distance lies inside the initial slug.
    struct Case {
        double M, Ls;
    };
    for (const Case c : {Case{Mstart, 10}, Case{Mstart, 50}, Case{Mstart, 95},
                         Case{5 * Mstart, 200}, Case{0.3 * Mstart, 1}}) {
        SCOPED_TRACE("M = " + std::to_string(c.M) + ", Ls = " + std::to_string(c.Ls));
        const solmet::AffectedLength r =
            solmet::SOLMET_affectedlength(c.M, Bstart, Hstart, Ustart, c.Ls, 0, Ctstart);
        ASSERT_LT(Ctstart, c.M / (Bstart * Hstart * c.Ls));
        const double base = r.Lp > c.Ls ? r.Lp : c.Ls;
        EXPECT_GE(r.Ld, base * 0.99 * (1 - 1e-15));
        EXPECT_LE(r.Ld, base * 1.97 * (1 + 1e-15));
    }
}

TEST(AffectedLength, LargerLoadReachesFurther) {
    double previous = 0;
    for (double factor : {0.5, 1.0, 2.0, 4.0}) {
        SCOPED_TRACE("load factor " + std::to_string(factor));
        const double Ld =
            solmet::SOLMET_affectedlength(factor * Mstart, Bstart, Hstart, Ustart, 10, 0, Ctstart)
                .Ld;
        EXPECT_GT(Ld, previous);
        previous = Ld;
    }
}

// ---------------------------------------------------------------------------
// The bounded peak search against every sample

struct PeakCase {
    const char* what;
    double x, C0, U, K, Ls;
};

// The largest sample must be found whatever the shape of the cloud: the result
// is the scan over every sample's, bit for bit.
class SlugPeakBounds : public solmet::test::PerTargetCase<PeakCase> {};

TEST_P(SlugPeakBounds, SameAsEverySample) {
    const PeakCase c = test_case();
    const double fast = solmet::slug_peak(c.x, c.C0, c.U, c.K, c.Ls);
    const double full = solmet::slug_peak_every_sample(c.x, c.C0, c.U, c.K, c.Ls);
    if (std::isnan(full))
        EXPECT_TRUE(std::isnan(fast));
    else
        EXPECT_EQ(fast, full) << std::setprecision(17) << fast << " vs " << full;
}

const PeakCase peak_cases[] = {
    {"reference reach, first distance", 0.99 * 87.862, 1.008e6, 0.3, 2.9176, 10},
    {"reference reach, last distance", 1.98 * 87.862, 1.008e6, 0.3, 2.9176, 10},
    {"inside the initial slug: b rises then falls", 0.99 * 1000, 1e4, 0.3, 2.9, 1000},
    {"at the upstream quarter of the slug", 250, 1e4, 0.3, 2.9, 1000},
    {"narrow cloud, large Peclet number", 5e4, 3e5, 1.5, 0.2, 30},
    {"wide cloud, small Peclet number", 2, 1e5, 0.01, 50, 1},
    {"point-like slug", 100, 1e6, 0.3, 3, 1e-9},
    {"no slug length", 100, 1e6, 0.3, 3, 0},
    {"zero concentration", 100, 0, 0.3, 3, 10},
    {"NaN dispersion", 100, 1e6, 0.3, nan, 10},
    {"NaN distance", nan, 1e6, 0.3, 3, 10},
    {"zero distance", 0, 1e6, 0.3, 3, 10}};
SOLMET_PER_TARGET_CASES(SlugPeakBounds, peak_cases);

TEST_P(AffectedLengthOnEveryTarget, SlugPeakSameAsEverySampleOverWideRanges) {
    std::mt19937_64 rng(15);
    std::uniform_real_distribution<double> u(0, 1);
    for (int k = 0; k < 300; ++k) {
        const double x = std::pow(10.0, -1 + 6 * u(rng)), C0 = std::pow(10.0, 2 + 6 * u(rng));
        const double U = std::pow(10.0, -2 + 2.5 * u(rng)), K = std::pow(10.0, -0.7 + 3 * u(rng));
        const double Ls = x * std::pow(10.0, -4 + 4.5 * u(rng));
        EXPECT_EQ(solmet::slug_peak(x, C0, U, K, Ls),
                  solmet::slug_peak_every_sample(x, C0, U, K, Ls))
            << "x " << x << " C0 " << C0 << " U " << U << " K " << K << " Ls " << Ls;
    }
}

TEST(AffectedLength, NoDispersionFormulaFlowsThroughAsNan) {
    // 0.5 m wide, 0.1 m deep, 0.01 m/s: K is not a number, and so are the lengths
    // derived from it; nothing is thrown here.
    solmet::AffectedLength r{};
    ASSERT_NO_THROW(r = solmet::SOLMET_affectedlength(4.5e6, 0.5, 0.1, 0.01, 3, 0, Ctstart));
    EXPECT_TRUE(std::isnan(r.K));
    EXPECT_TRUE(std::isnan(r.Lp));
}

TEST(AffectedLength, SlopeChangesTheShearVelocityAndSoK) {
    const solmet::AffectedLength flat =
        solmet::SOLMET_affectedlength(Mstart, Bstart, Hstart, Ustart, 10, 0, Ctstart);
    const solmet::AffectedLength sloped =
        solmet::SOLMET_affectedlength(Mstart, Bstart, Hstart, Ustart, 10, 0.001, Ctstart);
    const double us = solmet::estimate_shear_velocity(Bstart, Hstart, Ustart, 0.001, 0.04, 0.125);
    EXPECT_DOUBLE_EQ(
        sloped.K, solmet::weighted_dispersion(solmet::computeK(Bstart, Hstart, Ustart, us).row(0)));
    EXPECT_NE(sloped.K, flat.K);
    EXPECT_EQ(sloped.L0, flat.L0);
}

} // namespace
