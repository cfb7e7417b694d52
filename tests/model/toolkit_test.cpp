// Grids, interpolation, zero crossings, the root solve, the slug solution and
// the elementary vector operations.

#include "main_functions.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using solmet::Vector;
using solmet::test::inf;
using solmet::test::nan;
using solmet::test::RelNear;

// ---------------------------------------------------------------------------
// Grids

TEST(LinearGrid, WholeNumbersComeOutExact) {
    // 98 intervals over a span of 98 give a step of exactly 1, so no element is rounded.
    const Vector v = solmet::linear_grid(0, 98, 99);
    ASSERT_EQ(v.size(), 99u);
    for (std::size_t k = 0; k < v.size(); ++k)
        EXPECT_EQ(v[k], static_cast<double>(k)) << "element " << k;
}

// The step is 0, so equal ends are valid input and still yield the requested count.
TEST(LinearGrid, EqualEndsRepeatTheValue) {
    EXPECT_EQ(solmet::linear_grid(5, 5, 3), (Vector{5, 5, 5}));
}

// Exact equality fixes the arithmetic and not just the value: adding up the step repeatedly could
// round differently. The loops stop before the last element because that one is the given end
// itself, not a product.
TEST(LinearGrid, ElementIsStepTimesIndexPlusStartAndLastIsTheEndExactly) {
    const Vector v = solmet::linear_grid(0, 1, 1000);
    ASSERT_EQ(v.size(), 1000u);
    const double step = 1.0 / 999;
    for (std::size_t k = 0; k + 1 < v.size(); ++k)
        ASSERT_EQ(v[k], static_cast<double>(k) * step) << "element " << k;
    EXPECT_EQ(v.back(), 1.0);

    // A start that is not 0: the product is formed first, then the start added.
    const double a = 0.1, b = 0.7;
    const Vector w = solmet::linear_grid(a, b, 7);
    const double s = (b - a) / 6;
    for (std::size_t k = 0; k + 1 < w.size(); ++k)
        EXPECT_EQ(w[k], static_cast<double>(k) * s + a) << "element " << k;
    EXPECT_EQ(w.back(), b);
}

TEST(LinearGrid, LastElementIsTheEndEvenWhereStepsWouldMissIt) {
    // 3 * ((0.3 - 0.1)/3) + 0.1 is 0.30000000000000004; the grid ends at 0.3.
    const Vector v = solmet::linear_grid(0.1, 0.3, 4);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v.back(), 0.3);
    const Vector w = solmet::linear_grid(1.21, 13.33, 19);
    EXPECT_EQ(w.back(), 13.33);
}

TEST(LinearGrid, DescendingGridReachesItsEnd) {
    const Vector v = solmet::linear_grid(30, 0, 4);
    EXPECT_EQ(v, (Vector{30, 20, 10, 0}));
}

// The bounds are exponents of ten, and n counts the points with both ends included. The exponents
// come from a linear grid, so the points are even on a log scale: -4 to 2 covers 1e-4 to 100.
TEST(LogGrid, RunsFromTenToThePToTenToTheQ) {
    struct Case {
        double p, q;
        std::size_t n;
    };
    for (const Case c : {Case{-4, 2, 30000}, Case{-4, 1, 5000}, Case{-4, 0.5, 10000}}) {
        SCOPED_TRACE(std::to_string(c.p) + " .. " + std::to_string(c.q));
        const Vector v = solmet::log_grid(c.p, c.q, c.n);
        ASSERT_EQ(v.size(), c.n);
        EXPECT_EQ(v.front(), std::pow(10.0, c.p));
        EXPECT_EQ(v.back(), std::pow(10.0, c.q));
        for (std::size_t k = 1; k < v.size(); ++k)
            ASSERT_LT(v[k - 1], v[k]) << "element " << k;
        // Equally spaced in the exponent.
        const Vector e = solmet::linear_grid(c.p, c.q, c.n);
        for (std::size_t k : {std::size_t{1}, c.n / 3, c.n / 2, c.n - 2})
            EXPECT_EQ(v[k], std::pow(10.0, e[k])) << "element " << k;
    }
#ifndef _WIN32
    // The model's time axis starts at the double nearest 1e-4 s where pow is
    // correctly rounded at exact powers of ten (glibc, the page's libc).
    // mingw-w64's pow(10, -4) is one unit in the last place off, which the
    // Windows answers' comparison with the native ones allows for.
    const Vector tau = solmet::log_grid(-4, 2, 30000);
    EXPECT_EQ(tau.front(), 1e-4);
    EXPECT_EQ(tau.back(), 100.0);
#endif
}

