#pragma once
// The erf arguments of the slug solutions over arrays of times: flat passes of
// divisions and square roots, one copy per instruction set. IEEE division and
// square root round exactly, so a time gives the same arguments, bit for bit,
// on every instruction set and in every position of a batch.

#include <cstddef>

namespace solmet {

// The normalised excess curve's arguments at the n times tau[k] > 0 (U t/x)
// for Peclet number P = U x/K and slug ratio lambda = Ls/x:
//   s = sqrt(4 tau/P), ea[k] = (1 - tau)/s, eb[k] = (1 - tau - lambda)/s.
// ea and eb hold n values each and do not overlap tau.
void excess_arguments(const double* tau, std::size_t n, double P, double lambda, double* ea,
                      double* eb);

// The slug's arguments at distance x (m) for the n times t = Ta tg[k] (s):
//   d = sqrt(4 K t), ea[k] = (x - U t)/d, eb[k] = ((x - Ls) - U t)/d,
// velocity U (m/s), dispersion K (m^2/s), slug length Ls (m). ea and eb hold n
// values each and do not overlap tg.
void slug_arguments(double x, double Ta, const double* tg, std::size_t n, double U, double K,
                    double Ls, double* ea, double* eb);

} // namespace solmet
