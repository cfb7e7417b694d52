// Range maxima of a record, the bound of the routing's record reads.

#include "range_maxima.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Every range of records of several lengths (powers of two and their
// neighbours, where the table's rows end), with NaN and negative values that
// count 0, against a scan of the range.
TEST(RangeMaxima, EveryRangeAgainstAScan) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<> value(-1, 10);
    for (std::size_t m : {1u, 2u, 3u, 7u, 8u, 9u, 31u, 64u, 100u}) {
        std::vector<double> f(m);
        for (std::size_t k = 0; k < m; ++k)
            f[k] = k % 11 == 5 ? NAN : value(rng);
        const solmet::RangeMaxima maxima(f.data(), m);
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = i; j < m; ++j) {
                double want = 0;
                for (std::size_t k = i; k <= j; ++k)
                    if (f[k] > want) want = f[k];
                ASSERT_EQ(maxima.over(i, j), want) << "m " << m << ", samples " << i << ".." << j;
            }
    }
}

} // namespace
