#include "dispersion.hpp"

#include <cmath>

namespace solmet {

namespace {

// K = a us H (U/us)^b (B/H)^c, the shared form of formulas 1 to 9.
struct PowerLaw {
    double a, b, c;
};

constexpr PowerLaw power_laws[9] = {
    {0.011, 2.0, 2.0},         // Fischer et al. (1979)
    {2.0, 0.0, 1.5},           // Iwasa & Aya (1991)
    {0.18, 0.5, 2.0},          // Liu (1977)
    {0.6, 2.0, 0.0},           // Koussis & Rodriguez-Mirasol (1998)
    {5.915, 1.428, 0.62},      // Seo & Cheong (1998)
    {16.072, -0.4088, 0.5398}, // Jael et al. (2008)
    {5.4, 1.13, 0.7},          // Zeng & Huai (2014)
    {17.648, 0.3619, 1.16},    // Wang & Huai (2016)
    {0.83, 1.0, 1.0},          // Sukhodolov et al. (1997)
};

// The eleven formula values of one reach, in formula order.
void formula_row(double B, double H, double U, double us, double* K) {
    const double Uus = U / us; // velocity ratio
    const double BH = B / H;   // aspect ratio
    for (int j = 0; j < 9; ++j) {
        const PowerLaw& p = power_laws[j];
        K[j] = (((p.a * us) * H) * std::pow(Uus, p.b)) * std::pow(BH, p.c);
    }
    // Deng et al. (2001)
    const double epst0 = 0.145 + ((1.0 / 3520) * Uus) * std::pow(BH, 1.38);
    K[9] = ((((0.15 / epst0) * us) * H) * std::pow(Uus, 2.0)) * std::pow(BH, 5.0 / 3.0);
    // Kashefipour & Falconer (2002)
    K[10] = ((us * H) * (7.428 + (1.775 * std::pow(Uus, -0.572)) * std::pow(BH, 0.62))) *
            std::pow(Uus, 2.0);
}

} // namespace

Matrix computeK(const Vector& B, const Vector& H, const Vector& U, const Vector& us) {
    Matrix K(B.size(), n_formulas);
    for (std::size_t r = 0; r < B.size(); ++r)
        formula_row(B[r], H[r], U[r], us[r], &K(r, 0));
    return K;
}

Matrix computeK(double B, double H, double U, double us) {
    Matrix K(1, n_formulas);
    formula_row(B, H, U, us, &K(0, 0));
    return K;
}

double weighted_dispersion(const double* row) {
    double num = 0.0, den = 0.0;
    for (std::size_t i = 0; i < n_formulas; ++i) {
        if (row[i] >= Kmin) { // NaN is never admitted
            num += row[i] / RMSDR[i];
            den += 1 / RMSDR[i];
        }
    }
    return num / den; // 0/0 = NaN when no formula qualifies
}

double weighted_dispersion(const Vector& row) {
    return weighted_dispersion(row.data());
}

} // namespace solmet
