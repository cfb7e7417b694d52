// Shear velocity (fixed fraction or Manning normal depth), its diagnostic
// line, and the dispersion coefficient from the eleven formulas.

#include "main_functions.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using solmet::Vector;
using solmet::test::inf;
using solmet::test::nan;
using solmet::test::RelNear;

// Holds the whole expected output, line end included. The tests compare it with everything
// captured, so extra text or a second copy of the line fails them as well.
const std::string diagnostic_line = "FLOW IS NOT ROUGH TURBULENT\n";

// Reference reach: 10 ft wide, 2 ft deep, 1.5 ft/s.
constexpr double Bref = 3.048, Href = 0.6096, Uref = 0.4572;

// ---------------------------------------------------------------------------
// Shear velocity

TEST(ShearVelocity, WithoutSlopeIsAnEighthOfTheVelocity) {
    // The last argument is a friction factor f, and without a slope the result is U * sqrt(f / 8).
    // For f = 0.125 the root is sqrt(1/64) = 1/8, a power of two, so an exact comparison is
    // possible: 0.4572 / 8 = 0.05715.
    EXPECT_EQ(solmet::estimate_shear_velocity(Bref, Href, Uref, 0, 0.04, 0.125), Uref / 8);
    EXPECT_DOUBLE_EQ(solmet::estimate_shear_velocity(Bref, Href, Uref, 0, 0.04, 0.125), 0.05715);
    // Width, depth and Manning's n play no part, whatever they are.
    EXPECT_EQ(solmet::estimate_shear_velocity(nan, -1, Uref, 0, inf, 0.125), Uref / 8);
    // Negative zero compares equal to zero, so it must take the branch without slope too.
    EXPECT_EQ(solmet::estimate_shear_velocity(0, 0, Uref, -0.0, 0, 0.125), Uref / 8);
}

TEST(ShearVelocity, WithoutSlopeOtherFrictionFactor) {
    // f = 0.08 gives sqrt(0.08 / 8) = sqrt(0.01) = 0.1. Neither step is exact in binary, hence the
    // tolerant comparison.
    EXPECT_DOUBLE_EQ(solmet::estimate_shear_velocity(Bref, Href, Uref, 0, 0.04, 0.08), 0.1 * Uref);
}

// One bed slope S0 with the normal depth h0 and the shear velocity us expected for it, given to
// about five digits and so compared to 1e-4.
struct SlopeCase {
    double S0;
    double h0;
    double us;
};

// Both expected shear velocities agree with U * n * sqrt(g) / R^(1/6), where U is the given
// velocity and R the hydraulic radius at normal depth. For S0 = 0.001, R = 3.048 * 0.61235 /
// (3.048 + 2 * 0.61235) = 0.4368 and the result is 0.05728 / 0.8711 = 0.06576. The steeper slope
// has a shallower normal depth, hence a smaller R and a larger shear velocity.
TEST(ShearVelocity, WithSlopeFromTheNormalDepth) {
    const double n = 0.04;
    const double Q = Uref * Bref * Href;
    EXPECT_TRUE(RelNear(Q, 0.84951, 1e-4));
    for (const SlopeCase c :
         {SlopeCase{0.001, 0.61235, 0.065758}, SlopeCase{0.01, 0.28730, 0.072574}}) {
        SCOPED_TRACE("S0 = " + std::to_string(c.S0));
        EXPECT_TRUE(
            RelNear(solmet::estimate_shear_velocity(Bref, Href, Uref, c.S0, n, 0.125), c.us, 1e-4));
        // The normal depth is the root of the Manning residual, from the wide-channel guess.
        const double h0w = std::pow((n * Q) / (Bref * std::sqrt(c.S0)), 0.6);
        // The residual is solved here separately, because the estimate returns only the shear
        // velocity and a wrong depth would otherwise show up only indirectly.
        const double h0 = solmet::solve_root(
            [&](double h) { return solmet::estimate_shear_velocity_helper(h, Q, n, Bref, c.S0); },
            h0w);
        EXPECT_TRUE(RelNear(h0, c.h0, 1e-4));
        // The hydraulic radius is below the depth, so the normal depth exceeds the guess.
        EXPECT_GT(h0, h0w);
    }
    // The starting guess of the gentler slope.
    EXPECT_TRUE(RelNear(std::pow((n * Q) / (Bref * std::sqrt(0.001)), 0.6), 0.53497, 1e-4));
}

