#include "slug_passage.hpp"

#include "toolkit.hpp"

#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/roots.hpp>
#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace solmet {

namespace {

constexpr int peak_bits = 26; // Brent's limit for doubles: half the mantissa
constexpr int root_bits = 40; // crossings to 2^-39, about 2e-12 relative
constexpr std::size_t n_scan = 33;
constexpr int max_expansions = 200;

// Concentration at x for t > 0; at t = 0 the limit from above, which the
// formula gives as NaN on the slug's two ends.
class SlugAt {
  public:
    SlugAt(const Slug& s, double x, double t_floor) : s_(s), x_(x), t_floor_(t_floor) {}
    double operator()(double t) const {
        return pulse_concentration(x_, std::max(t, t_floor_), s_.C0, s_.U, s_.K, s_.Ls);
    }

  private:
    Slug s_;
    double x_;
    double t_floor_;
};

// The root of C(t) = level between a (C below) and b (C at or above), or the
// other way round, by TOMS 748.
double crossing(const SlugAt& C, double level, double a, double b) {
    std::uintmax_t iters = 200;
    const auto f = [&](double t) { return C(t) - level; };
    const double fa = f(a), fb = f(b);
    if (fa == 0) return a;
    if (fb == 0) return b;
    const std::pair<double, double> r = boost::math::tools::toms748_solve(
        f, a, b, fa, fb, boost::math::tools::eps_tolerance<double>(root_bits), iters);
    return (r.first + r.second) / 2;
}

struct Bracket {
    double lo, hi;
};

// Bracket of the peak time: every part of the slug, a point injection at a
// distance between x - Ls and x from the point, rises until its own peak
// time and falls after it, so the sum peaks between the earliest and the
// latest of those times.
Bracket peak_bracket(const Slug& s, double x) {
    const double far = std::max(x, s.Ls - x);
    const double near = x > s.Ls ? x - s.Ls : 0.0;
    return {point_peak_time(near, s.U, s.K), point_peak_time(far, s.U, s.K)};
}

// First time at or after the peak at which C < level, by doubling steps.
double falling_below(const SlugAt& C, double level, double t_peak, double step,
                     double& last_above) {
    last_above = t_peak;
    double t = t_peak + step;
    for (int k = 0; k < max_expansions && C(t) >= level; ++k) {
        last_above = t;
        step *= 2;
        t = t_peak + step;
    }
    return t;
}

// Last time at or before the peak at which C < level, by halving towards 0;
// NaN when C is at or above level down to the floor (the point is inside the
// slug from the start).
double rising_below(const SlugAt& C, double level, double t_peak, double t_floor,
                    double& first_above) {
    first_above = t_peak;
    double t = t_peak / 2;
    for (int k = 0; k < max_expansions && t > t_floor; ++k) {
        if (C(t) < level) return t;
        first_above = t;
        t /= 2;
    }
    return NAN;
}

// Times of the crossings of level on either side of the peak.
std::pair<double, double> crossings(const SlugAt& C, const Passage& p, double level, double step,
                                    double t_floor) {
    double above = p.t_peak;
    const double below_before = rising_below(C, level, p.t_peak, t_floor, above);
    const double rise = std::isnan(below_before) ? 0.0 : crossing(C, level, below_before, above);
    const double below_after = falling_below(C, level, p.t_peak, step, above);
    const double fall = crossing(C, level, above, below_after);
    return {rise, fall};
}

double spread(const Slug& s, double x) {
    return std::sqrt(2 * s.K * x / (s.U * s.U * s.U));
}

} // namespace

double point_peak_time(double d, double U, double K) {
    return (std::sqrt(K * K + U * U * d * d) - K) / (U * U);
}

Passage slug_passage(const Slug& s, double x, double Ct) {
    Passage p;
    const Bracket br = peak_bracket(s, x);
    const double t_floor = 1e-12 * br.hi;
    const SlugAt C(s, x, t_floor);

    // A coarse scan of the bracket, then Brent's method between the
    // neighbours of the best sample.
    const Vector ts = linear_grid(std::max(br.lo, t_floor), std::max(br.hi, 2 * t_floor), n_scan);
    std::size_t best = 0;
    double best_C = -1;
    for (std::size_t k = 0; k < n_scan; ++k) {
        const double c = C(ts[k]);
        if (c > best_C) {
            best_C = c;
            best = k;
        }
    }
    const double a = ts[best > 0 ? best - 1 : 0];
    const double b = ts[std::min(best + 1, n_scan - 1)];
    std::uintmax_t iters = 200;
    const std::pair<double, double> m = boost::math::tools::brent_find_minima(
        [&](double t) { return -C(t); }, a, b, peak_bits, iters);
    p.t_peak = m.first;
    p.C_peak = -m.second;
    if (best_C > p.C_peak) { // Brent never returns worse than the scan, but be sure
        p.t_peak = ts[best];
        p.C_peak = best_C;
    }
    p.reaches = p.C_peak >= Ct;
    if (!p.reaches) return p;

    const double step = std::max(br.hi - p.t_peak, spread(s, x));
    std::tie(p.arrival, p.clear) = crossings(C, p, Ct, step, t_floor);
    return p;
}

SampledCurve slug_curve(const Slug& s, double x, const Passage& p, double Ct, std::size_t n) {
    const Bracket br = peak_bracket(s, x);
    const double t_floor = 1e-12 * br.hi;
    const SlugAt C(s, x, t_floor);
    const double level = std::min(1e-3 * p.C_peak, drawn_tail_of_Ct * Ct);
    const double step = std::max(br.hi - p.t_peak, spread(s, x));
    SampledCurve out;
    if (!(level > 0)) { // nothing arrives: show the bracket
        out.t = linear_grid(0, 2 * br.hi, n);
    } else {
        const auto [t0, t1] = crossings(C, p, level, step, t_floor);
        out.t = linear_grid(t0, t1, n);
    }
    out.C.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        out.C[k] = C(out.t[k]);
    return out;
}

} // namespace solmet
