#include "exposure_time.hpp"

#include "toolkit.hpp"
#include "vector_math.hpp"

#include <cmath>

namespace solmet {

namespace {

constexpr std::size_t ntau = 30000; // samples of the normalised time grid

// Exposure of one point from its excess curve F on the grid tau: the intervals
// between crossings (plus 0 and the grid's end) whose midpoint value is >= 0.
double exposure_of_curve(const Vector& tau, const Vector& F) {
    const Vector tauzc = zero_cross_x_values(tau, F);
    Vector taub;
    taub.reserve(tauzc.size() + 2);
    taub.push_back(0.0);
    taub.insert(taub.end(), tauzc.begin(), tauzc.end());
    taub.push_back(tau.back());
    const Vector taub_2 = midpoints(taub);
    const Vector fc = interpolate_linear(taub_2, tau, F);
    const Vector lengths = differences(taub);
    double taue = 0.0;
    for (std::size_t k = 0; k < fc.size(); ++k)
        if (fc[k] >= 0) taue += lengths[k];
    return taue;
}

} // namespace

Vector exposure_time(double Cp, const Vector& Ps, const Vector& lambdas) {
    const Vector tau = log_grid(-4, 2, ntau);
    const std::size_t n = Ps.size();
    Vector taue(n);

    // Points are independent: split them over the cores. Each thread forms the
    // 2 x 30000 erf arguments of a point in its own buffer and evaluates them in
    // one vector pass; nothing is allocated per sample.
#pragma omp parallel if (n > 1)
    {
        Vector work(2 * ntau), F(ntau);
#pragma omp for schedule(dynamic, 4)
        for (std::size_t i = 0; i < n; ++i) {
            const double P = Ps[i];
            const double lambda = lambdas[i];
            double* ea = work.data();
            double* eb = work.data() + ntau;
            for (std::size_t k = 0; k < ntau; ++k) {
                const double s = std::sqrt(4 * tau[k] / P);
                ea[k] = (1 - tau[k]) / s;
                eb[k] = (1 - tau[k] - lambda) / s;
            }
            erf_batch(work.data(), work.data(), 2 * ntau);
            for (std::size_t k = 0; k < ntau; ++k)
                F[k] = 0.5 * (ea[k] - eb[k]) - Cp;
            taue[i] = exposure_of_curve(tau, F);
        }
    }
    return taue;
}

} // namespace solmet