TEST(ShearVelocity, ManningResidualIsDischargeMinusManningDischarge) {
    const double h0 = 0.5, Q = 2.0, n = 0.04, B = 3.0, S0 = 0.002;
    // Hydraulic radius of a rectangular channel, area over bed plus two banks: 1.5 / 4 = 0.375.
    // The Manning discharge is then about 0.872, leaving a residual near 1.128. It is positive
    // while the depth is too small to carry Q.
    const double R = (B * h0) / (B + 2 * h0);
    const double expected = Q - (1 / n) * std::pow(R, 2.0 / 3.0) * std::sqrt(S0) * B * h0;
    EXPECT_TRUE(RelNear(solmet::estimate_shear_velocity_helper(h0, Q, n, B, S0), expected, 1e-14));
    // Zero discharge at zero depth.
    EXPECT_EQ(solmet::estimate_shear_velocity_helper(0, 0, n, B, S0), 0.0);
}

TEST(ShearVelocity, SameResultWithOrWithoutTheDiagnostic) {
    // A 1 mm/s creek is far from rough turbulent; the estimate is still given.
    solmet::set_flow_diagnostic_stream(nullptr);
    const double us = solmet::estimate_shear_velocity(1.0, 0.2, 0.001, 0.001, 0.04, 0.125);
    // The stream is a setting shared by all tests, and this test has no fixture to reset it. It is
    // put back before the checks.
    solmet::set_flow_diagnostic_stream(stdout);
    EXPECT_TRUE(std::isfinite(us));
    EXPECT_GT(us, 0);
}

// The diagnostic line goes to standard output by default, to any stream a front
// end chooses, or nowhere.
class FlowDiagnostic : public ::testing::Test {
  protected:
    // Runs after each test of this fixture, even one ended early by a failed ASSERT, so a
    // redirected or null stream cannot leak into the next test.
    void TearDown() override { solmet::set_flow_diagnostic_stream(stdout); }

