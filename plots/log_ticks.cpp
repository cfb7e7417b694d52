#include "log_ticks.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace solmet::app {

namespace {

// The multiples m of every power of ten that fall in [lo, hi], ascending. The
// power is formed once per decade and multiplied, so 2e-1 is the same double
// as the literal 0.2 would be from std::pow, and the ticks sit where the
// labels say.
std::vector<double> multiples(double lo, double hi, std::initializer_list<int> m) {
    std::vector<double> out;
    const int first = static_cast<int>(std::floor(std::log10(lo)));
    const int last = static_cast<int>(std::ceil(std::log10(hi)));
    for (int e = first; e <= last; ++e) {
        const double p = std::pow(10.0, e);
        for (int k : m) {
            const double v = k * p;
            // A relative tolerance keeps an end that is itself a tick (lo =
            // 100) despite rounding in the caller's arithmetic.
            if (v >= lo * (1 - 1e-12) && v <= hi * (1 + 1e-12)) out.push_back(v);
        }
    }
    return out;
}

} // namespace

LogTicks log_ticks(double lo, double hi, int min_major) {
    LogTicks t;
    if (!(std::isfinite(lo) && std::isfinite(hi) && lo > 0 && lo < hi)) return t;
    t.major = multiples(lo, hi, {1});
    if (static_cast<int>(t.major.size()) < min_major) t.major = multiples(lo, hi, {1, 2, 5});
    if (static_cast<int>(t.major.size()) < min_major)
        t.major = multiples(lo, hi, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (double v : multiples(lo, hi, {1, 2, 3, 4, 5, 6, 7, 8, 9}))
        if (!std::binary_search(t.major.begin(), t.major.end(), v)) t.minor.push_back(v);
    return t;
}

} // namespace solmet::app
