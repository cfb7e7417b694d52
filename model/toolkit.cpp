#include "toolkit.hpp"

#include "vector_math.hpp"

#include <algorithm>
#include <cfloat>
#include <cminpack.h>

namespace solmet {

Vector linear_grid(double a, double b, std::size_t n) {
    Vector v(n);
    const double step = (b - a) / static_cast<double>(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k)
        v[k] = static_cast<double>(k) * step + a;
    v[n - 1] = b;
    return v;
}

Vector log_grid(double p, double q, std::size_t n) {
    Vector v = linear_grid(p, q, n);
    for (double& e : v)
        e = std::pow(10.0, e);
    return v;
}

double interpolate_linear(double x, const Vector& xs, const Vector& ys, double below,
                          double above) {
    const std::size_t m = xs.size();
    if (m == 1) {
        if (x < xs[0]) return below;
        if (x > xs[0]) return above;
        return ys[0];
    }
    if (std::isnan(x)) return x;
    if (x < xs[0]) return below;
    if (x > xs[m - 1]) return above;
    if (x == xs[m - 1]) return ys[m - 1];
    // Largest j with xs(j) <= x: the last of repeated grid values. A table
    // that is not ascending (a NaN in it fails every comparison) can send the
    // search to either end; the interval is kept inside the table whatever it
    // holds.
    const std::size_t found =
        static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
    const std::size_t j = std::clamp<std::size_t>(found, 1, m - 1) - 1;
    const double slope = (ys[j + 1] - ys[j]) / (xs[j + 1] - xs[j]);
    return slope * (x - xs[j]) + ys[j];
}

double interpolate_linear(double x, const Vector& xs, const Vector& ys) {
    return interpolate_linear(x, xs, ys, ys.front(), ys.back());
}

Vector interpolate_linear(const Vector& x, const Vector& xs, const Vector& ys, double below,
                          double above) {
    Vector out(x.size());
    for (std::size_t k = 0; k < x.size(); ++k)
        out[k] = interpolate_linear(x[k], xs, ys, below, above);
    return out;
}

Vector interpolate_linear(const Vector& x, const Vector& xs, const Vector& ys) {
    return interpolate_linear(x, xs, ys, ys.front(), ys.back());
}

Matrix interpolate_linear(const Matrix& x, const Vector& xs, const Vector& ys, double below,
                          double above) {
    Matrix out(x.rows, x.cols);
    for (std::size_t k = 0; k < x.data.size(); ++k)
        out.data[k] = interpolate_linear(x.data[k], xs, ys, below, above);
    return out;
}

Vector zero_cross_x_values(const Vector& x, const Vector& y) {
    // Sign of each sample: -1, 0 (either zero) or +1. A NaN sample has no sign:
    // its marker is neither 0 nor part of a -1/+1 pair.
    auto sign = [](double v) -> int {
        if (v < 0) return -1;
        if (v > 0) return 1;
        if (v == 0) return 0;
        return 7; // NaN: takes part in nothing
    };
    Vector out;
    for (std::size_t k = 0; k < y.size(); ++k)
        if (sign(y[k]) == 0) out.push_back(x[k]);
    for (std::size_t k = 0; k + 1 < y.size(); ++k) {
        const int s0 = sign(y[k]);
        const int s1 = sign(y[k + 1]);
        if (!((s0 == -1 && s1 == 1) || (s0 == 1 && s1 == -1))) continue;
        // Order the pair so that y ascends: (x1, y1) is the negative sample.
        const bool rising = s0 == -1;
        const double x1 = rising ? x[k] : x[k + 1];
        const double y1 = rising ? y[k] : y[k + 1];
        const double x2 = rising ? x[k + 1] : x[k];
        const double y2 = rising ? y[k + 1] : y[k];
        out.push_back((x2 - x1) / (y2 - y1) * (0 - y1) + x1);
    }
    return sorted(std::move(out));
}

namespace {

struct BoundResidual {
    ScalarResidual f;
    const void* params;
};

// hybrd's callback: evaluate the bound residual; never ask hybrd to stop.
int hybrd_callback(void* p, int /*n*/, const double* x, double* fvec, int /*iflag*/) {
    const auto* bound = static_cast<const BoundResidual*>(p);
    fvec[0] = bound->f(x[0], bound->params);
    return 0;
}

} // namespace

double solve_root(ScalarResidual f, const void* params, double x0) {
    constexpr int n = 1;
    constexpr double xtol = 1.49012e-08;
    constexpr int maxfev = 200 * (n + 1);
    constexpr int ml = n - 1, mu = n - 1;
    constexpr double epsfcn = DBL_EPSILON;
    constexpr int mode = 1;
    constexpr double factor = 100;
    constexpr int nprint = 0;
    constexpr int lr = n * (n + 1) / 2;

    BoundResidual bound{f, params};
    double x[n] = {x0};
    double fvec[n], diag[n], fjac[n * n], r[lr], qtf[n], wa1[n], wa2[n], wa3[n], wa4[n];
    int nfev = 0;
    // The exit code is deliberately ignored: the caller judges the iterate.
    (void)hybrd(hybrd_callback, &bound, n, x, fvec, xtol, maxfev, ml, mu, epsfcn, diag, mode,
                factor, nprint, &nfev, fjac, n, r, lr, qtf, wa1, wa2, wa3, wa4);
    return x[0];
}

// erf is the model's own (vector_math: within 2 ulp of the C library's), not
// the C library's: C libraries do not round every argument of erf alike
// (Debian's glibc and the page's Emscripten differ in the last bit), and the
// slug's closed form decides where its reach ends; with the model's own, the
// desktop's two-lane kernels and the page answer alike to the last bit.
Vector erf(const Vector& v) {
    Vector out(v.size());
    erf_batch(v.data(), out.data(), v.size());
    return out;
}

double pulse_concentration(double x, double t, double C0, double U, double K, double Ls) {
    const double d = std::sqrt((4 * K) * t);
    const double a = (x - U * t) / d;
    const double b = ((x - Ls) - U * t) / d;
    const double ab[2] = {a, b};
    double erf_ab[2];
    erf_batch(ab, erf_ab, 2); // the model's erf, as in erf above
    return (C0 / 2) * (erf_ab[0] - erf_ab[1]);
}

Vector pulse_concentration(double x, const Vector& t, double C0, double U, double K, double Ls) {
    Vector out(t.size());
    for (std::size_t k = 0; k < t.size(); ++k)
        out[k] = pulse_concentration(x, t[k], C0, U, K, Ls);
    return out;
}

} // namespace solmet
