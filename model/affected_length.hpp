#pragma once
// First estimate of the affected length in the starting reach.

#include "vector_ops.hpp"

#include <optional>

namespace solmet {

// Normalised peak concentration of a point injection at Peclet number P
// (P = U x/K > 0), minus Ctp:
//   taup = sqrt(1 + 1/P^2) - 1/P,
//   sqrt(1/(4 pi P taup)) exp(-P (1 - taup)^2/(4 taup)) - Ctp.
// The peak falls strictly with P, so for Ctp > 0 there is one positive root.
double ade_influence_length(double P, double Ctp);
Vector ade_influence_length(const Vector& P, double Ctp);

// Largest slug concentration (mg/m^3) at distance x (m) over the sampled times
// (x/U) * log_grid(-4, 0.5, 10000) s: the slug of concentration C0 (mg/m^3)
// spread over 0 < x < Ls (m) at time 0, velocity U (m/s), dispersion K (m^2/s).
// Evaluates only the samples that can hold the largest; the result is the same,
// bit for bit, as slug_peak_every_sample's (the scanning variant of the
// largest element over every sample).
double slug_peak(double x, double C0, double U, double K, double Ls);
double slug_peak_every_sample(double x, double C0, double U, double K, double Ls);

struct AffectedLength {
    double Ld; // first estimate of the affected length, m (0 when Ct >= C0)
    double Lp; // point-injection influence length, m
    double L0; // mixing length M/(B H Ct), m
    double K;  // dispersion coefficient of the starting reach, m^2/s
};

// Affected length of the starting reach, SI units: load M (mg), width B (m),
// depth H (m), velocity U (m/s), misapplication length Ls (m), slope S0 (m/m),
// toxicity value Ct (mg/m^3), Manning's n, friction factor f.
// Returns [Ld, Lp, L0, K]. Inputs are not checked; a NaN K (no dispersion
// formula reaches Kmin) flows through into the lengths.
// Throws FatalModelError when the influence-length search ends at P1 = 0;
// ZeroLoadError, a FatalModelError, when M is 0, which always leads there.
AffectedLength SOLMET_affectedlength(double M, double B, double H, double U, double Ls, double S0,
                                     double Ct, double n = 0.04, double f = 0.125);

// The two examined distances of the first estimate between which its affected
// length Ld (m) was interpolated, with the sampled peak ratio (largest slug
// concentration over Ct, as slug_peak samples it) at each: Ld is where the
// straight line between (x_near, Cr_near) and (x_far, Cr_far) reaches 1.
// Lp, Ls (m), C0, Ct (mg/m^3), U (m/s) and K (m^2/s) as SOLMET_affectedlength
// had them. Empty when Ld was not interpolated (Ct >= C0, or Ld clamped to
// the first or the last examined distance).
struct EstimateBracket {
    double x_near = 0, x_far = 0;   // m, x_near < x_far
    double Cr_near = 0, Cr_far = 0; // Cr_near >= 1 >= Cr_far
};
std::optional<EstimateBracket> first_estimate_bracket(double Ld, double Lp, double Ls, double C0,
                                                      double U, double K, double Ct);

} // namespace solmet
