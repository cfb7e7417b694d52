// The vector kernels behind the slug solutions and the routing: erf_batch and
// exp_batch must agree with the scalar library functions to a couple of ulp,
// keep the exact saturation and underflow values, and treat every element of
// an array, including the tail that does not fill a whole vector register; on
// every instruction set the CPU runs.

#include "per_target.hpp"
#include "test_support.hpp"
#include "vector_math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using solmet::test::inf;
using solmet::test::nan;
using solmet::test::UlpDistance;

constexpr std::uint64_t max_ulp = 2;

// Arguments spread over the range that matters, plus tiny and huge ones.
std::vector<double> erf_arguments() {
    std::vector<double> v;
    for (int k = -8000; k <= 8000; ++k)
        v.push_back(k * 1e-3); // -8 .. 8 in steps of 0.001
    for (double e = -300; e <= 2; e += 0.37) {
        v.push_back(std::pow(10.0, e));
        v.push_back(-std::pow(10.0, e));
    }
    for (double x : {5.9, 5.92, 5.95, 5.99, 5.999999, 6.0, 6.000001, 26.5, 1e300, 4.9e-324,
                     2.2250738585072014e-308, 0.0, -0.0})
        v.push_back(x);
    return v;
}

std::vector<double> exp_arguments() {
    std::vector<double> v;
    for (int k = -74000; k <= 70900; k += 7)
        v.push_back(k * 1e-2); // -740 .. 709
    for (double e = -300; e <= 2; e += 0.37) {
        v.push_back(std::pow(10.0, e));
        v.push_back(-std::pow(10.0, e));
    }
    for (double x : {0.0, -0.0, 1.0, -1.0, 709.0, 709.78, -708.0, -700.0})
        v.push_back(x);
    return v;
}

class VectorMath : public solmet::test::PerTarget {};
SOLMET_PER_TARGET(VectorMath);

// At most max_ulp from the C library at every argument (NaN where it is NaN),
// the first few misses reported.
template <class F, class Ref>
void expect_close_to(const std::vector<double>& in, F batch, Ref reference, const char* name) {
    std::vector<double> out(in.size(), nan);
    batch(in.data(), out.data(), in.size());
    std::size_t failures = 0;
    std::uint64_t worst = 0;
    for (std::size_t k = 0; k < in.size() && failures < 10; ++k) {
        const double expected = reference(in[k]);
        if (std::isnan(expected)) {
            if (!std::isnan(out[k])) {
                ++failures;
                ADD_FAILURE() << name << "(" << in[k] << ") = " << out[k] << ", not NaN";
            }
            continue;
        }
        const std::uint64_t d = UlpDistance(out[k], expected);
        worst = std::max(worst, d);
        if (d > max_ulp) {
            ++failures;
            ADD_FAILURE() << name << "(" << std::setprecision(17) << in[k] << ") = " << out[k]
                          << ", the C library gives " << expected << " (" << d << " ulp)";
        }
    }
    ::testing::Test::RecordProperty(std::string(name) + "_worst_ulp", std::to_string(worst));
}

// erf over the whole range of arguments the slug solutions form: any value
// below 6 in magnitude (from 6 on erf is exactly +-1), sampled uniformly and
// log-uniformly down to the subnormals, and around the edges of the four
// ranges of the approximation.
TEST_P(VectorMath, ErfWithinTwoUlpOverTheWholeRange) {
    std::mt19937_64 rng(2027);
    std::uniform_real_distribution<double> uniform(-6.0, 6.0), exponent(-1074.0, std::log2(6.0));
    std::vector<double> in;
    for (int k = 0; k < (1 << 20); ++k)
        in.push_back(uniform(rng));
    for (int k = 0; k < (1 << 18); ++k) {
        const double v = std::exp2(exponent(rng));
        in.push_back(k % 2 ? v : -v);
    }
    for (double edge : {0x1p-1015, 0x1p-28, 0.84375, 1.25, 0x1.6db6ep+1, 5.8, 6.0}) {
        double below = edge, above = edge;
        for (int k = 0; k < 64; ++k) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 7.0);
            for (double v : {below, above, -below, -above})
                in.push_back(v);
        }
    }
    expect_close_to(in, solmet::erf_batch, [](double v) { return std::erf(v); }, "erf");
}

