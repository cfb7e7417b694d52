#pragma once
// The peak and the exposure of a routed point, from the few output times of
// its record that decide them.

#include "vector_ops.hpp"

#include <cmath>

namespace solmet {

// What the march keeps of a downstream point that it does not carry on: the
// peak concentration Cp = max_whole(C), the exposure Te = compute_exposure(t,
// C, Ct) (NaN unless with_exposure) and the window's widenings, of the very
// record route_point gives, bit for bit. Where the fused routing applies, the
// record's times are bracketed cheaply and only those that can decide Cp and
// Te are computed: for a point of the worked march, 0.15 ms against 0.35 ms
// for the whole record.
struct PointSummary {
    double Cp = NAN; // mg/m^3 in the driver
    double Te = NAN; // s
    int reroutes = 0;
};
PointSummary summarize_point(double xd, double x0, double Ui, double Ki, const Vector& tu,
                             const Vector& Cu_in, double tmax, double Ct, bool with_exposure);

} // namespace solmet
