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
// The curve is evaluated only where its sign can change; the result is the
// same, bit for bit, as exposure_time_every_sample's.
Vector exposure_time(double Cp, const Vector& Ps, const Vector& lambdas);

// The same exposure times from the curve evaluated at every grid sample (one
// thread): the reference the bounded evaluation is held to.
Vector exposure_time_every_sample(double Cp, const Vector& Ps, const Vector& lambdas);

} // namespace solmet
