// Stream orders of the network: order of the starting reach, whether a length
// stays within one typical reach, and the characteristics of the orders below.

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

// Ten orders need eleven limits: 0 in front, the nine midpoints between the typical widths of
// neighbouring orders, and the widest typical width at the end. Order k reaches from just above
// limit k - 1 up to and including limit k.
TEST(StreamOrderTables, WidthLimitsAreMidpointsClosedByTheWidestOrder) {
    const Vector expected = {0.0, 1.3, 2.75, 6.0, 18.8, 51.3, 102.4, 198.0, 436.5, 798.5, 988.5};
    const Vector lim = solmet::Bsolim();
    ASSERT_EQ(lim.size(), expected.size());
    for (std::size_t k = 0; k < lim.size(); ++k)
        EXPECT_DOUBLE_EQ(lim[k], expected[k]) << "limit " << k;
}

// Whole metres and their sums are exact in a double, so exact comparison holds. The sums run from
// order 1: 1600 + 3700 + 8500 = 13800 ends order 3.
TEST(StreamOrderTables, TypicalReachLengthsAndTheirRunningSums) {
    const double lengths[] = {1600,   3700,   8500,   19500,   44800,
                              103200, 237400, 546200, 1256700, 2891700};
    const double ends[] = {1600,   5300,   13800,  33300,   78100,
                           181300, 418700, 964900, 2221600, 5113300};
    double x = 0;
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(solmet::Lm[k], lengths[k]) << "order " << k + 1;
        x += solmet::Lm[k];
        EXPECT_EQ(x, ends[k]) << "end of order " << k + 1;
    }
    EXPECT_EQ(solmet::expB, 0.47027);
    EXPECT_EQ(solmet::expH, 0.39948);
}

struct WidthCase {
    double B;
    int SO1;
};