// ---------------------------------------------------------------------------
// interpolate_linear

struct InterpCase {
    double x;
    double expected; // NaN means: a NaN result
};

// NaN never compares equal, not even to itself, so an expected NaN needs its own branch; the
// equality check would fail on a right result.
void ExpectInterp(double got, double expected) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got)) << got;
    else
        EXPECT_DOUBLE_EQ(got, expected);
}

// Inside the table, 2.5 lies halfway between 20 and 40 and gives 30. Without fill values, anything
// beyond an end takes that end's value, infinities included, while a NaN abscissa gives NaN.
TEST(InterpolateLinear, ThreePointTableWithEndClamping) {
    const Vector xs = {1, 2, 3}, ys = {10, 20, 40};
    const InterpCase cases[] = {{2.5, 30}, {1, 10}, {3, 40},    {0.5, 10},  {3.5, 40},
                                {1.5, 15}, {2, 20}, {nan, nan}, {-inf, 10}, {inf, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE("x = " + std::to_string(c.x));
        ExpectInterp(solmet::interpolate_linear(c.x, xs, ys), c.expected);
    }
}

// The end points belong to the table, so 1 and 3 give 10 and 40 even when the fill values are NaN.
TEST(InterpolateLinear, FillValuesOnlyOutsideTheTable) {
    const Vector xs = {1, 2, 3}, ys = {10, 20, 40};
    const InterpCase cases[] = {{0.5, nan}, {3.5, nan}, {1, 10}, {3, 40}, {2.5, 30}, {nan, nan}};
    for (const auto& c : cases) {
        SCOPED_TRACE("x = " + std::to_string(c.x));
        ExpectInterp(solmet::interpolate_linear(c.x, xs, ys, nan, nan), c.expected);
    }
    // Distinct fill values go to their own side.
    EXPECT_EQ(solmet::interpolate_linear(0.0, xs, ys, -1, -2), -1);
    EXPECT_EQ(solmet::interpolate_linear(4.0, xs, ys, -1, -2), -2);
    // The routing form: first value below, NaN above.
    EXPECT_EQ(solmet::interpolate_linear(0.0, xs, ys, ys.front(), nan), 10);
    EXPECT_TRUE(std::isnan(solmet::interpolate_linear(3.0001, xs, ys, ys.front(), nan)));
    EXPECT_EQ(solmet::interpolate_linear(3.0, xs, ys, ys.front(), nan), 40);
}

// One point makes no interval to interpolate in. Fill values still apply on either side, but a NaN
// abscissa gives the single value here, whereas the three-point table gives NaN.
TEST(InterpolateLinear, OnePointTable) {
    const Vector xs = {5}, ys = {7};
    EXPECT_EQ(solmet::interpolate_linear(4.0, xs, ys, -1, -2), -1);
    EXPECT_EQ(solmet::interpolate_linear(6.0, xs, ys, -1, -2), -2);
    EXPECT_EQ(solmet::interpolate_linear(5.0, xs, ys, -1, -2), 7);
    EXPECT_EQ(solmet::interpolate_linear(nan, xs, ys, -1, -2), 7);
    // Without fill values both sides clamp to the one value.
    EXPECT_EQ(solmet::interpolate_linear(4.0, xs, ys), 7);
    EXPECT_EQ(solmet::interpolate_linear(6.0, xs, ys), 7);
}

// Two entries at 2 make a jump from 20 to 30. The interval to the left ends at 20, so 1.5 gives
// 15; at 2 and to the right the value starts at 30, so 2.5 gives 35.
TEST(InterpolateLinear, RepeatedAbscissaUsesTheLastOfTheRepeats) {
    const Vector xs = {1, 2, 2, 3}, ys = {10, 20, 30, 40};
    EXPECT_EQ(solmet::interpolate_linear(2.0, xs, ys), 30);
    EXPECT_EQ(solmet::interpolate_linear(2.5, xs, ys), 35);
    EXPECT_EQ(solmet::interpolate_linear(1.5, xs, ys), 15);
}

// The intervals that touch the NaN at 3, from 2 to 3 and from 3 to 4, lose their value; results
// elsewhere do not depend on it.
TEST(InterpolateLinear, NanAmongValuesSpoilsOnlyTheNeighbouringIntervals) {
    const Vector xs = {1, 2, 3, 4, 5}, ys = {10, 20, nan, 40, 50};
    EXPECT_EQ(solmet::interpolate_linear(1.5, xs, ys), 15);
    EXPECT_TRUE(std::isnan(solmet::interpolate_linear(2.5, xs, ys)));
    EXPECT_TRUE(std::isnan(solmet::interpolate_linear(3.5, xs, ys)));
    EXPECT_EQ(solmet::interpolate_linear(4.5, xs, ys), 45);
    EXPECT_EQ(solmet::interpolate_linear(5.0, xs, ys), 50);
}

TEST(InterpolateLinear, SlopeTimesOffsetPlusLeftValue) {
    // slope * (x - xs(j)) + ys(j), not a weighted mean of the two ends.
    const Vector xs = {0, 3}, ys = {0.1, 0.7};
    const double x = 1;
    const double expected = (0.7 - 0.1) / (3 - 0) * (x - 0) + 0.1;
    EXPECT_EQ(solmet::interpolate_linear(x, xs, ys), expected);
}

TEST(InterpolateLinear, VectorAndMatrixFormsActElementByElement) {
    const Vector xs = {1, 2, 3}, ys = {10, 20, 40};
    const Vector x = {0.5, 1, 2.5, 3, 3.5, nan};
    const Vector got = solmet::interpolate_linear(x, xs, ys);
    ASSERT_EQ(got.size(), x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
        SCOPED_TRACE("element " + std::to_string(k));
        ExpectInterp(got[k], solmet::interpolate_linear(x[k], xs, ys));
    }
    const Vector filled = solmet::interpolate_linear(x, xs, ys, nan, nan);
    EXPECT_TRUE(std::isnan(filled[0]));
    EXPECT_EQ(filled[1], 10);
    EXPECT_TRUE(std::isnan(filled[4]));

    // The elements are stored row by row: values[3], which is 3.0, comes out at (1, 0). The fills
    // are 10 below and NaN above, so (1, 1) is NaN for 3.5 and (1, 2) for the NaN input.
    solmet::Matrix m(2, 3);
    const double values[] = {0.5, 1.5, 2.5, 3.0, 3.5, nan};
    for (std::size_t k = 0; k < 6; ++k)
        m.data[k] = values[k];
    const solmet::Matrix out = solmet::interpolate_linear(m, xs, ys, 10, nan);
    ASSERT_EQ(out.rows, 2u);
    ASSERT_EQ(out.cols, 3u);
    EXPECT_EQ(out(0, 0), 10);
    EXPECT_EQ(out(0, 1), 15);
    EXPECT_EQ(out(0, 2), 30);
    EXPECT_EQ(out(1, 0), 40);
    EXPECT_TRUE(std::isnan(out(1, 1)));
    EXPECT_TRUE(std::isnan(out(1, 2)));
}

// ---------------------------------------------------------------------------
// zero_cross_x_values

struct CrossCase {
    const char* what;
    Vector x, y, expected;
};

// A crossing needs two neighbouring samples of strictly opposite sign. An exact zero is reported
// at its own abscissa and makes no crossing with its neighbours, so it appears once. For the
// falling pair, the slope (10 - 20) / (3 + 1) = -2.5 taken from the negative sample at 20 gives
// -2.5 * 1 + 20 = 17.5.
TEST(ZeroCrossXValues, CrossingsAndExactZeros) {
    const CrossCase cases[] = {
        {"one interpolated crossing and one exact zero",
         {0, 1, 2, 3, 4},
         {-1, 1, 0, -2, -2},
         {0.5, 2}},
        {"falling crossing from the negative sample's side", {10, 20}, {3, -1}, {17.5}},
        {"touching zero", {0, 1, 2}, {1, 0, 1}, {1}},
        {"NaN between the signs", {0, 1, 2}, {-1, nan, 1}, {}},
        {"one sign throughout", {0, 1, 2, 3}, {1, 2, 3, 4}, {}},
        {"negative throughout", {0, 1, 2}, {-1, -2, -0.5}, {}},
        {"zero between the signs makes no crossing", {0, 1, 2}, {-1, 0, 1}, {1}},
        {"negative zero is a zero", {0, 1, 2}, {1, -0.0, 1}, {1}},
        {"rise and fall", {0, 1, 2, 3}, {-1, 1, 1, -3}, {0.5, 2.25}},
        {"zeros at both ends", {0, 1, 2}, {0, 1, 0}, {0, 2}},
        {"empty", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector got = solmet::zero_cross_x_values(c.x, c.y);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_DOUBLE_EQ(got[k], c.expected[k]) << "element " << k;
    }
}

// Starting from the positive sample gives the same root on paper but may round differently, so the
// results are compared exactly. They lie near 1.544 for the rising pair and near 0.756 for the
// falling one.
TEST(ZeroCrossXValues, CrossingIsComputedFromTheNegativeSample) {
    // (x2 - x1)/(y2 - y1) * (0 - y1) + x1 with (x1, y1) the negative sample,
    // for a rising and for a falling pair: the same pair in both orders.
    const double xa = 0.3, ya = -0.7, xb = 1.9, yb = 0.2;
    const double expected = (xb - xa) / (yb - ya) * (0 - ya) + xa;
    const Vector rising = solmet::zero_cross_x_values({xa, xb}, {ya, yb});
    ASSERT_EQ(rising.size(), 1u);
    EXPECT_EQ(rising[0], expected);
    // Falling: the positive sample first, at the smaller abscissa this time.
    const double x1 = 2.0, y1 = -0.7, x2 = 0.4, y2 = 0.2;
    const Vector falling = solmet::zero_cross_x_values({x2, x1}, {y2, y1});
    ASSERT_EQ(falling.size(), 1u);
    EXPECT_EQ(falling[0], (x2 - x1) / (y2 - y1) * (0 - y1) + x1);
}

// Interpolated crossings and exact zeros alternate along x here, so listing one kind after the
// other would give 0.5, 3.5, 2, 5 and fail.
TEST(ZeroCrossXValues, ResultIsSortedAscending) {
    const Vector x = {0, 1, 2, 3, 4, 5, 6};
    const Vector y = {1, -1, 0, 2, -2, 0, 1};
    const Vector got = solmet::zero_cross_x_values(x, y);
    // Crossings 0.5 and 3.5, exact zeros 2 and 5.
    EXPECT_EQ(got, (Vector{0.5, 2, 3.5, 5}));
}

// ---------------------------------------------------------------------------
// solve_root

TEST(SolveRoot, FindsSquareRootOfTwo) {
    const double r = solmet::solve_root([](double x) { return x * x - 2; }, 1.0);
    EXPECT_TRUE(RelNear(r, std::sqrt(2.0), 1.5e-8));
}

TEST(SolveRoot, ReturnsAFiniteIterateWhenThereIsNoRoot) {
    // Starting as NaN makes a call that throws fail the finite check as well, since
    // EXPECT_NO_THROW lets the test go on.
    double r = nan;
    EXPECT_NO_THROW(r = solmet::solve_root([](double x) { return x * x + 1; }, 1.0));
    EXPECT_TRUE(std::isfinite(r));
}

// A NaN residual at the start ends the solve with the start unchanged. In the second case x = 1 is
// a root, but the residual is NaN at the start 0, so the result is 0.
TEST(SolveRoot, NanAtTheStartGivesTheStartBack) {
    EXPECT_EQ(solmet::solve_root([](double) { return nan; }, 3.5), 3.5);
    EXPECT_EQ(solmet::solve_root([](double x) { return x == 0 ? nan : x - 1; }, 0.0), 0.0);
}

TEST(SolveRoot, ResidualWithParametersThroughThePointerForm) {
    struct Params {
        double target;
    };
    const Params p{9.0};
    // The lambda captures nothing, so the target reaches it only through params. The pointer must
    // refer to a Params that lives until the solve returns, as the cast checks nothing.
    const solmet::ScalarResidual f = [](double x, const void* params) {
        return x * x * x - static_cast<const Params*>(params)->target;
    };
    EXPECT_TRUE(RelNear(solmet::solve_root(f, &p, 1.0), std::cbrt(9.0), 1.5e-8));
}

TEST(SolveRoot, StartAtTheRootStaysThere) {
    EXPECT_EQ(solmet::solve_root([](double x) { return x - 4; }, 4.0), 4.0);
}

// ---------------------------------------------------------------------------
// erf

TEST(Erf, EndValuesAndNan) {
    EXPECT_EQ(solmet::erf(inf), 1.0);
    EXPECT_EQ(solmet::erf(-inf), -1.0);
    EXPECT_TRUE(std::isnan(solmet::erf(nan)));
    EXPECT_EQ(solmet::erf(0.0), 0.0);
    const Vector v = solmet::erf(Vector{-inf, -0.5, 0, 0.5, inf, nan});
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0], -1.0);
    EXPECT_EQ(v[1], std::erf(-0.5));
    EXPECT_EQ(v[2], 0.0);
    EXPECT_EQ(v[3], std::erf(0.5));
    EXPECT_EQ(v[4], 1.0);
    EXPECT_TRUE(std::isnan(v[5]));
    EXPECT_TRUE(RelNear(solmet::erf(2.5), 0.999593047982555, 1e-12));
}

