// The end of the affected reach inside one order: on peaks that fall along the
// order it is exactly the interpolation on the reversed table it replaces; on
// peaks that rise and fall around Ct it is the most downstream fall through Ct.

#include "main_functions.hpp"
#include "reach_end.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using solmet::end_of_reach;
using solmet::Vector;
using solmet::test::nan;

constexpr double x0 = 13800; // confluence at the head of the order, m

Vector points() {
    return solmet::linear_grid(1.01 * x0, 33300, 15);
}

// Peaks falling along the order as the march sees them: geometric from C1 to
// C15 (mg/m^3), with optional exact values forced in.
Vector falling(double C1, double C15) {
    Vector Cp(15);
    for (std::size_t i = 0; i < 15; ++i)
        Cp[i] = C1 * std::pow(C15 / C1, i / 14.0);
    return Cp;
}

double reversed_interpolation(const Vector& xd, const Vector& Cp, double Ct) {
    return solmet::interpolate_linear(Ct, solmet::reversed(Cp), solmet::reversed(xd), NAN, NAN);
}

struct Falling {
    const char* what;
    Vector Cp;
    double Ct;
};

class FallingPeaks : public ::testing::TestWithParam<Falling> {};

// Bit for bit what the interpolation on the reversed table gives, wherever
// the crossing lies, including Ct exactly on a peak and a last peak equal to Ct.
TEST_P(FallingPeaks, SameBitsAsTheReversedInterpolation) {
    const Falling& c = GetParam();
    const Vector xd = points();
    const double got = end_of_reach(xd, c.Cp, c.Ct, x0);
    const double want = reversed_interpolation(xd, c.Cp, c.Ct);
    if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << got;
    else
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
            << got << " vs " << want;
}

Vector with(Vector v, std::size_t i, double value) {
    v[i] = value;
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FallingPeaks,
    ::testing::Values(Falling{"crossing in the first segment", falling(3e4, 1e4), 2.9e4},
                      Falling{"crossing in the middle", falling(3e4, 1e4), 2e4},
                      Falling{"crossing in the last segment", falling(3e4, 1e4), 1.01e4},
                      Falling{"Ct on a peak", falling(3e4, 1e4), falling(3e4, 1e4)[6]},
                      Falling{"last peak equal to Ct", falling(3e4, 1e4), falling(3e4, 1e4)[14]},
                      Falling{"last peak above Ct", falling(3e4, 1e4), 5e3},
                      Falling{"the march's order 5", falling(46543, 29108), 22500},
                      Falling{"the march's order 4", falling(1.4811e5, 93743), 1.2e5},
                      Falling{"plateau at Ct",
                              {3e4, 2.8e4, 2.5e4, 2.2e4, 2e4, 2e4, 2e4, 2e4, 2e4, 2e4, 2e4, 2e4,
                               2e4, 2e4, 2e4},
                              2e4},
                      Falling{"equal peaks above Ct", with(falling(3e4, 3e4), 14, 1e4), 2e4}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Peaks sampled coarsely after a widened window rise and fall around Ct.
TEST(PeaksAroundCt, TheReachEndsAtTheMostDownstreamFall) {
    const Vector xd = points();
    const double Ct = 100;
    struct Case {
        const char* what;
        Vector Cp;
        double expected; // m; NaN: beyond the order; x0: at its head
    };
    // Linear interpolation on the segment (i, i+1) from Cp(i) down to Cp(i+1).
    auto on = [&](std::size_t i, double hi, double lo) {
        return (xd[i] - xd[i + 1]) / (hi - lo) * (Ct - lo) + xd[i + 1];
    };
    const Case cases[] = {
        {"up and down, last crossing in segment 10",
         {130, 120, 99, 101, 110, 98, 105, 103, 102, 101, 120, 90, 80, 70, 60},
         on(10, 120, 90)},
        {"first peak below Ct, later ones above",
         {99, 120, 115, 110, 105, 101, 98, 95, 90, 85, 80, 75, 70, 65, 60},
         on(5, 101, 98)},
        {"first peak below Ct, last above",
         {99, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114},
         nan},
        {"down below Ct and back above at the end",
         {130, 90, 80, 70, 60, 50, 40, 30, 40, 50, 60, 70, 80, 90, 101},
         nan},
        {"no peak above Ct", {100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 90, 89, 88, 87, 86}, x0},
        {"every peak exactly Ct", Vector(15, 100.0), x0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double got = end_of_reach(xd, c.Cp, Ct, x0);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << got;
        else if (c.expected == x0)
            EXPECT_EQ(got, x0);
        else {
            EXPECT_EQ(got, c.expected);
            EXPECT_GT(got, xd[0]);
            EXPECT_LE(got, xd[14]);
        }
    }
}

} // namespace
