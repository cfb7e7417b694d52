#pragma once
// The stream-order network: typical widths and reach lengths of orders 1-10.

#include "vector_ops.hpp"

#include <array>

namespace solmet {

inline constexpr int n_orders = 10;

// Typical channel width of orders 1 to 10, m (Bso[k-1] for order k).
inline constexpr std::array<double, n_orders> Bso = {0.8,  1.8,   3.7,   8.3,   29.3,
                                                     73.3, 131.5, 264.5, 608.5, 988.5};
// Typical reach length of orders 1 to 10, m (Lm[k-1] for order k).
inline constexpr std::array<double, n_orders> Lm = {
    1000 * 1.6,   1000 * 3.7,   1000 * 8.5,   1000 * 19.5,   1000 * 44.8,
    1000 * 103.2, 1000 * 237.4, 1000 * 546.2, 1000 * 1256.7, 1000 * 2891.7};

// Exponents of width and depth growth with discharge; velocity grows with
// 1 - expB - expH so that B H U grows by exactly Qr per order.
inline constexpr double expB = 0.47027;
inline constexpr double expH = 0.39948;

// The 11 width limits 0, midpoints of neighbouring Bso, Bso(10), m.
Vector Bsolim();

struct StreamOrder {
    int SO1;      // order of the starting reach (11 for B > 988.5 m, 0 for B <= 0 or NaN)
    int SO2;      // order in which the length L ends, laid out from the head of order SO1
    bool SOmatch; // SO2 == SO1: L is shorter than the typical reach Lm(SO1)
};

// Order of a starting reach of width B (m) and whether the length L (m) stays
// within one typical reach of it. Arguments are not checked.
StreamOrder check_stream_order(double B, double L);

struct DownstreamCharacteristics {
    Vector Bds, Hds, Uds, Kds; // orders SO1+1 .. 10: m, m, m/s, m^2/s
};

// Width, depth, velocity and dispersion coefficient of every order above SO1
// (1..10), scaled from the starting reach B1 (m), H1 (m), U1 (m/s) by the
// discharge ratio Qr per order. Each order's shear velocity uses S0, n and f.
// A NaN entry of Kds marks an order in which no dispersion formula reaches Kmin.
DownstreamCharacteristics compute_downstream_characteristics(double B1, double H1, double U1,
                                                             int SO1, double Qr, double f,
                                                             double S0, double n);

} // namespace solmet
