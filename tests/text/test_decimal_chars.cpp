// The C-library forms of the decimal conversions, which the WebAssembly engine
// uses, against the C++ library's std::to_chars and std::from_chars, which the
// desktop uses: the page and the desktop must read and write the same digits.

#include "decimal_chars.hpp"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace solmet::text;

std::string std_shortest(double v) {
    std::array<char, 64> b{};
    return std::string(b.data(), std::to_chars(b.data(), b.data() + b.size(), v).ptr);
}
std::string std_scientific(double v) {
    std::array<char, 64> b{};
    return std::string(
        b.data(),
        std::to_chars(b.data(), b.data() + b.size(), v, std::chars_format::scientific).ptr);
}
std::string std_fixed(double v, int decimals) {
    std::vector<char> b(400);
    return std::string(
        b.data(),
        std::to_chars(b.data(), b.data() + b.size(), v, std::chars_format::fixed, decimals).ptr);
}

// Values where the forms are easy to get wrong: the ends of the doubles,
// subnormals, exact powers of ten and their neighbours, halves at every
// decimal place (ties of the fixed rounding), the lengths where fixed and
// scientific notation trade places, and the numbers of the worked examples.
std::vector<double> awkward_values() {
    std::vector<double> v = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.5,
                             0.125,
                             2.5,
                             0.1,
                             0.3,
                             1e-5,
                             1e-4,
                             123456789012345680.0,
                             1e16,
                             1e17,
                             1e21,
                             1e22,
                             1e23,
                             9007199254740993.0,
                             5e-324,
                             2.2250738585072009e-308,
                             2.2250738585072014e-308,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             4.35,
                             0.045,
                             1.005,
                             2631.5,
                             20.0,
                             300.0,
                             0.0000226,
                             1000.0,
                             100000.0,
                             1234567.0};
    for (int e = -320; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        v.push_back(p);
        v.push_back(std::nextafter(p, 0.0));
        v.push_back(std::nextafter(p, INFINITY));
    }
    for (int k = 1; k <= 60; ++k)
        v.push_back(std::ldexp(1.0, -k) * 3);
    return v;
}

TEST(DecimalChars, WritesAsTheCppLibrary) {
    std::vector<double> values = awkward_values();
    // Random bit patterns cover every exponent; random decimals of a few
    // digits cover the values people type.
    std::mt19937_64 rng(20261216);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) values.push_back(d);
        values.push_back(static_cast<double>(rng() % 1000000) / std::pow(10.0, rng() % 8));
    }
    for (double v : values) {
        SCOPED_TRACE(std_scientific(v));
        ASSERT_EQ(portable_shortest_scientific(v), std_scientific(v));
        ASSERT_EQ(portable_shortest_text(v), std_shortest(v));
        for (int decimals : {0, 1, 2, 3, 6})
            ASSERT_EQ(portable_fixed_text(v, decimals), std_fixed(v, decimals)) << decimals;
        // The forms the program calls agree with both.
        ASSERT_EQ(shortest_text(v), std_shortest(v));
        ASSERT_EQ(fixed_text(v, 2), std_fixed(v, 2));
    }
    for (double v : {INFINITY, -INFINITY, NAN}) {
        EXPECT_EQ(portable_shortest_text(v), std_shortest(v));
        EXPECT_EQ(portable_shortest_scientific(v), std_scientific(v));
    }
}

TEST(DecimalChars, ReadsAsTheCppLibrary) {
    const std::vector<std::string> texts = {
        "0", "-0", "1", "0.1", "1.", ".5", "-.5", "12.5e3", "1e-3", "1E+3", "2.5e", "2.5e+", "7x",
        "1e400", "-1e400", "1e-400", "4e-320", "2.2250738585072011e-308", "9007199254740993",
        "0.30000000000000004", "123456789012345678901234567890",
        // Not numbers to from_chars: a sign, blanks and words it leaves alone.
        "", "-", ".", "+1", " 1", "inf", "nan", "0x1p3", "e5"};
    for (const std::string& t : texts) {
        SCOPED_TRACE("text \"" + t + "\"");
        double a = -7.0, b = -7.0;
        const auto ra = std::from_chars(t.data(), t.data() + t.size(), a);
        const DecimalRead rb = portable_read_double(t.data(), t.data() + t.size(), b);
        EXPECT_EQ(rb.ec, ra.ec);
        EXPECT_EQ(rb.ptr - t.data(), ra.ptr - t.data());
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " against " << b;
    }
}

TEST(DecimalChars, ReadsBackEveryTextItWrites) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        const std::string t = portable_shortest_text(d);
        double back = 0;
        const DecimalRead r = portable_read_double(t.data(), t.data() + t.size(), back);
        ASSERT_EQ(r.ec, std::errc{}) << t;
        ASSERT_EQ(back, d) << t;
    }
}

} // namespace
