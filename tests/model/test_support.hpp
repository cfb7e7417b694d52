#pragma once
// Small helpers shared by the model tests.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>

namespace solmet::test {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();

// |actual - expected| <= rel * |expected|.
inline ::testing::AssertionResult RelNear(double actual, double expected, double rel) {
    const double tol = rel * std::fabs(expected);
    if (std::fabs(actual - expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "actual " << std::setprecision(17) << actual << " expected " << expected
           << " (relative error " << std::fabs(actual - expected) / std::fabs(expected)
           << ", allowed " << rel << ")";
}

// Distance in units in the last place between two finite doubles (+0 and -0 are 0 apart).
inline std::uint64_t UlpDistance(double a, double b) {
    auto ordered = [](double v) {
        const auto bits = std::bit_cast<std::int64_t>(v);
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    const std::int64_t ia = ordered(a), ib = ordered(b);
    return ia > ib ? static_cast<std::uint64_t>(ia) - static_cast<std::uint64_t>(ib)
                   : static_cast<std::uint64_t>(ib) - static_cast<std::uint64_t>(ia);
}

} // namespace solmet::test
