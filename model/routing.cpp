#include "routing.hpp"

#include "toolkit.hpp"
#include "vector_math.hpp"

#include <algorithm>
#include <cmath>

namespace solmet {

namespace {

constexpr double pi = 3.141592653589793;
constexpr std::size_t nt = 400;    // output times
constexpr std::size_t ntau = 1000; // integration nodes per output time

// Reads the upstream record at ascending source times. Gives exactly what
// interpolate_linear(tau, t1, f1, f1(0), NaN) gives, but finds the interval by
// walking forward from the previous one instead of searching, since the nodes
// of one output time come in ascending order.
class RecordSampler {
  public:
    RecordSampler(const Vector& t1, const Vector& f1) : t1_(t1), f1_(f1) {}

    // Positions the walk at the first interval that can hold tau.
    void seek(double tau) {
        const std::size_t m = t1_.size();
        const double h = (t1_[m - 1] - t1_[0]) / static_cast<double>(m - 1);
        double guess = m > 1 && h > 0 ? std::floor((tau - t1_[0]) / h) - 1 : 0;
        if (!(guess >= 0)) guess = 0;
        j_ = std::min(static_cast<std::size_t>(std::min(guess, 1e18)), m - 1);
        while (j_ > 0 && t1_[j_] > tau)
            --j_;
    }

    double operator()(double tau) {
        const std::size_t m = t1_.size();
        if (m == 1) {
            if (tau > t1_[0]) return NAN;
            return f1_[0];
        }
        if (std::isnan(tau)) return tau;
        if (tau < t1_[0]) return f1_[0];
        if (tau > t1_[m - 1]) return NAN;
        if (tau == t1_[m - 1]) return f1_[m - 1];
        while (j_ + 1 < m && t1_[j_ + 1] <= tau)
            ++j_;
        const double slope = (f1_[j_ + 1] - f1_[j_]) / (t1_[j_ + 1] - t1_[j_]);
        return slope * (tau - t1_[j_]) + f1_[j_];
    }

  private:
    const Vector& t1_;
    const Vector& f1_;
    std::size_t j_ = 0;
};

// Nodes j of output time ti outside [lo, hi] have an exponent below -800: exp
// is exactly 0 there and the integrand is 0 (or NaN, replaced by 0), so they
// add nothing to the trapezoid sum. The band follows from
//   (D - U s)^2 <= 4 K L s,  s = ti (1 - j/999),
// a quadratic in the elapsed time s; two nodes of margin on each side absorb
// its rounding. Any non-finite parameter gives the whole column.
void active_nodes(double ti, double D, double U, double K, std::size_t& lo, std::size_t& hi) {
    lo = 0;
    hi = ntau - 1;
    constexpr double L = 800;
    const double bq = 2 * D * U + 4 * K * L;
    const double disc = bq * bq - 4 * (U * U) * (D * D);
    if (!(std::isfinite(disc) && disc >= 0 && U > 0 && K > 0 && D > 0 && ti > 0)) return;
    const double r = std::sqrt(disc);
    const double s_hi = (bq + r) / (2 * U * U);
    const double s_lo = (D * D) / (U * U * s_hi); // product of the roots is D^2/U^2
    const double last = static_cast<double>(ntau - 1);
    const double j_lo = std::floor(last * (1 - s_hi / ti)) - 2;
    const double j_hi = std::ceil(last * (1 - s_lo / ti)) + 2;
    if (!(std::isfinite(j_lo) && std::isfinite(j_hi))) return;
    lo = j_lo <= 0 ? 0 : static_cast<std::size_t>(std::min(j_lo, last));
    hi = j_hi >= last ? ntau - 1 : (j_hi < 0 ? 0 : static_cast<std::size_t>(j_hi));
}

} // namespace

ConcentrationRecord compute_conc_C0tfn(double x, double x0, double U, double K, const Vector& t1,
                                       const Vector& f1, double tmax) {
    ConcentrationRecord out;
    out.t = linear_grid(min_element(t1), tmax, nt);
    out.C.assign(nt, 0.0);
    const Vector frac = linear_grid(0, 1, ntau);
    const double dfrac = frac[1] - frac[0];
    const double D = x - x0; // length of the reach the record crosses
    RecordSampler upstream(t1, f1);

    // One column of the integrand at a time, in three flat passes over
    // contiguous buffers: the exponents and prefactors, one vector exp, then
    // the products summed by the trapezoid rule. No allocation per node.
    double expo[ntau], pre[ntau];
    for (std::size_t i = 0; i < nt; ++i) {
        const double ti = out.t[i];
        std::size_t lo, hi;
        active_nodes(ti, D, U, K, lo, hi);
        upstream.seek(frac[lo] * ti);
        for (std::size_t j = lo; j <= hi; ++j) {
            const double tau = frac[j] * ti; // source time
            const double s = ti - tau;       // elapsed time
            const double u = upstream(tau);
            const double dd = D - U * s;
            expo[j] = -(dd * dd) / (4.0 * K * s);
            pre[j] = u * D / std::sqrt(4.0 * pi * K * (s * s * s));
        }
        exp_batch(expo + lo, expo + lo, hi - lo + 1);
        double g_prev = 0.0, S = 0.0;
        for (std::size_t j = lo; j <= hi; ++j) {
            double g = pre[j] * expo[j];
            if (std::isnan(g)) g = 0.0; // singular s = 0, source past the record, NaN record
            if (j > 0) S += (g_prev + g) / 2;
            g_prev = g;
        }
        if (hi + 1 < ntau) S += (g_prev + 0.0) / 2;
        out.C[i] = ti * dfrac * S;
    }
    return out;
}

double compute_exposure(const Vector& t, const Vector& C, double Ct) {
    // Samples of exactly 0 lie outside the cloud and take no part. NaN stays.
    Vector tk, Ck;
    tk.reserve(t.size());
    Ck.reserve(C.size());
    for (std::size_t k = 0; k < C.size(); ++k) {
        if (C[k] != 0) {
            tk.push_back(t[k]);
            Ck.push_back(C[k]);
        }
    }
    // No usable sample: the cloud never reached the point, so no exposure.
    if (std::all_of(Ck.begin(), Ck.end(), [](double c) { return std::isnan(c); })) return 0.0;

    const std::size_t p = argmax_first_skip_nan(Ck);
    const Vector C_rise(Ck.begin(), Ck.begin() + static_cast<std::ptrdiff_t>(p + 1));
    const Vector t_rise(tk.begin(), tk.begin() + static_cast<std::ptrdiff_t>(p + 1));
    const double tr = interpolate_linear(Ct, C_rise, t_rise);

    // Peak at the last kept sample: the concentration is still at its highest
    // when the record ends, so the exposure lasts to the end of the window.
    if (p + 1 == Ck.size()) return tk[p] - tr;

    const Vector C_fall(Ck.rbegin(), Ck.rend() - static_cast<std::ptrdiff_t>(p + 1));
    const Vector t_fall(tk.rbegin(), tk.rend() - static_cast<std::ptrdiff_t>(p + 1));
    const double tf = interpolate_linear(Ct, C_fall, t_fall);
    return tf - tr;
}

} // namespace solmet
