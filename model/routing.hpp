#pragma once
// Downstream routing of a concentration record and exposure on a curve.

#include "vector_ops.hpp"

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

} // namespace solmet
