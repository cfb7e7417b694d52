#include "reach_end.hpp"

#include <cmath>

namespace solmet {

double end_of_reach(const Vector& xd, const Vector& Cp, double Ct, double x0) {
    const std::size_t m = Cp.size();
    std::size_t last_above = m; // largest i with Cp(i) > Ct; m for none
    for (std::size_t i = 0; i < m; ++i)
        if (Cp[i] > Ct) last_above = i;
    if (last_above == m) return x0;
    if (last_above == m - 1) return NAN;

    // The segment as interpolate_linear sees it on the reversed table:
    // xs(j) = Cp(i + 1), xs(j + 1) = Cp(i), ys(j) = xd(i + 1), ys(j + 1) = xd(i).
    const std::size_t i = last_above;
    const double xs_j = Cp[i + 1], xs_j1 = Cp[i];
    const double ys_j = xd[i + 1], ys_j1 = xd[i];
    const double slope = (ys_j1 - ys_j) / (xs_j1 - xs_j);
    return slope * (Ct - xs_j) + ys_j;
}

} // namespace solmet
