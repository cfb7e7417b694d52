#include "routing_nodes.hpp"

#include <algorithm>
#include <cmath>

namespace solmet::routing_detail {

SourceWindow source_window(const Vector& t1, const Vector& f1) {
    SourceWindow w;
    const std::size_t m = t1.size();
    if (!std::isfinite(t1[0]) || !std::isfinite(t1[m - 1])) return w;
    std::size_t z = 0;
    while (z < m && f1[z] == 0)
        ++z;      // leading zeros 0..z-1
    if (z == m) { // an empty record: nothing reaches downstream
        w.lo = INFINITY;
        return w;
    }
    if (z > 0) w.lo = t1[z - 1];
    std::size_t e = m;
    while (e > 0 && f1[e - 1] == 0)
        --e; // trailing zeros e..m-1
    w.hi = e < m ? t1[e] : t1[m - 1];
    return w;
}

bool active_nodes(double ti, double D, double U, double K, const SourceWindow& src, std::size_t& lo,
                  std::size_t& hi) {
    const double last = static_cast<double>(ntau - 1);
    lo = 0;
    hi = ntau - 1;
    if (!(std::isfinite(ti) && ti > 0)) return true;
    if (src.lo == INFINITY) return false;
    double j_lo = 0, j_hi = last;
    constexpr double L = 800;
    const double bq = 2 * D * U + 4 * K * L;
    const double disc = bq * bq - 4 * (U * U) * (D * D);
    if (std::isfinite(disc) && disc >= 0 && U > 0 && K > 0 && D > 0) {
        const double s_hi = (bq + std::sqrt(disc)) / (2 * U * U);
        const double s_lo = (D * D) / (U * U * s_hi); // the roots multiply to D^2/U^2
        j_lo = std::max(j_lo, std::floor(last * (1 - s_hi / ti)) - 2);
        j_hi = std::min(j_hi, std::ceil(last * (1 - s_lo / ti)) + 2);
    }
    if (src.lo > -INFINITY) j_lo = std::max(j_lo, std::floor(last * (src.lo / ti)) - 2);
    if (src.hi < INFINITY) j_hi = std::min(j_hi, std::ceil(last * (src.hi / ti)) + 2);
    if (!(j_lo <= j_hi)) return false;
    lo = static_cast<std::size_t>(std::max(j_lo, 0.0));
    hi = static_cast<std::size_t>(std::min(j_hi, last));
    return true;
}

} // namespace solmet::routing_detail