// exp over the exponents the routing forms (never above 0, down to where exp
// underflows to 0) and beyond, the subnormal results densely.
TEST_P(VectorMath, ExpWithinTwoUlpOverTheWholeRange) {
    std::mt19937_64 rng(2028);
    std::uniform_real_distribution<double> all(-746.0, 709.7), subnormal(-746.0, -708.3);
    std::vector<double> in;
    for (int k = 0; k < (1 << 20); ++k)
        in.push_back(all(rng));
    for (int k = 0; k < (1 << 18); ++k)
        in.push_back(subnormal(rng));
    expect_close_to(in, solmet::exp_batch, [](double v) { return std::exp(v); }, "exp");
}

TEST_P(VectorMath, ErfBatchAgreesWithStdErf) {
    const std::vector<double> in = erf_arguments();
    std::vector<double> out(in.size(), nan);
    solmet::erf_batch(in.data(), out.data(), in.size());
    std::size_t failures = 0;
    for (std::size_t k = 0; k < in.size() && failures < 10; ++k) {
        const double expected = std::erf(in[k]);
        if (UlpDistance(out[k], expected) > max_ulp) {
            ++failures;
            ADD_FAILURE() << "erf(" << std::setprecision(17) << in[k] << ") = " << out[k]
                          << ", std::erf gives " << expected;
        }
    }
}

TEST_P(VectorMath, ErfBatchIsExactlyOneBeyondSix) {
    std::vector<double> in;
    for (double x = 6.0; x < 40; x += 0.013)
        in.push_back(x);
    for (double x : {6.0, 7.5, 1e10, 1e308, inf})
        in.push_back(x);
    const std::size_t n_pos = in.size();
    for (std::size_t k = 0; k < n_pos; ++k)
        in.push_back(-in[k]);
    std::vector<double> out(in.size(), nan);
    solmet::erf_batch(in.data(), out.data(), in.size());
    for (std::size_t k = 0; k < in.size(); ++k)
        ASSERT_EQ(out[k], in[k] > 0 ? 1.0 : -1.0) << "erf(" << in[k] << ")";
}

// Where erf first rounds to +-1 decides how long a slug whose concentration
// equals the toxicity value counts as exposed; the vector kernel once rounded
// to 1 from 5.918 on, where std::erf still gives the double below 1.
TEST_P(VectorMath, ErfBatchSaturatesWhereStdErfDoes) {
    std::vector<double> in;
    for (double x = 5.80; x < 6.0; x += 1e-4) {
        in.push_back(x);
        in.push_back(-x);
    }
    std::vector<double> out(in.size(), nan);
    solmet::erf_batch(in.data(), out.data(), in.size());
    for (std::size_t k = 0; k < in.size(); ++k)
        ASSERT_EQ(out[k], std::erf(in[k])) << "erf(" << in[k] << ")";
}

TEST_P(VectorMath, ErfBatchInfinitiesAndNan) {
    const double in[] = {inf, -inf, nan, -nan, 0.0, inf, nan, -inf, 1.0, nan, inf};
    double out[std::size(in)];
    solmet::erf_batch(in, out, std::size(in));
    for (std::size_t k = 0; k < std::size(in); ++k) {
        SCOPED_TRACE("element " + std::to_string(k));
        if (std::isnan(in[k]))
            EXPECT_TRUE(std::isnan(out[k])) << out[k];
        else
            EXPECT_EQ(out[k], std::erf(in[k]));
    }
}