// ---------------------------------------------------------------------------
// pulse_concentration

TEST(PulseConcentration, AtTimeZeroTheSlugIsStillInPlace) {
    // At t = 0 the spreading length sqrt(4 * K * t) is 0. Inside the slug, from 0 to Ls, the
    // quotients are +inf and -inf, which gives C0 / 2 * (1 + 1) = C0; outside, both have the same
    // sign and cancel to 0. At either end one quotient is 0 / 0, hence NaN.
    const double C0 = 1234.5, U = 0.7, K = 3.0, Ls = 100;
    EXPECT_EQ(solmet::pulse_concentration(50, 0.0, C0, U, K, Ls), C0);
    EXPECT_EQ(solmet::pulse_concentration(150, 0.0, C0, U, K, Ls), 0.0);
    EXPECT_EQ(solmet::pulse_concentration(-10, 0.0, C0, U, K, Ls), 0.0);
    EXPECT_TRUE(std::isnan(solmet::pulse_concentration(0, 0.0, C0, U, K, Ls)));
    EXPECT_TRUE(std::isnan(solmet::pulse_concentration(100, 0.0, C0, U, K, Ls)));
}

// The slug's centre has moved from 50 to 150, and the spreading length is sqrt(400) = 20. The
// arguments are 50 / 20 = 2.5 and -2.5, so half the sum of two equal terms is erf(2.5) exactly.
TEST(PulseConcentration, SlugCentreAfterAdvection) {
    EXPECT_TRUE(RelNear(solmet::pulse_concentration(150, 100, 1, 1, 1, 100), 0.999593, 1e-6));
    EXPECT_EQ(solmet::pulse_concentration(150, 100, 1, 1, 1, 100), std::erf(2.5));
}

