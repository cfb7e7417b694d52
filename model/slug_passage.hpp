#pragma once
// The passage of the slug past one point of the starting reach, from the
// closed-form solution: when the concentration first reaches the toxicity
// value, when and how high it peaks, when it falls below again.

#include "vector_ops.hpp"

#include <cmath>

namespace solmet {

// The slug of the starting reach: pulse_concentration(x, t, C0, U, K, Ls).
struct Slug {
    double C0 = 0; // initial concentration, mg/m^3
    double U = 0;  // velocity, m/s
    double K = 0;  // dispersion coefficient, m^2/s
    double Ls = 0; // misapplication length, m (the slug fills 0 < x < Ls at t = 0)
};

// Time of the peak of a point injection at the signed distance d (m) from the
// point: the root of U^2 t^2 + 2 K t - d^2 = 0, the same for d and -d, in the
// form the slug's peak bracket takes it. It is 0, and the slug's peak at the
// drop's foot then lies at t = 0 where the solution has no value, once
// (U d / K)^2 is below half an ulp of 1: K^2 + U^2 d^2 rounds to K^2.
double point_peak_time(double d, double U, double K);

// Concentration against time at one point, with its landmarks. Times in s
// from the drop, concentrations in mg/m^3.
struct Passage {
    double t_peak = 0;    // time of the largest concentration
    double C_peak = 0;    // the largest concentration
    bool reaches = false; // C_peak >= Ct
    double arrival = NAN; // first time C >= Ct (0 when it already is at the drop); NaN if never
    double clear = NAN;   // last time C >= Ct; NaN if never
};

// The passage of the slug past x (m, 0 < x, finite) for the toxicity value Ct
// (mg/m^3). The peak is the maximum over t > 0 found by Brent's method inside
// the bracket every part of the slug puts it in (from the peak time of a point
// injection at the slug's far end to that of its near end), after a coarse
// scan of the bracket; its value is exact to about 1e-15 relative. Arrival and
// clear are the roots of C(t) = Ct on either side of the peak by TOMS 748, to
// 1e-12 relative. The concentration is taken as one hump in t, as the slug
// solution is. Arguments are not checked.
Passage slug_passage(const Slug& s, double x, double Ct);

// Fraction of the toxicity value below which a curve drawn for people may end:
// the tail of the passage is shown until it is negligible beside Ct.
inline constexpr double drawn_tail_of_Ct = 0.01;

// The curve of the passage for plotting: n >= 2 times equally spaced over the
// stretch where C is at least min(1e-3 C_peak, drawn_tail_of_Ct Ct) (from 0
// when it already is at the drop), and the concentration at each. At t = 0 the value is the
// limit from above. Arguments are not checked.
struct SampledCurve {
    Vector t; // s
    Vector C; // mg/m^3
};
SampledCurve slug_curve(const Slug& s, double x, const Passage& p, double Ct, std::size_t n);

} // namespace solmet