// The order is the number of width limits strictly below B. Below 6.0 lie 0, 1.3 and 2.75, so
// order 3; 6.01 also passes 6.0 and gives 4.
TEST(CheckStreamOrder, OrderFromWidth) {
    const WidthCase cases[] = {
        {0.5, 1},  {1.3, 1},    {1.31, 2},  {2.75, 2},  {2.76, 3},   {6.0, 3},    {6.01, 4},
        {18.8, 4}, {51.3, 5},   {102.4, 6}, {198.0, 7}, {436.5, 8},  {500, 9},    {798.5, 9},
        {800, 10}, {988.5, 10}, {1e-9, 1},  {3.048, 3}, {1.2192, 1}, {0.9449, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("B = " + std::to_string(c.B));
        EXPECT_EQ(solmet::check_stream_order(c.B, 0).SO1, c.SO1);
    }
}

TEST(CheckStreamOrder, WidthsOutsideTheTables) {
    // Wider than the widest order: order 11, no reach lengths, no match.
    const solmet::StreamOrder wide = solmet::check_stream_order(988.6, 0);
    EXPECT_EQ(wide.SO1, 11);
    // A value above 10 means that no order holds the length. It is 9 more than SO1 here, as with
    // the 13 from order 4 and the 19 from order 10 below.
    EXPECT_EQ(wide.SO2, 20);
    EXPECT_FALSE(wide.SOmatch);
    EXPECT_EQ(solmet::check_stream_order(inf, 0).SO1, 11);
    // No width, or not a number: no limit below it.
    EXPECT_EQ(solmet::check_stream_order(0, 0).SO1, 0);
    EXPECT_EQ(solmet::check_stream_order(-1, 0).SO1, 0);
    // Comparisons with NaN are false, so the count of limits below it stays 0.
    EXPECT_EQ(solmet::check_stream_order(nan, 0).SO1, 0);
}

struct LengthCase {
    double L;
    int SO2;
};

// Reaches are laid end to end from the starting order, not from order 1: order 4 ends at 19500,
// order 5 at 19500 + 44800 = 64300. A length equal to an end belongs to the next order, and from
// 5099500, the end of order 10, SO2 is 13.
TEST(CheckStreamOrder, LengthLaidOutFromOrderFour) {
    const double B = 10.0; // order 4
    const LengthCase cases[] = {
        {0, 4},        {19499, 4},    {19500, 5},  {64299, 5},    {64300, 6},
        {167500, 7},   {404900, 8},   {951100, 9}, {2207800, 10}, {5099499, 10},
        {5099500, 13}, {6000000, 13}, {inf, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("L = " + std::to_string(c.L));
        const solmet::StreamOrder so = solmet::check_stream_order(B, c.L);
        EXPECT_EQ(so.SO1, 4);
        EXPECT_EQ(so.SO2, c.SO2);
        EXPECT_EQ(so.SOmatch, c.SO2 == 4);
    }
}

// Bso supplies one width for each order. Orders count from 1 and the tables from 0, hence the
// index order - 1.
TEST(CheckStreamOrder, NoLengthStaysInEveryOrder) {
    for (int order = 1; order <= 10; ++order) {
        SCOPED_TRACE("order " + std::to_string(order));
        const solmet::StreamOrder so = solmet::check_stream_order(solmet::Bso[order - 1], 0);
        EXPECT_EQ(so.SO1, order);
        EXPECT_TRUE(so.SOmatch);
        // Exactly the order's own typical length already leaves it (strict test).
        const solmet::StreamOrder at =
            solmet::check_stream_order(solmet::Bso[order - 1], solmet::Lm[order - 1]);
        EXPECT_FALSE(at.SOmatch);
        // One representable step below the typical length must match again, which pins the bound
        // to a single double.
        EXPECT_TRUE(solmet::check_stream_order(solmet::Bso[order - 1],
                                               std::nextafter(solmet::Lm[order - 1], 0.0))
                        .SOmatch);
    }
}

// A width of 900 lies between the limits 798.5 and 988.5. No reach follows order 10, so SO2 goes
// from 10 straight to 19.
TEST(CheckStreamOrder, WidestOrder) {
    const solmet::StreamOrder within = solmet::check_stream_order(900, 2891699.9);
    EXPECT_EQ(within.SO1, 10);
    EXPECT_EQ(within.SO2, 10);
    EXPECT_TRUE(within.SOmatch);
    for (double L : {2891700.0, 1e7}) {
        const solmet::StreamOrder beyond = solmet::check_stream_order(900, L);
        EXPECT_EQ(beyond.SO2, 19);
        EXPECT_FALSE(beyond.SOmatch);
    }
}

TEST(CheckStreamOrder, FirstOrderLengthOfExactlyItsReachMarches) {
    // Starting order 1 with Ld0 = 1600 m: not within (strict), SO2 = 2.
    const solmet::StreamOrder so = solmet::check_stream_order(1.2192, 1600);
    EXPECT_EQ(so.SO1, 1);
    EXPECT_EQ(so.SO2, 2);
    EXPECT_FALSE(so.SOmatch);
    // Starting order 3 with Ld0 = 10000 m: beyond 8500 m.
    const solmet::StreamOrder three = solmet::check_stream_order(3.048, 10000);
    EXPECT_EQ(three.SO1, 3);
    EXPECT_FALSE(three.SOmatch);
}

// ---------------------------------------------------------------------------
// Downstream characteristics

TEST(DownstreamCharacteristics, OneEntryPerOrderAboveTheStart) {
    for (int SO1 = 1; SO1 <= 10; ++SO1) {
        SCOPED_TRACE("SO1 = " + std::to_string(SO1));
        const auto ds = solmet::compute_downstream_characteristics(solmet::Bso[SO1 - 1], 1.0, 1.0,
                                                                   SO1, 2, 0.125, 0, 0.04);
        // Entry k belongs to order SO1 + 1 + k, so a start in order 2 has 8 entries and a start in
        // order 10 none.
        const std::size_t m = static_cast<std::size_t>(10 - SO1);
        EXPECT_EQ(ds.Bds.size(), m);
        EXPECT_EQ(ds.Hds.size(), m);
        EXPECT_EQ(ds.Uds.size(), m);
        EXPECT_EQ(ds.Kds.size(), m);
    }
}

// Each factor is 2 raised to an exponent: 0.47027 for width, 0.39948 for depth and the rest,
// 0.13025, for velocity. The exponents add up to 1, so the three factors multiply to 2.
TEST(DownstreamCharacteristics, ScaleFactorsOfTheFirstConfluence) {
    const double B1 = 2.0, H1 = 0.5, U1 = 0.4;
    const auto ds = solmet::compute_downstream_characteristics(B1, H1, U1, 2, 2, 0.125, 0, 0.04);
    ASSERT_EQ(ds.Bds.size(), 8u);
    EXPECT_TRUE(RelNear(ds.Bds[0] / B1, 1.38537, 1e-5));
    EXPECT_TRUE(RelNear(ds.Hds[0] / H1, 1.31903, 1e-5));
    EXPECT_TRUE(RelNear(ds.Uds[0] / U1, 1.09448, 1e-5));
    // Discharge doubles at every confluence.
    const double Q1 = B1 * H1 * U1;
    // Q1 is 0.4, so the entries carry 0.8, 1.6 and so on up to 102.4. The power is k + 1 because
    // entry 0 already lies below the first confluence.
    for (std::size_t k = 0; k < ds.Bds.size(); ++k)
        EXPECT_TRUE(RelNear(ds.Bds[k] * ds.Hds[k] * ds.Uds[k] / Q1, std::pow(2.0, k + 1.0), 1e-13))
            << "entry " << k;
}

// With a slope of 0 the shear velocity is 0.125 times the velocity of the entry itself.
// Recomputing from the returned vectors would expose a value carried over from the starting reach.
TEST(DownstreamCharacteristics, WithoutSlopeEachOrderUsesAnEighthOfItsVelocity) {
    const auto ds =
        solmet::compute_downstream_characteristics(1.2192, 0.3048, 0.3048, 1, 2, 0.125, 0, 0.04);
    for (std::size_t k = 0; k < ds.Kds.size(); ++k) {
        const solmet::Matrix Kf = solmet::computeK(ds.Bds[k], ds.Hds[k], ds.Uds[k], ds.Uds[k] / 8);
        EXPECT_DOUBLE_EQ(ds.Kds[k], solmet::weighted_dispersion(Kf.row(0))) << "entry " << k;
    }
}

// With a slope given, the shear velocity is estimated anew from each entry's own width, depth and
// velocity, while S0, 0.04 and 0.125 stay the same for all orders.
TEST(DownstreamCharacteristics, SlopeAppliesToEveryOrder) {
    const double S0 = 0.001;
    const auto ds =
        solmet::compute_downstream_characteristics(1.2192, 0.3048, 0.3048, 1, 2, 0.125, S0, 0.04);
    for (std::size_t k = 0; k < ds.Kds.size(); ++k) {
        const double us =
            solmet::estimate_shear_velocity(ds.Bds[k], ds.Hds[k], ds.Uds[k], S0, 0.04, 0.125);
        const solmet::Matrix Kf = solmet::computeK(ds.Bds[k], ds.Hds[k], ds.Uds[k], us);
        EXPECT_DOUBLE_EQ(ds.Kds[k], solmet::weighted_dispersion(Kf.row(0))) << "entry " << k;
    }
}

// Orders count confluences here, not widths: the last entry is order 10 although its 22.917 m
// would be order 5 by the width limits. The reference figures carry five digits, hence the
// tolerance of 1e-4.
TEST(DownstreamCharacteristics, NineOrdersBelowAFourFootCreek) {
    // 4 ft wide, 1 ft deep, 1 ft/s, no slope given: orders 2 to 10.
    const auto ds =
        solmet::compute_downstream_characteristics(1.2192, 0.3048, 0.3048, 1, 2, 0.125, 0, 0.04);
    const double Bds[] = {1.6890, 2.3399, 3.2417, 4.4909, 6.2216, 8.6192, 11.941, 16.542, 22.917};
    const double Hds[] = {0.40204, 0.53031, 0.69949, 0.92265, 1.2170,
                          1.6053,  2.1174,  2.7929,  3.6840};
    const double Uds[] = {0.33360, 0.36512, 0.39962, 0.43737, 0.47870,
                          0.52393, 0.57343, 0.62761, 0.68691};
    const double Kds[] = {2.3509, 2.9857, 4.4851, 6.7423, 10.143, 15.269, 23.002, 34.673, 52.298};
    ASSERT_EQ(ds.Bds.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k) {
        SCOPED_TRACE("order " + std::to_string(k + 2));
        EXPECT_TRUE(RelNear(ds.Bds[k], Bds[k], 1e-4));
        EXPECT_TRUE(RelNear(ds.Hds[k], Hds[k], 1e-4));
        EXPECT_TRUE(RelNear(ds.Uds[k], Uds[k], 1e-4));
        EXPECT_TRUE(RelNear(ds.Kds[k], Kds[k], 1e-4));
    }
    // In order 2 the third formula stays below Kmin and out of the mean; every
    // formula of the other orders takes part.
    const solmet::Matrix Kf = solmet::computeK(ds.Bds, ds.Hds, ds.Uds,
                                               Vector{ds.Uds[0] / 8, ds.Uds[1] / 8, ds.Uds[2] / 8,
                                                      ds.Uds[3] / 8, ds.Uds[4] / 8, ds.Uds[5] / 8,
                                                      ds.Uds[6] / 8, ds.Uds[7] / 8, ds.Uds[8] / 8});
    // If this value rose to Kmin it would enter the mean, and the 2.3509 expected for order 2
    // would no longer hold.
    EXPECT_TRUE(RelNear(Kf(0, 2), 0.1506, 1e-3));
    for (std::size_t j = 0; j < 11; ++j)
        if (j != 2) {
            EXPECT_GE(Kf(0, j), solmet::Kmin) << "order 2, formula " << j + 1;
        }
    // Row k belongs to order k + 2, so starting at 1 leaves out order 2, checked above.
    for (std::size_t k = 1; k < 9; ++k)
        for (std::size_t j = 0; j < 11; ++j)
            EXPECT_GE(Kf(k, j), solmet::Kmin) << "order " << k + 2 << ", formula " << j + 1;
}

// Empty vectors are a valid result: order 10 has no confluence below it.
TEST(DownstreamCharacteristics, NoOrderAboveTheWidest) {
    const auto ds = solmet::compute_downstream_characteristics(900, 5, 1, 10, 2, 0.125, 0, 0.04);
    EXPECT_TRUE(ds.Bds.empty());
    EXPECT_TRUE(ds.Kds.empty());
    const auto nine = solmet::compute_downstream_characteristics(500, 5, 1, 9, 2, 0.125, 0, 0.04);
    EXPECT_EQ(nine.Kds.size(), 1u);
}

} // namespace