TEST(PulseConcentration, FollowsTheClosedForm) {
    const double x = 37, C0 = 5e6, U = 0.3, K = 2.9, Ls = 10;
    // The times run from before the slug arrives to long after. At t = 0.5 both error functions
    // round to 1, so the expected value is 0 and the relative tolerance allows no deviation at
    // all.
    for (double t : {0.5, 10.0, 100.0, 1000.0}) {
        SCOPED_TRACE("t = " + std::to_string(t));
        const double d = std::sqrt((4 * K) * t);
        const double expected =
            (C0 / 2) * (std::erf((x - U * t) / d) - std::erf(((x - Ls) - U * t) / d));
        EXPECT_TRUE(RelNear(solmet::pulse_concentration(x, t, C0, U, K, Ls), expected, 1e-14));
    }
}

TEST(PulseConcentration, VectorOfTimesIncludingZero) {
    const double C0 = 10, U = 1, K = 1, Ls = 100;
    const Vector t = {0, 1, 10, 100};
    const Vector inside = solmet::pulse_concentration(50, t, C0, U, K, Ls);
    ASSERT_EQ(inside.size(), t.size());
    EXPECT_EQ(inside[0], C0);
    for (std::size_t k = 0; k < t.size(); ++k)
        EXPECT_EQ(inside[k], solmet::pulse_concentration(50, t[k], C0, U, K, Ls));
    // At the upstream end the first value is NaN and the rest are numbers.
    const Vector at_end = solmet::pulse_concentration(0, t, C0, U, K, Ls);
    // This is the 0 / 0 case of time 0 at an end of the slug; the next element is finite again.
    EXPECT_TRUE(std::isnan(at_end[0]));
    EXPECT_TRUE(std::isfinite(at_end[1]));
}

