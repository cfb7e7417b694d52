#pragma once
// Downstream routing of a concentration record and exposure on a curve.

#include "vector_ops.hpp"

#include <cmath>

namespace solmet {

struct ConcentrationRecord {
    Vector t; // times, s, ascending
    Vector C; // concentrations (mg/m^3 in the driver)
};

// Routes the upstream record (t1, f1) at x0 (m) to x > x0 (m) through a reach
// of velocity U (m/s) and dispersion coefficient K (m^2/s): the convolution of
// the record with the inverse-Gaussian travel-time density, on 400 output times
// linear_grid(min t1, tmax, 400) and 1000 source-time nodes per output time
// (trapezoid rule; NaN integrand values count 0; the record counts as 0 after
// its last time).
ConcentrationRecord compute_conc_C0tfn(double x, double x0, double U, double K, const Vector& t1,
                                       const Vector& f1, double tmax);

// Time (s) from the rising to the falling crossing of Ct on the curve (t, C),
// judged on the samples whose concentration is not exactly 0.
// Two cases have no crossing to measure and are decided here:
//  - no non-zero sample (or none but NaN): the curve never reaches Ct, 0 s;
//  - the peak is the last kept sample: the exposure lasts to the end of the
//    window, so the time runs from the rising crossing to that last sample.
double compute_exposure(const Vector& t, const Vector& C, double Ct);

// The two crossings compute_exposure measures between: tr, the rising
// crossing of Ct, and tf, the falling one (s); compute_exposure is tf - tr.
// With no non-zero sample (or none but NaN) the cloud never arrived: arrived
// is false and both times are NaN. With the peak at the last kept sample tf
// is that sample's time.
struct ExposureCrossings {
    bool arrived = false;
    double tr = NAN; // rising crossing, s
    double tf = NAN; // falling crossing, s
};
ExposureCrossings exposure_crossings(const Vector& t, const Vector& C, double Ct);

// Widenings of a routing window allowed before the point is taken as it is.
inline constexpr int max_window_doublings = 20;

// One downstream point as the march routes it: the routed record and how
// many times its time window had to be widened.
struct RoutedPoint {
    ConcentrationRecord rec;
    int reroutes = 0;
};

// Routes the record (tu, Cu_in) from the confluence x0 (m) to xd > x0 (m)
// through a reach of velocity Ui (m/s) and dispersion coefficient Ki (m^2/s),
// over the window ending at tmax (s); Cu_in is the record as it enters the
// reach (already divided by the discharge ratio). The window times the whole
// distance from the spill at this order's velocity, but the upstream orders
// are slower: several orders down the routed cloud can still be rising when
// the window ends, and its peak and exposure would be cut off. Only then is
// the point routed again with the window end doubled, until the peak lies
// inside and the tail has fallen below Ct (mg/m^3), at most
// max_window_doublings times; a curve the window already contains is left
// exactly as it is.
RoutedPoint route_point(double xd, double x0, double Ui, double Ki, const Vector& tu,
                        const Vector& Cu_in, double tmax, double Ct);

} // namespace solmet
