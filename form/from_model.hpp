#pragma once
// What the window and the report draw, taken from one run of the model: the
// driver's trace turned into the plain values of plot_data.hpp.

#include "main_functions.hpp"
#include "plot_data.hpp"

#include <cmath>

namespace solmet::app {

// The profile along the stream, in feet and mg/L.
ProfileData profileData(const solmet::SpillProfile& profile);

// The profile with the field relation's peak along the stream for Q/Qa
// q_ratio (NaN: not known) beside the model's: at each of the profile's
// distances, and on to 1.5 times the field-data reach where that lies beyond
// them. Points the model refuses are left out.
ProfileData profileData(const solmet::SpillProfile& profile, const solmet::SpillTrace& trace,
                        double q_ratio = NAN);

// The figures beside the form's results, with the field relation's reach for
// Q/Qa q_ratio (NaN: not known, the fit without it).
RunFigures runFigures(const solmet::SpillTrace& trace, double q_ratio = NAN);

// The history at x_ft feet downstream of the drop, from the trace (the model
// is not run again), with the field relation there for Q/Qa q_ratio (NaN: not
// known), or the message of the model's refusal of the point.
PointHistory historyAt(const solmet::SpillTrace& trace, double x_ft, double q_ratio = NAN);

} // namespace solmet::app