// ---------------------------------------------------------------------------
// Elementary vector operations

TEST(VectorOps, SumsAndNeighbours) {
    EXPECT_EQ(solmet::sum({}), 0.0);
    EXPECT_EQ(solmet::sum({1, 2, 3.5}), 6.5);
    EXPECT_EQ(solmet::running_sum({1, 2, 3, 4}), (Vector{1, 3, 6, 10}));
    EXPECT_TRUE(solmet::running_sum({}).empty());
    // n values have n - 1 differences, so one value and none both give an empty result; for the
    // empty vector an unsigned 0 - 1 must not wrap.
    EXPECT_EQ(solmet::differences({1, 4, 9, 16}), (Vector{3, 5, 7}));
    EXPECT_TRUE(solmet::differences({5}).empty());
    EXPECT_TRUE(solmet::differences({}).empty());
    EXPECT_EQ(solmet::midpoints({0, 1, 3}), (Vector{0.5, 2}));
    EXPECT_TRUE(solmet::midpoints({2}).empty());
}

TEST(VectorOps, ReverseJoinSort) {
    EXPECT_EQ(solmet::reversed({1, 2, 3}), (Vector{3, 2, 1}));
    EXPECT_TRUE(solmet::reversed({}).empty());
    EXPECT_EQ(solmet::join({1, 2}, {3}), (Vector{1, 2, 3}));
    EXPECT_EQ(solmet::join({}, {3}), (Vector{3}));
    EXPECT_EQ(solmet::sorted({3, -1, 2, 0}), (Vector{-1, 0, 2, 3}));
}