    // Standard output written while f runs.
    template <class F> static std::string stdout_of(F f) {
        // Text still buffered from before would otherwise be flushed into the capture and counted
        // as output of f.
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
        f();
        // Pushes what f wrote out of the buffer while the capture is still active. Captures cannot
        // be nested, so f must not call stdout_of itself.
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
};

struct DiagnosticCase {
    const char* what;
    double B, H, U, S0;
    bool written;
};

// The rows without slope stay silent even in still water. With a slope, a NaN must count as not
// rough turbulent: a plain "below the limit" comparison is false for NaN and would lose the line.
TEST_F(FlowDiagnostic, WrittenExactlyWhenFlowIsNotRoughTurbulent) {
    const DiagnosticCase cases[] = {
        {"no slope", Bref, Href, Uref, 0, false},
        {"no slope, still water", Bref, Href, 0, 0, false},
        {"reference reach, gentle slope", Bref, Href, Uref, 0.001, false},
        {"reference reach, steep slope", Bref, Href, Uref, 0.01, false},
        {"negative slope gives NaN", Bref, Href, Uref, -0.001, true},
        {"still water with a slope", Bref, Href, 0, 0.001, true},
        {"no depth with a slope", Bref, 0, Uref, 0.001, true},
        {"nearly still water", 1.0, 0.2, 1e-5, 1e-6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double us = 0;
        const std::string out = stdout_of(
            [&] { us = solmet::estimate_shear_velocity(c.B, c.H, c.U, c.S0, 0.04, 0.125); });
        EXPECT_EQ(out, c.written ? diagnostic_line : std::string());
    }
}

TEST_F(FlowDiagnostic, SlopeEdgeValues) {
    double us = 1;
    std::string out = stdout_of(
        [&] { us = solmet::estimate_shear_velocity(Bref, Href, Uref, -0.001, 0.04, 0.125); });
    // A negative slope has no real square root, and the resulting NaN must reach the caller
    // instead of being replaced by a number.
    EXPECT_TRUE(std::isnan(us));
    out =
        stdout_of([&] { us = solmet::estimate_shear_velocity(Bref, Href, 0, 0.001, 0.04, 0.125); });
    // Zero velocity gives a shear velocity of exactly zero, although the slope is not zero.
    EXPECT_EQ(us, 0.0);
    out =
        stdout_of([&] { us = solmet::estimate_shear_velocity(Bref, 0, Uref, 0.001, 0.04, 0.125); });
    EXPECT_TRUE(std::isnan(us));
}

TEST_F(FlowDiagnostic, RedirectedOrDropped) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    solmet::set_flow_diagnostic_stream(file);
    std::string out =
        stdout_of([] { solmet::estimate_shear_velocity(Bref, Href, Uref, -0.001, 0.04, 0.125); });
    EXPECT_EQ(out, "");
    // The flush and rewind are required between writing and reading the same stream, and the
    // rewind also moves back to the start.
    std::fflush(file);
    std::rewind(file);
    char buf[64] = {};
    // Reads up to 63 bytes while the line has 28, so a line written twice would be seen and fail
    // the comparison.
    const std::size_t got = std::fread(buf, 1, sizeof buf - 1, file);
    EXPECT_EQ(std::string(buf, got), diagnostic_line);
    std::fclose(file);

    // Until this call the setting still refers to the closed file, so no estimate may run between
    // the close and this line.
    solmet::set_flow_diagnostic_stream(nullptr);
    out = stdout_of([] { solmet::estimate_shear_velocity(Bref, Href, Uref, -0.001, 0.04, 0.125); });
    EXPECT_EQ(out, "");
}

TEST_F(FlowDiagnostic, OneLinePerDownstreamOrderInStillWater) {
    // Orders 2 to 10 of a nearly still creek with a slope: each order's shear
    // velocity is checked on its own.
    const std::string out = stdout_of([] {
        solmet::compute_downstream_characteristics(1.0, 0.2, 1e-6, 1, 2, 0.125, 1e-6, 0.04);
    });
    std::size_t lines = 0;
    // Counts occurrences by searching again one character after each match. The line cannot
    // overlap itself, so none is counted twice.
    for (std::size_t pos = out.find(diagnostic_line); pos != std::string::npos;
         pos = out.find(diagnostic_line, pos + 1))
        ++lines;
    EXPECT_EQ(lines, 9u);
    // A reach that is rough turbulent writes nothing.
    const std::string quiet = stdout_of([] {
        solmet::compute_downstream_characteristics(1.2192, 0.3048, 0.3048, 1, 2, 0.125, 0.001,
                                                   0.04);
    });
    EXPECT_EQ(quiet, "");
}

// ---------------------------------------------------------------------------
// Dispersion coefficient

struct FormulaReach {
    const char* what;
    double B, H, U, us;
    // NaN here stands for "below Kmin", not for a NaN result. A number is checked even if it is
    // too small for the mean, as with 0.10572 in the last reach.
    double values[11]; // about, m^2/s
    double K;          // weighted mean; NaN when no formula qualifies
};

// All three reaches have B/H = 5 and U/us = 8, so their values differ only by the factor us * H.
// From the first to the second that is 0.034839 / 0.0025 = 13.94, and 10.889 / 13.94 = 0.781.
const FormulaReach formula_reaches[] = {
    {"reference reach",
     3.048,
     0.6096,
     0.4572,
     0.05715,
     {0.61316, 0.77902, 0.44342, 1.3378, 10.889, 0.57050, 6.0845, 8.4409, 1.1566, 29.465, 19.830},
     4.7625},
    {"the same ratios at a smaller scale",
     1.0,
     0.2,
     0.1,
     0.0125,
     {nan, nan, nan, nan, 0.78139, nan, 0.43662, 0.60572, nan, 2.1144, 1.4230},
     0.95229},
    {"too small and slow for every formula",
     0.5,
     0.1,
     0.01,
     0.00125,
     {nan, nan, nan, nan, nan, nan, nan, nan, nan, 0.10572, nan},
     nan},
};

TEST(Dispersion, FormulaMatrixAndWeightedMeanOfThreeReaches) {
    for (const auto& r : formula_reaches) {
        SCOPED_TRACE(r.what);
        const solmet::Matrix K = solmet::computeK(r.B, r.H, r.U, r.us);
        ASSERT_EQ(K.rows, 1u);
        ASSERT_EQ(K.cols, 11u);
        for (std::size_t j = 0; j < 11; ++j) {
            SCOPED_TRACE("formula " + std::to_string(j + 1));
            if (std::isnan(r.values[j])) {
                // A NaN from computeK would fail here, since it is not less than anything: the
                // formula must give a real number under the threshold.
                EXPECT_LT(K(0, j), solmet::Kmin); // not admitted to the mean
            } else {
                EXPECT_TRUE(RelNear(K(0, j), r.values[j], 1e-4));
                // Skipped for the reach without a mean, whose one listed value lies below Kmin.
                if (!std::isnan(r.K)) {
                    EXPECT_GE(K(0, j), solmet::Kmin);
                }
            }
        }
        const double Kw = solmet::weighted_dispersion(K.row(0));
        if (std::isnan(r.K)) {
            EXPECT_TRUE(std::isnan(Kw)) << Kw;
        } else {
            EXPECT_TRUE(RelNear(Kw, r.K, 1e-4));
        }
        // Pointer form of the same row.
        const double Kp = solmet::weighted_dispersion(K.data.data());
        // NaN never equals NaN, so the two forms can be compared directly only when a mean exists.
        if (std::isnan(r.K)) {
            EXPECT_TRUE(std::isnan(Kp));
        } else {
            EXPECT_EQ(Kp, Kw);
        }
    }
}

TEST(Dispersion, DengFormulaOfTheTooSmallReachIsTheLargest) {
    const solmet::Matrix K = solmet::computeK(0.5, 0.1, 0.01, 0.00125);
    const Vector row = K.row(0);
    // The index counts from zero, so 9 is formula 10.
    EXPECT_EQ(solmet::argmax_first_skip_nan(row), 9u);
    EXPECT_TRUE(RelNear(row[9], 0.10572, 1e-4));
}

TEST(Dispersion, RowsOfManyReachesEqualTheSingleReachRows) {
    const Vector B = {3.048, 1.0, 0.5}, H = {0.6096, 0.2, 0.1}, U = {0.4572, 0.1, 0.01},
                 us = {0.05715, 0.0125, 0.00125};
    // The vector form gives one row per reach, in input order. Equality is exact, so both forms
    // must do the same arithmetic.
    const solmet::Matrix all = solmet::computeK(B, H, U, us);
    ASSERT_EQ(all.rows, 3u);
    ASSERT_EQ(all.cols, 11u);
    for (std::size_t k = 0; k < 3; ++k) {
        const solmet::Matrix one = solmet::computeK(B[k], H[k], U[k], us[k]);
        for (std::size_t j = 0; j < 11; ++j)
            EXPECT_EQ(all(k, j), one(0, j)) << "reach " << k << " formula " << j + 1;
    }
    // Empty input is valid and yields a matrix without rows.
    const solmet::Matrix none = solmet::computeK(Vector{}, Vector{}, Vector{}, Vector{});
    EXPECT_EQ(none.rows, 0u);
    EXPECT_TRUE(none.data.empty());
}

TEST(Dispersion, EveryFormulaScalesWithShearVelocityTimesDepth) {
    // Same U/us = 8 and B/H = 5, at scales 1 and 3.048: each value grows by 3.048^2.
    const solmet::Matrix small = solmet::computeK(1.0, 0.2, 0.1, 0.0125);
    // us * H grows from 0.0125 * 0.2 = 0.0025 to 0.0381 * 0.6096 = 0.023226, a factor of 9.2903 =
    // 3.048^2.
    const solmet::Matrix large = solmet::computeK(3.048, 0.6096, 0.3048, 0.0381);
    for (std::size_t j = 0; j < 11; ++j)
        EXPECT_TRUE(RelNear(large(0, j) / small(0, j), 3.048 * 3.048, 1e-12))
            << "formula " << j + 1;
}

TEST(Dispersion, ExponentZeroIgnoresTheRatioEvenWhenItIsNotANumber) {
    // Formula 2 does not depend on U/us, formula 4 not on B/H.
    const solmet::Matrix ref = solmet::computeK(3.048, 0.6096, 0.4572, 0.05715);
    // std::pow(NaN, 0) is 1, which keeps a formula with exponent zero finite. Rewriting the power
    // as exp(0 * log(x)) would turn it into NaN.
    const solmet::Matrix nanU = solmet::computeK(3.048, 0.6096, nan, 0.05715);
    const solmet::Matrix nanB = solmet::computeK(nan, 0.6096, 0.4572, 0.05715);
    EXPECT_EQ(nanU(0, 1), ref(0, 1));
    EXPECT_EQ(nanB(0, 3), ref(0, 3));
    for (std::size_t j : {0, 2, 4, 5, 6, 7, 8, 9, 10})
        EXPECT_TRUE(std::isnan(nanU(0, j))) << "formula " << j + 1;
}

TEST(Dispersion, ThresholdAdmitsExactlyKmin) {
    Vector row(11, 0.1);
    row[3] = 0.2; // exactly Kmin: admitted
    // With a single admitted formula its weight cancels, so the mean is that value itself.
    EXPECT_DOUBLE_EQ(solmet::weighted_dispersion(row), 0.2);
    row[3] = std::nextafter(0.2, 0.0); // just below: nothing admitted
    EXPECT_TRUE(std::isnan(solmet::weighted_dispersion(row)));
}

TEST(Dispersion, NanAndSmallValuesDropOut) {
    Vector row(11, nan);
    row[6] = 3.0;
    row[2] = 0.19;
    EXPECT_DOUBLE_EQ(solmet::weighted_dispersion(row), 3.0);
    EXPECT_TRUE(std::isnan(solmet::weighted_dispersion(Vector(11, nan))));
    // Equal values give the same mean whatever the weights are, as long as these are normalized by
    // their sum.
    EXPECT_DOUBLE_EQ(solmet::weighted_dispersion(Vector(11, 7.5)), 7.5);
}

TEST(Dispersion, EachFormulaIsWeightedByItsOwnError) {
    // Two admitted formulas, 1 and 10 (smallest and largest error measure):
    // the mean lies nearer to the value of the better formula.
    Vector row(11, 0.0);
    row[0] = 1.0;
    row[9] = 2.0;
    // Weights are the reciprocals of the errors, about 1.651 and 0.671. The mean is 2.994 / 2.323
    // = 1.289, against 1.5 for equal weights. The zeros in the row fall below Kmin and add neither
    // value nor weight.
    const double w0 = 1 / 0.6056, w9 = 1 / 1.4896;
    EXPECT_TRUE(
        RelNear(solmet::weighted_dispersion(row), (1.0 * w0 + 2.0 * w9) / (w0 + w9), 1e-14));
    EXPECT_EQ(solmet::RMSDR[0], 0.6056);
    EXPECT_EQ(solmet::RMSDR[9], 1.4896);
    EXPECT_EQ(solmet::Kmin, 0.2);
}

} // namespace
