#include "resolved_depth.hpp"

#include "dispersion.hpp"
#include "shear_velocity.hpp"
#include "slug_passage.hpp"

#include <cmath>
#include <limits>

namespace solmet {

bool depth_resolved(double B, double H, double U, double Ls, double S0, double n, double f) {
    const double us = shear_velocity(B, H, U, S0, n, f);
    const double K = weighted_dispersion(computeK(B, H, U, us).data.data());
    if (std::isnan(K)) return true;
    return point_peak_time(Ls, U, K) > 0;
}

std::optional<double> deepest_resolved(double B, double H, double U, double Ls, double S0, double n,
                                       double f) {
    const auto resolved = [&](double depth) { return depth_resolved(B, depth, U, Ls, S0, n, f); };
    // K grows with depth: step down a decade at a time to a resolved depth,
    // then halve the bracket in the logarithm of the depth.
    double hi = H;
    double lo = H / 10;
    // A depth below the smallest normal double is no limit a refusal can
    // name (its decimal text does not read back, and on the way down it
    // underflows to 0): the search ends unresolved there.
    constexpr double smallest = std::numeric_limits<double>::min();
    for (int k = 0; !(lo >= smallest) || !resolved(lo); ++k) {
        if (k == 40 || !(lo >= smallest)) return std::nullopt;
        hi = lo;
        lo /= 10;
    }
    for (int k = 0; k < 60; ++k) {
        const double mid = std::sqrt(lo * hi);
        if (!(mid > lo && mid < hi)) break;
        (resolved(mid) ? lo : hi) = mid;
    }
    return lo;
}

} // namespace solmet
