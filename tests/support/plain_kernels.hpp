#pragma once
// Straightforward versions of the model's three hot loops: the formulas
// element by element with std::erf, std::exp and std::pow, one thread, whole
// grids, no skipping. The benchmarks time them as the baseline and the tests
// hold the fast kernels to their results.

#include "main_functions.hpp"

#include <cmath>

namespace solmet::plain {

// Largest slug concentration over Ta * log_grid(-4, 0.5, 10000) at distance x.
inline double peak_concentration(double x, double C0, double U, double K, double Ls) {
    const Vector tgrid = log_grid(-4, 0.5, 10000);
    const double Ta = x / U;
    Vector c(tgrid.size());
    for (std::size_t k = 0; k < tgrid.size(); ++k)
        c[k] = pulse_concentration(x, Ta * tgrid[k], C0, U, K, Ls);
    return max_scanning(c);
}

// Normalised exposure time of one point, curve sampled on log_grid(-4, 2, 30000).
inline double exposure_time(double Cp, double P, double lambda) {
    const Vector tau = log_grid(-4, 2, 30000);
    Vector F(tau.size());
    for (std::size_t k = 0; k < tau.size(); ++k) {
        const double s = std::sqrt(4 * tau[k] / P);
        F[k] = 0.5 * (std::erf((1 - tau[k]) / s) - std::erf((1 - tau[k] - lambda) / s)) - Cp;
    }
    Vector taub{0.0};
    for (double z : zero_cross_x_values(tau, F))
        taub.push_back(z);
    taub.push_back(tau.back());
    const Vector fc = interpolate_linear(midpoints(taub), tau, F);
    const Vector len = differences(taub);
    double taue = 0;
    for (std::size_t k = 0; k < fc.size(); ++k)
        if (fc[k] >= 0) taue += len[k];
    return taue;
}

// The routing convolution over the whole 1000 x 400 grid.
inline ConcentrationRecord conc_C0tfn(double x, double x0, double U, double K, const Vector& t1,
                                      const Vector& f1, double tmax) {
    const double pi = 3.141592653589793;
    ConcentrationRecord out;
    out.t = linear_grid(min_element(t1), tmax, 400);
    out.C.assign(400, 0.0);
    const Vector frac = linear_grid(0, 1, 1000);
    Vector g(1000);
    for (std::size_t i = 0; i < 400; ++i) {
        const double ti = out.t[i];
        for (std::size_t j = 0; j < 1000; ++j) {
            const double tau = frac[j] * ti;
            const double s = ti - tau;
            const double u = interpolate_linear(tau, t1, f1, f1[0], NAN);
            g[j] = u * (x - x0) / std::sqrt(4.0 * pi * K * std::pow(s, 3.0)) *
                   std::exp(-std::pow(x - x0 - U * s, 2.0) / (4.0 * K * s));
            if (std::isnan(g[j])) g[j] = 0;
        }
        out.C[i] = ti * (frac[1] - frac[0]) * trapezoid_unit(g);
    }
    return out;
}

} // namespace solmet::plain
