#pragma once
// The numerical toolkit of the spill model: grids, piecewise-linear
// interpolation, the zero-crossing finder, the scalar root solve, the slug
// solution of the advection-dispersion equation and the error function.
// Every routine is pure; none raises on infinities or NaN.

#include "vector_ops.hpp"

#include <cmath>
#include <type_traits>
#include <utility>

namespace solmet {

// n values from a to b, equally spaced: element k = k * step + a with
// step = (b - a)/(n - 1); the last element is b exactly. Requires n >= 2.
Vector linear_grid(double a, double b, std::size_t n);

// n values from 10^p to 10^q, equally spaced in the exponent (10 raised to
// linear_grid(p, q, n)). Requires n >= 2.
Vector log_grid(double p, double q, std::size_t n);

// Piecewise-linear interpolation in the table (xs, ys), xs ascending (not
// checked), xs.size() == ys.size() >= 1.
//  - x NaN gives NaN (with a one-point table: ys(0));
//  - x < xs(0) gives `below`, x > xs(last) gives `above`;
//  - otherwise slope * (x - xs(j)) + ys(j) with j the largest index having
//    xs(j) <= x; x == xs(last) gives ys(last).
// Without fill values, below = ys(0) and above = ys(last).
double interpolate_linear(double x, const Vector& xs, const Vector& ys, double below, double above);
double interpolate_linear(double x, const Vector& xs, const Vector& ys);
Vector interpolate_linear(const Vector& x, const Vector& xs, const Vector& ys, double below,
                          double above);
Vector interpolate_linear(const Vector& x, const Vector& xs, const Vector& ys);
Matrix interpolate_linear(const Matrix& x, const Vector& xs, const Vector& ys, double below,
                          double above);

// Abscissas, ascending, at which the samples y change sign: exact zeros are
// reported at their own x, and each -/+ or +/- neighbour pair is interpolated
// as (x2 - x1)/(y2 - y1) * (0 - y1) + x1 with (x1, y1) the negative sample.
// A NaN sample takes part in no crossing. Requires x.size() == y.size().
Vector zero_cross_x_values(const Vector& x, const Vector& y);

// Residual of a scalar root solve: f(x, params).
using ScalarResidual = double (*)(double x, const void* params);

// Solves f(x) = 0 from x0 with MINPACK's hybrd (n = 1): xtol 1.49012e-08,
// maxfev 400, ml = mu = 0, epsfcn = 2^-52, mode 1, factor 100, nprint 0.
// Returns hybrd's final iterate whatever its exit code; never fails. When f is
// NaN at x0 no step is taken and x0 itself comes back.
double solve_root(ScalarResidual f, const void* params, double x0);

// Convenience form for any callable double(double): the callable travels to
// hybrd through its void* argument.
template <class F>
requires std::is_invocable_r_v<double, F&, double>
double solve_root(F&& f, double x0) {
    using Fn = std::remove_reference_t<F>;
    return solve_root(
        [](double x, const void* p) { return (*static_cast<Fn*>(const_cast<void*>(p)))(x); },
        static_cast<const void*>(&f), x0);
}

// Error function to double precision; erf(+-inf) = +-1, erf(NaN) = NaN.
inline double erf(double v) {
    return std::erf(v);
}
Vector erf(const Vector& v);

// Exact slug solution of the 1-D advection-dispersion equation, SI units: a
// slug that at t = 0 fills 0 < x < Ls (m) with concentration C0 (mg/m^3),
// carried at U (m/s) and spread by K (m^2/s). Returns the concentration at
// distance x (m, from the slug's upstream end) and time t (s):
//   d = sqrt((4 K) t), a = (x - U t)/d, b = ((x - Ls) - U t)/d,
//   C = (C0/2) (erf(a) - erf(b)).
// At t = 0 IEEE division gives C0 inside the slug, 0 outside and NaN at x = 0
// and x = Ls.
double pulse_concentration(double x, double t, double C0, double U, double K, double Ls);
Vector pulse_concentration(double x, const Vector& t, double C0, double U, double K, double Ls);

} // namespace solmet
