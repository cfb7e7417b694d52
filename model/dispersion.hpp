#pragma once
// Longitudinal dispersion coefficient from eleven empirical formulas.

#include "vector_ops.hpp"

#include <array>

namespace solmet {

inline constexpr std::size_t n_formulas = 11;

// Smallest formula value admitted to the weighted mean, m^2/s.
inline constexpr double Kmin = 0.2;

// Error measure of each formula (Fischer 1979 ... Kashefipour & Falconer 2002);
// the mean weights formula i by 1/RMSDR[i].
inline constexpr std::array<double, n_formulas> RMSDR = {
    0.6056, 0.4129, 0.3761, 1.0264, 0.8971, 0.7499, 0.7257, 0.9936, 0.5104, 1.4896, 1.002};

// The formula matrix: one row per reach (m reaches), one column per formula,
// each value a dispersion coefficient in m^2/s. B, H (m), U, us (m/s) are
// element-wise over the reaches; inputs are not checked.
Matrix computeK(const Vector& B, const Vector& H, const Vector& U, const Vector& us);
Matrix computeK(double B, double H, double U, double us);

// Weighted mean K (m^2/s) of one row of formula values: the values >= Kmin,
// each weighted by 1/RMSDR. NaN (0/0) when no value qualifies.
double weighted_dispersion(const double* row);
double weighted_dispersion(const Vector& row);

} // namespace solmet
