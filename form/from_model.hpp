#pragma once
// What the window and the report draw, taken from one run of the model: the
// driver's trace turned into the plain values of plot_data.hpp.

#include "main_functions.hpp"
#include "plot_data.hpp"

namespace solmet::app {

// The profile along the stream, in feet and mg/L.
ProfileData profileData(const solmet::SpillProfile& profile);

// The figures beside the form's results.
RunFigures runFigures(const solmet::SpillTrace& trace);

// The history at x_ft feet downstream of the drop, from the trace (the model
// is not run again), or the message of the model's refusal of the point.
PointHistory historyAt(const solmet::SpillTrace& trace, double x_ft);

} // namespace solmet::app
