#include "shear_velocity.hpp"

#include "toolkit.hpp"

#include <atomic>
#include <cmath>
#include <cstdio>

namespace solmet {

namespace {

std::atomic<std::FILE*> diagnostic_stream{stdout};

struct ManningParams {
    double Q, n, B, S0;
};

double manning_residual(double h0, const void* p) {
    const auto& m = *static_cast<const ManningParams*>(p);
    return estimate_shear_velocity_helper(h0, m.Q, m.n, m.B, m.S0);
}

} // namespace

void set_flow_diagnostic_stream(std::FILE* stream) {
    diagnostic_stream.store(stream);
}

double estimate_shear_velocity_helper(double h0, double Q, double n, double B, double S0) {
    const double R = (B * h0) / (B + 2 * h0); // hydraulic radius of the rectangle
    return Q - (1 / n) * std::pow(R, 2.0 / 3.0) * std::sqrt(S0) * B * h0;
}

namespace {

struct ManningShear {
    double us;            // shear velocity at the actual depth, m/s
    bool rough_turbulent; // roughness Reynolds number above 70
};

// Shear velocity of a sloped reach (S0 > 0) from Manning's normal depth.
ManningShear manning_shear(double B, double H, double U, double S0, double n) {
    const double Q = (U * B) * H;
    // Wide-channel normal depth (hydraulic radius = depth): the solve's start.
    const double h0w = std::pow((n * Q) / (B * std::sqrt(S0)), 0.6);
    const ManningParams params{Q, n, B, S0};
    const double h0 = solve_root(manning_residual, &params, h0w);
    const double R0 = (B * h0) / (B + 2 * h0);
    const double us0 = std::sqrt((g * R0) * S0);
    // Uniform-flow shear velocity scaled to the actual depth.
    const double us = (us0 * h0) / H;

    // Roughness Reynolds number above 70: the rough-turbulent assumption of
    // Manning's equation holds. Only reported; the estimate stands either way.
    const double ks = std::pow(n / 0.038, 6);
    const double us_min = us0 < us ? us0 : us;
    return {us, ((us_min * ks) / nu) > 70};
}

} // namespace

double shear_velocity(double B, double H, double U, double S0, double n, double f) {
    if (S0 == 0) return std::sqrt(f / 8) * U;
    return manning_shear(B, H, U, S0, n).us;
}

double estimate_shear_velocity(double B, double H, double U, double S0, double n, double f) {
    if (S0 == 0) return std::sqrt(f / 8) * U;
    const ManningShear m = manning_shear(B, H, U, S0, n);
    if (!m.rough_turbulent) {
        if (std::FILE* out = diagnostic_stream.load())
            std::fputs("FLOW IS NOT ROUGH TURBULENT\n", out);
    }
    return m.us;
}

bool flow_is_rough_turbulent(double B, double H, double U, double S0, double n) {
    return S0 == 0 || manning_shear(B, H, U, S0, n).rough_turbulent;
}

} // namespace solmet
