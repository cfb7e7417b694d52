#pragma once
// Exposure time of a distributed (slug) spill in dimensionless variables.

#include "vector_ops.hpp"

namespace solmet {

// Normalised exposure times tau_e, one per point i < Ps.size(): the total
// length of the intervals of tau = U t/x in [0, 100] during which the slug
// concentration over C0,
//   0.5 (erf((1 - tau)/sqrt(4 tau/P)) - erf((1 - tau - lambda)/sqrt(4 tau/P))),
// is at or above Cp = Ct/C0, sampled on log_grid(-4, 2, 30000). Ps holds the
// Peclet numbers U x/K, lambdas (at least as long) the ratios Ls/x.
Vector exposure_time(double Cp, const Vector& Ps, const Vector& lambdas);

} // namespace solmet