// Every length from 0 to 40 and lengths around the kernels' internal blocks:
// the last elements of an array whose length is not a multiple of the vector
// width must be computed like the others, with nothing written past the end.
TEST_P(VectorMath, ErfBatchHandlesEveryTailLength) {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 40; ++n)
        lengths.push_back(n);
    for (std::size_t n : {255, 256, 257, 263, 511, 512, 515, 1031})
        lengths.push_back(n);
    const double specials[] = {inf, -inf, nan, 6.5, -7.0, 0.3};
    for (std::size_t n : lengths) {
        SCOPED_TRACE("length " + std::to_string(n));
        std::vector<double> in(n);
        for (std::size_t k = 0; k < n; ++k)
            in[k] = -3.0 + 0.37 * static_cast<double>(k % 17);
        // Put special values into the last elements, where a tail lives.
        for (std::size_t s = 0; s < std::size(specials) && s < n; ++s)
            in[n - 1 - s] = specials[s];
        const double guard = 12345.678;
        std::vector<double> out(n + 8, guard);
        solmet::erf_batch(in.data(), out.data(), n);
        for (std::size_t k = 0; k < n; ++k) {
            const double expected = std::erf(in[k]);
            if (std::isnan(expected))
                ASSERT_TRUE(std::isnan(out[k])) << "element " << k;
            else
                ASSERT_LE(UlpDistance(out[k], expected), max_ulp)
                    << "element " << k << " erf(" << in[k] << ") = " << out[k];
        }
        for (std::size_t k = n; k < n + 8; ++k)
            ASSERT_EQ(out[k], guard) << "written past the end at " << k;

        // In place gives the same values.
        std::vector<double> inplace = in;
        solmet::erf_batch(inplace.data(), inplace.data(), n);
        for (std::size_t k = 0; k < n; ++k) {
            if (std::isnan(out[k]))
                ASSERT_TRUE(std::isnan(inplace[k])) << "element " << k;
            else
                ASSERT_EQ(inplace[k], out[k]) << "element " << k;
        }
    }
}

TEST_P(VectorMath, ExpBatchAgreesWithStdExp) {
    const std::vector<double> in = exp_arguments();
    std::vector<double> out(in.size(), nan);
    solmet::exp_batch(in.data(), out.data(), in.size());
    std::size_t failures = 0;
    for (std::size_t k = 0; k < in.size() && failures < 10; ++k) {
        const double expected = std::exp(in[k]);
        if (UlpDistance(out[k], expected) > max_ulp) {
            ++failures;
            ADD_FAILURE() << "exp(" << std::setprecision(17) << in[k] << ") = " << out[k]
                          << ", std::exp gives " << expected;
        }
    }
}

TEST_P(VectorMath, ExpBatchUnderflowOverflowAndSpecials) {
    const double in[] = {-746.0001, -750, -800, -1e5, -1e308, -inf, inf, 710, 1e5, nan, 0.0, -0.0};
    double out[std::size(in)];
    solmet::exp_batch(in, out, std::size(in));
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ(out[k], 0.0) << "exp(" << in[k] << ")";
    for (std::size_t k = 6; k < 9; ++k)
        EXPECT_EQ(out[k], inf) << "exp(" << in[k] << ")";
    EXPECT_TRUE(std::isnan(out[9]));
    EXPECT_EQ(out[10], 1.0);
    EXPECT_EQ(out[11], 1.0);
}

TEST_P(VectorMath, ExpBatchHandlesEveryTailLength) {
    const double specials[] = {-inf, nan, -800.0, inf, -1.5};
    for (std::size_t n = 0; n <= 40; ++n) {
        SCOPED_TRACE("length " + std::to_string(n));
        std::vector<double> in(n);
        for (std::size_t k = 0; k < n; ++k)
            in[k] = -20.0 + 1.3 * static_cast<double>(k);
        for (std::size_t s = 0; s < std::size(specials) && s < n; ++s)
            in[n - 1 - s] = specials[s];
        const double guard = -4321.0;
        std::vector<double> out(n + 8, guard);
        solmet::exp_batch(in.data(), out.data(), n);
        for (std::size_t k = 0; k < n; ++k) {
            const double expected = std::exp(in[k]);
            if (std::isnan(expected))
                ASSERT_TRUE(std::isnan(out[k])) << "element " << k;
            else
                ASSERT_LE(UlpDistance(out[k], expected), max_ulp)
                    << "element " << k << " exp(" << in[k] << ") = " << out[k];
        }
        for (std::size_t k = n; k < n + 8; ++k)
            ASSERT_EQ(out[k], guard) << "written past the end at " << k;
        std::vector<double> inplace = in;
        solmet::exp_batch(inplace.data(), inplace.data(), n);
        for (std::size_t k = 0; k < n; ++k) {
            if (!std::isnan(out[k])) {
                ASSERT_EQ(inplace[k], out[k]) << "element " << k;
            }
        }
    }
}

} // namespace
