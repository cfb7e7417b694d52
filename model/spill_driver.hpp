#pragma once
// The spill calculation driver: load, stream and toxicity value in the units of
// the form in; maximum exposure time and affected reach length out.

#include "vector_ops.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace solmet {

inline constexpr double ft2m = 0.3048;     // m per ft
inline constexpr double lb2mg = 453592.37; // mg per lb
inline constexpr double l2m3 = 0.001;      // m^3 per litre
inline constexpr double Qr = 2;            // discharge ratio between neighbouring orders

// One downstream order of the march.
struct MarchedOrder {
    int order = 0;                  // stream order SO1 + SOchg + 1
    double x0 = 0;                  // confluence at the head of the order, m from the spill
    double Ui = 0;                  // velocity of the order, m/s
    double Ki = 0;                  // dispersion coefficient of the order, m^2/s
    Vector xd;                      // the 15 points of the order, m from the spill
    Vector Cp;                      // peak concentration at each point, mg/m^3
    Vector Tes;                     // exposure time at each point, s (zeros once temax is found)
    double temax = 0;               // running maximum exposure time after this order, s
    int reroutes = 0;               // routings of this order whose time window had to be widened
    Vector tu;                      // upstream record at the confluence x0: times, s from the drop
    Vector Cu;                      // its concentrations, mg/m^3, before the division by Qr
    bool exposure_measured = false; // Tes holds this order's own exposure times
};

// The driver's inputs in the SI units the model works in.
struct SpillInputsSI {
    double M = 0;  // load, mg
    double B = 0;  // width, m
    double H = 0;  // depth, m
    double U = 0;  // velocity, m/s
    double Ls = 0; // misapplication length, m
    double S0 = 0; // slope, m/m
    double Ct = 0; // toxicity value, mg/m^3
    double n = 0;  // Manning's n
    double f = 0;  // friction factor
};

// Everything the driver computed on the way to its result.
struct SpillTrace {
    double temax = 0; // maximum exposure time, s
    double L3 = 0;    // affected reach length, ft
    double Ld = 0;    // affected reach length, m
    double K = 0;     // dispersion coefficient of the starting reach, m^2/s
    double Ld0 = 0;   // first estimate of the affected length, m
    double Lp = 0;    // point-injection influence length, m
    double L0 = 0;    // mixing length, m
    double C0 = 0;    // initial slug concentration, mg/m^3
    int SO1 = 0;      // order of the starting reach
    bool SOmatch = false;
    Vector xt;                        // the 200 distances of the starting reach, m
    Vector te;                        // exposure time at each, s
    std::vector<MarchedOrder> orders; // the downstream march, in order
    // What the user should know about how the result was reached, one
    // sentence each (e.g. flow that is not rough turbulent where Manning's
    // equation gave the shear velocity). Empty for most calculations.
    std::vector<std::string> notes;
    SpillInputsSI si; // the inputs, converted
    double tmu = NAN; // mean travel time to the first confluence, s (NaN without a march)
    Vector Uds, Kds;  // velocity (m/s) and dispersion (m^2/s) of orders SO1+1..10 (march only)
};

// Whether a stream `width_ft` feet wide is wider than the widest river of the
// network tables (stream order 10), which the driver refuses; and that
// width, in feet to a hundredth rounded down, as the refusal writes it.
bool wider_than_the_network(double width_ft);
std::string widest_river_text();

// The whole calculation with its trace. Inputs in form units: load M (lb),
// width B, depth H, velocity U (ft, ft, ft/s), misapplication length Ls (ft),
// slope S0 (ft/ft), toxicity value Ct (mg/L); Manning's n and friction factor f.
// Throws InputError for a width, depth, velocity, misapplication length or
// toxicity value that is not positive and finite, a load or slope that is
// negative or not finite; NetworkRangeError when the stream or the affected
// reach lies beyond stream order 10; DispersionError when no dispersion formula
// applies; FatalModelError when the influence length has no solution (ZeroLoadError
// for a load of 0).
SpillTrace SOLMET_spilltrace(double M, double B, double H, double U, double Ls, double S0,
                             double Ct, double n = 0.04, double f = 0.125);

// [temax s, L3 ft]: the result of SOLMET_spilltrace. Throws as it does.
std::array<double, 2> SOLMET_spillcalc6(double M, double B, double H, double U, double Ls,
                                        double S0, double Ct, double n = 0.04, double f = 0.125);

} // namespace solmet
