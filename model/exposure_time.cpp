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

// The erf arguments of the excess curve at every grid time, into ea and eb.
// A flat loop of divisions and square roots that the compiler vectorises; one
// clone per instruction set, chosen at load time (results are the same: IEEE
// division and square root are exact in every width).
__attribute__((target_clones("avx512f", "avx2", "default"))) void
excess_arguments(const double* tau, std::size_t n, double P, double lambda, double* ea,
                 double* eb) {
    for (std::size_t k = 0; k < n; ++k) {
        const double s = std::sqrt(4 * tau[k] / P);
        ea[k] = (1 - tau[k]) / s;
        eb[k] = (1 - tau[k] - lambda) / s;
    }
}

// First index in [lo, hi) at which pred turns true, for a predicate that is
// false then true along the grid; hi when it never does.
template <class Pred> std::size_t first_true(std::size_t lo, std::size_t hi, Pred pred) {
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The excess curve of one point on the grid tau. With a = (1 - tau)/s and
// b = (1 - tau - lambda)/s, s = sqrt(4 tau/P): a falls strictly with tau, and
// so does b wherever it is positive. Before the slug's front arrives b >= 6, and
// after its tail has passed a <= -6; in both stretches the two erf values are
// the same saturated +-1 and the curve is exactly -Cp. Those stretches are
// found by bisection and filled; only the samples between them are evaluated
// (arguments in one vectorised pass, then one vector erf pass).
void excess_curve(const Vector& tau, double Cp, double P, double lambda, double* work, double* F) {
    const std::size_t n = tau.size();
    std::size_t k0 = 0, k1 = n;
    if (P > 0 && std::isfinite(P) && std::isfinite(lambda)) {
        auto s = [&](std::size_t k) { return std::sqrt(4 * tau[k] / P); };
        auto a = [&](std::size_t k) { return (1 - tau[k]) / s(k); };
        auto b = [&](std::size_t k) { return (1 - tau[k] - lambda) / s(k); };
        k0 = first_true(0, n, [&](std::size_t k) { return !(b(k) >= 6); });
        k1 = first_true(k0, n, [&](std::size_t k) { return a(k) <= -6; });
    }
    for (std::size_t k = 0; k < k0; ++k)
        F[k] = -Cp;
    for (std::size_t k = k1; k < n; ++k)
        F[k] = -Cp;
    const std::size_t m = k1 - k0;
    double* ea = work;
    double* eb = work + m;
    excess_arguments(tau.data() + k0, m, P, lambda, ea, eb);
    erf_batch(work, work, 2 * m);
    for (std::size_t k = 0; k < m; ++k)
        F[k0 + k] = 0.5 * (ea[k] - eb[k]) - Cp;
}

} // namespace

Vector exposure_time(double Cp, const Vector& Ps, const Vector& lambdas) {
    const Vector tau = log_grid(-4, 2, ntau);
    const std::size_t n = Ps.size();
    Vector taue(n);

    // Points are independent: split them over the cores, each thread with its
    // own buffers; nothing is allocated per sample.
#pragma omp parallel if (n > 1)
    {
        Vector work(2 * ntau), F(ntau);
#pragma omp for schedule(dynamic, 4)
        for (std::size_t i = 0; i < n; ++i) {
            excess_curve(tau, Cp, Ps[i], lambdas[i], work.data(), F.data());
            taue[i] = exposure_of_curve(tau, F);
        }
    }
    return taue;
}

} // namespace solmet
