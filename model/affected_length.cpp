#include "affected_length.hpp"

#include "dispersion.hpp"
#include "model_error.hpp"
#include "shear_velocity.hpp"
#include "toolkit.hpp"
#include "vector_math.hpp"

#include <cmath>

namespace solmet {

namespace {

constexpr double pi = 3.141592653589793;
constexpr std::size_t nt = 10000; // times sampled at each examined distance
constexpr std::size_t nx = 100;   // examined distances
constexpr std::size_t nP = 5000;  // Peclet numbers scanned for the influence length
constexpr double dxp = 0.01;      // step between distances, fraction of the base length

struct InfluenceParams {
    double Ctp;
};

double influence_residual(double P, const void* p) {
    return ade_influence_length(P, static_cast<const InfluenceParams*>(p)->Ctp);
}

// erf arguments of the slug at distance x for the n times t: a flat loop the
// compiler vectorises, one clone per instruction set (IEEE division and
// square root give the same results in every width).
__attribute__((target_clones("avx512f", "avx2", "default"))) void
slug_arguments(double x, const double* t, std::size_t n, double U, double K, double Ls, double* ea,
               double* eb) {
    for (std::size_t k = 0; k < n; ++k) {
        const double d = std::sqrt((4 * K) * t[k]);
        ea[k] = (x - U * t[k]) / d;
        eb[k] = ((x - Ls) - U * t[k]) / d;
    }
}

// Largest slug concentration over the sampled times t at distance x (scanning
// variant: a NaN after the first sample is passed over). The erf arguments of
// all times are formed first and evaluated in one vector pass; `work` holds
// 2 t.size() doubles and is reused across distances, so the loop allocates
// nothing.
double peak_concentration(double x, const Vector& t, double C0, double U, double K, double Ls,
                          double* work) {
    const std::size_t n = t.size();
    double* ea = work;
    double* eb = work + n;
    slug_arguments(x, t.data(), n, U, K, Ls, ea, eb);
    erf_batch(work, work, 2 * n);
    double peak = (C0 / 2) * (ea[0] - eb[0]);
    for (std::size_t k = 1; k < n; ++k) {
        const double c = (C0 / 2) * (ea[k] - eb[k]);
        if (c > peak) peak = c;
    }
    return peak;
}

} // namespace

double ade_influence_length(double P, double Ctp) {
    const double taup = std::sqrt(1 + 1 / (P * P)) - 1 / P; // time of the peak, normalised
    return std::sqrt(1 / (4 * pi * P * taup)) *
               std::exp(-P * ((1 - taup) * (1 - taup)) / (4 * taup)) -
           Ctp;
}

Vector ade_influence_length(const Vector& P, double Ctp) {
    Vector out(P.size());
    for (std::size_t k = 0; k < P.size(); ++k)
        out[k] = ade_influence_length(P[k], Ctp);
    return out;
}

AffectedLength SOLMET_affectedlength(double M, double B, double H, double U, double Ls, double S0,
                                     double Ct, double n, double f) {
    // Mixing length: the channel length whose cross-section holds M at Ct.
    const double L0 = M / (B * H * Ct);
    const double us = estimate_shear_velocity(B, H, U, S0, n, f);
    const double K = weighted_dispersion(computeK(B, H, U, us).data.data());

    // Point injection: the Peclet number P1 at which the peak falls to Ct.
    const double Lh = U * (L0 * L0) / (4 * pi * K);
    const double P0 = U * Lh / K;
    const double Ctp = Ct * B * H * K / (M * U);
    const InfluenceParams params{Ctp};
    double P1;
    if (P0 > 10) {
        P1 = solve_root(influence_residual, &params, P0);
    } else {
        const Vector Pe = log_grid(-4, 1, nP);
        const Vector crossings = zero_cross_x_values(Pe, ade_influence_length(Pe, Ctp));
        // The peak falls strictly with P: at most one crossing in the scan. None
        // means the root lies outside 1e-4..10 and the solve must find it.
        P1 = crossings.empty() ? solve_root(influence_residual, &params, P0) : crossings.front();
    }
    if (P1 == 0) throw FatalModelError();
    const double Lp = P1 * K / U;

    // Slug spread over Ls: the distance at which its peak falls to Ct.
    const double C0 = M / (B * H * Ls);
    double Ld = 0;
    if (Ct < C0) {
        const double base = Ls > Lp ? Ls : Lp;
        const Vector tgrid = log_grid(-4, 0.5, nt);
        Vector x(nx), maxCr(nx);
        for (std::size_t j = 0; j < nx; ++j)
            x[j] = base * (1 + dxp * (static_cast<double>(j) - 1));

            // Each distance is independent: split them over the cores, one
            // scratch buffer per thread.
#pragma omp parallel
        {
            Vector t(nt), work(2 * nt);
#pragma omp for schedule(static)
            for (std::size_t j = 0; j < nx; ++j) {
                const double Ta = x[j] / U;
                for (std::size_t k = 0; k < nt; ++k)
                    t[k] = Ta * tgrid[k];
                maxCr[j] = peak_concentration(x[j], t, C0, U, K, Ls, work.data()) / Ct;
            }
        }

        // Peaks fall with distance: reversed, the first 99 ascend.
        const Vector xs(maxCr.rbegin() + 1, maxCr.rend());
        const Vector ys(x.rbegin() + 1, x.rend());
        Ld = interpolate_linear(1.0, xs, ys);
        if (max_scanning(maxCr) < 1) Ld = x[0];
    }
    return {Ld, Lp, L0, K};
}

} // namespace solmet