// The results are those of a scan that keeps the first element until a greater one comes.
// Comparisons with NaN are false, so a later NaN never replaces the maximum and a leading NaN is
// never replaced.
TEST(VectorOps, LargestElementScanningVariant) {
    EXPECT_EQ(solmet::max_scanning({1, 5, 3}), 5);
    // A NaN after the first element is passed over...
    EXPECT_EQ(solmet::max_scanning({1, nan, 3}), 3);
    EXPECT_EQ(solmet::max_scanning({4, nan, 3}), 4);
    // ... but a NaN in first place is the result.
    EXPECT_TRUE(std::isnan(solmet::max_scanning({nan, 1, 3})));
    EXPECT_EQ(solmet::max_scanning({-inf, -5}), -5);
}

// Unlike max_scanning, a NaN in any position is the result, so the two are not interchangeable
// where NaN can occur.
TEST(VectorOps, LargestElementWholeVectorVariant) {
    EXPECT_EQ(solmet::max_whole({1, 5, 3}), 5);
    EXPECT_TRUE(std::isnan(solmet::max_whole({1, 5, nan})));
    EXPECT_TRUE(std::isnan(solmet::max_whole({nan, 5, 3})));
    EXPECT_EQ(solmet::max_whole({2}), 2);
}

TEST(VectorOps, SmallestElement) {
    EXPECT_EQ(solmet::min_element({3, 1, 2}), 1);
    EXPECT_EQ(solmet::min_element({-0.5, 7}), -0.5);
}

