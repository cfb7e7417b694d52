// The driver's work is bounded by counts, not by luck: the march visits at
// most the orders between the starting one and order 10, one after the other,
// and every widening of a routing window is counted against its limit.

#include "main_functions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Window doublings allowed per routed point, and routed points per order.
constexpr int max_doublings = 20;
constexpr int points_per_order = 15;

struct FarMarch {
    const char* name;
    double M, B, H, U, Ls, S0, Ct; // form units
    int orders;                    // downstream orders the march visits
};

// Inputs whose affected reach runs far down the network, from a small creek.
const FarMarch far_marches[] = {
    {"creek_large_load", 5000, 3, 0.5, 1.5, 200, 0, 15, 7},
    {"lagging_window", 1684.6, 3.1, 0.45, 1.9, 490, 0, 38.6, 5},
    {"march_example", 1000, 4, 1, 1, 100, 0, 22.5, 4},
    {"steep_creek", 3000, 2.5, 0.4, 2.0, 150, 0.02, 10, 7},
    {"to_order_ten", 1e4, 3, 0.5, 1.5, 200, 0, 3, 9},
};

TEST(DriverBounds, MarchVisitsAtMostTheOrdersBelowTen) {
    for (const FarMarch& c : far_marches) {
        SCOPED_TRACE(c.name);
        const solmet::SpillTrace tr =
            solmet::SOLMET_spilltrace(c.M, c.B, c.H, c.U, c.Ls, c.S0, c.Ct);
        ASSERT_GE(tr.SO1, 1);
        ASSERT_LE(tr.SO1, 10);
        EXPECT_LE(static_cast<int>(tr.orders.size()), 10 - tr.SO1);
        EXPECT_EQ(static_cast<int>(tr.orders.size()), c.orders);
        EXPECT_EQ(tr.orders.empty(), tr.SOmatch);

        int reroutes = 0;
        for (std::size_t k = 0; k < tr.orders.size(); ++k) {
            const solmet::MarchedOrder& o = tr.orders[k];
            SCOPED_TRACE("order " + std::to_string(o.order));
            EXPECT_EQ(o.order, tr.SO1 + static_cast<int>(k) + 1); // one order at a time
            EXPECT_LE(o.order, 10);
            EXPECT_GE(o.reroutes, 0);
            EXPECT_LE(o.reroutes, max_doublings * points_per_order);
            EXPECT_EQ(o.xd.size(), static_cast<std::size_t>(points_per_order));
            EXPECT_EQ(o.Cp.size(), static_cast<std::size_t>(points_per_order));
            reroutes += o.reroutes;
        }
        EXPECT_TRUE(std::isfinite(tr.temax));
        EXPECT_TRUE(std::isfinite(tr.L3));
        EXPECT_GT(tr.L3, 0);
        if (std::string(c.name) == "lagging_window") {
            EXPECT_GT(reroutes, 0);
        }
    }
}

// Loads large enough to keep the peak above twice the toxicity value past
// order 10 (the first marches all nine orders below a first-order creek): the
// march stops at the end of the network with an error instead of looking for
// an eleventh order.
TEST(DriverBounds, MarchPastOrderTenEndsWithAnError) {
    EXPECT_THROW(solmet::SOLMET_spilltrace(2e4, 3, 0.5, 1.5, 200, 0, 2), solmet::NetworkRangeError);
    EXPECT_THROW(solmet::SOLMET_spilltrace(1e9, 3, 0.5, 1.5, 200, 0, 0.001),
                 solmet::NetworkRangeError);
}

} // namespace
