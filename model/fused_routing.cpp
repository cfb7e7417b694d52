#include "fused_routing.hpp"

#include <cmath>

namespace solmet::routing_detail {

bool fused_routing_applies(double D, double U, double K, const Vector& t1) {
    bool fused = t1.size() >= 2 && std::isfinite(D) && D > 0 && std::isfinite(U) && U > 0 &&
                 std::isfinite(K) && K > 0 && std::isfinite(t1[0]);
    for (std::size_t k = 0; k + 1 < t1.size() && fused; ++k)
        fused = std::isfinite(t1[k + 1]) && t1[k] < t1[k + 1];
    return fused;
}

ConcentrationRecord route_window(const FusedRouting& routing, const Vector& t1, double tmax) {
    ConcentrationRecord out;
    out.t = linear_grid(min_element(t1), tmax, nt);
    out.C.resize(nt);
    for (std::size_t i = 0; i < nt; ++i)
        out.C[i] = routing.at(out.t[i]);
    return out;
}

} // namespace solmet::routing_detail