// Ties go to the lowest index: {1, 5, 5, 2} gives 1. The variants part on NaN; the skipping one
// also passes over a leading NaN, which max_scanning would return.
TEST(VectorOps, IndexOfFirstLargest) {
    // NaN counts as the greatest value: the first NaN wins.
    EXPECT_EQ(solmet::argmax_first_nan_wins({1, 5, 5, 2}), 1u);
    EXPECT_EQ(solmet::argmax_first_nan_wins({1, 5, nan, 9, nan}), 2u);
    EXPECT_EQ(solmet::argmax_first_nan_wins({nan, 5}), 0u);
    // NaN passed over.
    EXPECT_EQ(solmet::argmax_first_skip_nan({1, 5, 5, 2}), 1u);
    EXPECT_EQ(solmet::argmax_first_skip_nan({1, nan, 3, 9, nan}), 3u);
    EXPECT_EQ(solmet::argmax_first_skip_nan({nan, 2, 7}), 2u);
}

// std::max(2, nan) would return 2, because 2 < nan is false, so a NaN has to be looked for on both
// sides.
TEST(VectorOps, LargerOfTwoPropagatesNan) {
    EXPECT_EQ(solmet::larger_of(1, 2), 2);
    EXPECT_EQ(solmet::larger_of(3, 2), 3);
    EXPECT_TRUE(std::isnan(solmet::larger_of(nan, 2)));
    EXPECT_TRUE(std::isnan(solmet::larger_of(2, nan)));
}

// Points are one apart, so n values span n - 1 strips; one value or none has no area.
TEST(VectorOps, TrapezoidSumWithUnitSpacing) {
    EXPECT_EQ(solmet::trapezoid_unit({1, 3, 5}), 6.0); // (1+3)/2 + (3+5)/2
    EXPECT_EQ(solmet::trapezoid_unit({7}), 0.0);
    EXPECT_EQ(solmet::trapezoid_unit({}), 0.0);
}

// Infinite input must yield ordinary IEEE results instead of stopping the run: inf - inf is NaN
// and 1 - inf is -inf, here in neighbouring elements.
TEST(VectorOps, IeeeValuesFlowThroughWithoutTrapping) {
    EXPECT_EQ(solmet::sum({1, inf}), inf);
    EXPECT_TRUE(std::isnan(solmet::sum({inf, -inf})));
    const Vector d = solmet::differences({inf, inf, 1});
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(std::isnan(d[0]));
    EXPECT_EQ(d[1], -inf);
}

} // namespace
