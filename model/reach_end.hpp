#pragma once
// Where the affected reach ends inside one order of the downstream march.

#include "vector_ops.hpp"

namespace solmet {

// End of the affected reach among the points xd (m from the spill, ascending)
// of one order whose confluence lies at x0 (m), from the peak concentration Cp
// at each point (mg/m^3) and the toxicity value Ct (mg/m^3).
//  - No peak exceeds Ct: the reach ends at the confluence, x0.
//  - The last peak exceeds Ct: NaN, the end lies beyond this order.
//  - Otherwise the reach ends where the concentration last falls through Ct:
//    on the segment (i, i + 1) of the largest i with Cp(i) > Ct, Ct is
//    interpolated linearly between the peaks, in the arithmetic of
//    interpolate_linear on the reversed table, so that peaks falling along the
//    order (the usual case) give exactly that interpolation's value.
// A widened time window samples routed peaks coarsely, so the peaks of an
// order can rise and fall around Ct; the reach still reaches as far as the
// last point above it. A NaN peak counts as not exceeding Ct.
double end_of_reach(const Vector& xd, const Vector& Cp, double Ct, double x0);

} // namespace solmet
