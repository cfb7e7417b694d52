// Inputs on which the spill driver once failed under the fuzz target, kept so
// that the faults stay mended. Each must give a finite result or a ModelError;
// the sanitized suite also sees any read or write out of bounds on the way.

#include "main_functions.hpp"
#include "toolkit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Inputs {
    const char* name;
    double M, B, H, U, Ls, S0, Ct; // form units
};

void expect_result_or_model_error(const Inputs& c) {
    SCOPED_TRACE(c.name);
    try {
        const auto r = solmet::SOLMET_spillcalc6(c.M, c.B, c.H, c.U, c.Ls, c.S0, c.Ct);
        EXPECT_TRUE(std::isfinite(r[0]) && std::isfinite(r[1])) << r[0] << " s, " << r[1] << " ft";
    } catch (const solmet::ModelError&) {
        // a typed refusal is an answer
    }
}

// Streams for which the first estimate of the affected length has only peaks
// that are not numbers: too slow for any dispersion formula (the answer is a
// DispersionError), or so shallow that the slug's concentration overflows.
// The search for the distance at which the peaks fall to the toxicity value
// then read one element past the end of its table.
TEST(DriverRegression, NaNPeaksStayInBounds) {
    const Inputs cases[] = {
        {"slow_stream", 20, 10, 1, 0.001, 30, 0, 100},
        {"slow_shallow_creek", 1000, 4, 0.05, 0.001, 30, 0, 22.5},
        {"still_water_sloped", 20, 10, 1, 0.00003, 30, 0.005, 100},
        {"depth_1e-200", 5000, 3, 1e-200, 1.5, 200, 0, 15},
        {"depth_1.7e-307", 5000, 3, 0x1.f0000ep-1020, 1.5, 200, 0, 15},
        {"toxicity_1.8e-307", 20.001068115234375, 10.115234375, 1, 1, 30, 8.4764934915191071e-05,
         0x1.059p-1019},
    };
    for (const Inputs& c : cases)
        expect_result_or_model_error(c);
}

// The fault underneath: a grid whose last value is not a number passes the
// range checks (every comparison with NaN is false), the search for the
// interval then runs to the end, and the interval's upper end lies past the
// last element. Whatever the value, it must be read from inside the grid.
TEST(DriverRegression, InterpolationOnGridEndingInNaNStaysInBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const solmet::Vector xs = {0.5, 2.0, nan};
    const solmet::Vector ys = {10.0, 20.0, 30.0};
    for (double x : {0.5, 1.0, 2.0, 3.0}) {
        SCOPED_TRACE(x);
        const double y = solmet::interpolate_linear(x, xs, ys, -1.0, -2.0);
        EXPECT_TRUE(std::isnan(y) || (y >= -2.0 && y <= 30.0)) << y;
    }
}

} // namespace
