#pragma once
// Shear velocity of a reach: the velocity scale of the dispersion formulas.

#include <cstdio>

namespace solmet {

inline constexpr double g = 9.81;   // gravitational acceleration, m/s^2
inline constexpr double nu = 1e-06; // kinematic viscosity of water, m^2/s

// Manning residual for a rectangular channel, SI units:
//   Q - (1/n) (B h0/(B + 2 h0))^(2/3) sqrt(S0) B h0,
// the discharge Q (m^3/s) minus what Manning's equation carries at depth h0 (m)
// in a channel of width B (m), slope S0 (m/m) and roughness n. Zero at the
// normal depth.
double estimate_shear_velocity_helper(double h0, double Q, double n, double B, double S0);

// Shear velocity us (m/s) of a reach of width B (m), depth H (m), mean velocity
// U (m/s), slope S0 (m/m), Manning's n and friction factor f.
//  - S0 == 0: us = sqrt(f/8) U (U/8 for f = 0.125).
//  - otherwise: the normal depth h0 is solved from Manning's equation, started
//    at the wide-channel depth (n Q/(B sqrt(S0)))^0.6; us = us0 h0/H with
//    us0 = sqrt(g R0 S0). When min(us, us0) ks/nu is not above 70 (ks the sand
//    roughness (n/0.038)^6), the line "FLOW IS NOT ROUGH TURBULENT" goes to
//    standard output; the result is the same either way.
// Never throws: a negative slope gives NaN.
double estimate_shear_velocity(double B, double H, double U, double S0, double n, double f);

// The shear velocity of estimate_shear_velocity, the same value, printing
// nothing: for checks that try the model's arithmetic before it runs.
double shear_velocity(double B, double H, double U, double S0, double n, double f);

// Whether Manning's equation, from which the shear velocity of a sloped reach
// is estimated, applies: its roughness Reynolds number min(us, us0) ks/nu is
// above 70 (rough turbulent flow). Same arguments as estimate_shear_velocity;
// always true without a slope (S0 == 0), where Manning's equation is not used.
// Prints nothing.
bool flow_is_rough_turbulent(double B, double H, double U, double S0, double n);

// Where the "FLOW IS NOT ROUGH TURBULENT" line goes: standard output unless a
// front end redirects it (the command line keeps standard output for results
// and sends it to standard error); nullptr drops it. Thread-safe.
void set_flow_diagnostic_stream(std::FILE* stream);

} // namespace solmet
