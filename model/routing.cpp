#include "routing.hpp"

#include "fused_routing.hpp"
#include "range_maxima.hpp"
#include "routing_nodes.hpp"
#include "toolkit.hpp"
#include "vector_math.hpp"

#include <algorithm>
#include <cmath>

namespace solmet {

using namespace routing_detail;

namespace {

constexpr double pi = 3.141592653589793;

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

// The upstream record at the source times frac[j] * ti of nodes lo..hi, for a
// record on evenly spaced times (t1[k] = t1[0] + k h up to rounding): the
// interval of each source time is guessed from the spacing and moved by one
// where rounding put the guess beside it, then checked. Gives what
// RecordSampler gives (the same interval, the same slope formula) and returns
// true, or false when some interval could not be confirmed (an uneven record),
// and then u must be filled by the walk.
bool record_at_nodes(const double* frac, std::size_t lo, std::size_t hi, double ti,
                     const double* t1, const double* f1, const double* slopes, std::size_t m,
                     double inv_h, double* u) {
    const double first = t1[0], last = t1[m - 1];
    const double kmax = static_cast<double>(m - 2);
    bool ok = true;
    for (std::size_t j = lo; j <= hi; ++j) {
        const double tau = frac[j] * ti;
        double g = std::floor((tau - first) * inv_h);
        g = g < 0 ? 0 : (g > kmax ? kmax : g);
        long k = static_cast<long>(g);
        k -= (k > 0 && t1[k] > tau) ? 1 : 0;
        k += (k + 2 < static_cast<long>(m) && t1[k + 1] <= tau) ? 1 : 0;
        const bool inside = t1[k] <= tau && (tau < t1[k + 1] || k + 2 == static_cast<long>(m));
        const double v = slopes[k] * (tau - t1[k]) + f1[k];
        const bool before = tau<first, after = tau> last, at_end = tau == last;
        ok = ok && (inside || before || after || at_end);
        u[j] = before ? f1[0] : (after ? NAN : (at_end ? f1[m - 1] : v));
    }
    return ok;
}

// For the nodes lo..hi of output time ti: the exponent of the travel-time
// density into expo and its denominator sqrt(4 pi K s^3) into den.
void density_terms(const double* frac, std::size_t lo, std::size_t hi, double ti, double D,
                   double U, double K, double* expo, double* den) {
    for (std::size_t j = lo; j <= hi; ++j) {
        const double s = ti - frac[j] * ti; // elapsed time since the source time
        const double dd = D - U * s;
        expo[j] = -(dd * dd) / (4.0 * K * s);
        den[j] = std::sqrt(4.0 * pi * K * (s * s * s));
    }
}

// g(j) = u(j) (x - x0)/sqrt(4 pi K s^3) exp(...) for j in lo..hi, NaN
// entries (the singular s = 0, sources past the record, NaN in the record) set
// to 0.
void integrand(std::size_t lo, std::size_t hi, double D, const double* u, const double* den,
               const double* e, double* g) {
    for (std::size_t j = lo; j <= hi; ++j) {
        const double v = u[j] * D / den[j] * e[j];
        g[j] = v == v ? v : 0.0;
    }
}

// Sum over pairs p0..p1 of (g(p) + g(p+1))/2: the trapezoid rule with unit
// spacing. The partial sums run in independent lanes (the order of
// accumulation only moves the last bits).
double trapezoid_pairs(const double* g, std::size_t p0, std::size_t p1) {
    double S = 0.0;
#pragma omp simd reduction(+ : S)
    for (std::size_t p = p0; p <= p1; ++p)
        S += (g[p] + g[p + 1]) / 2;
    return S;
}

// Which nodes of one output time are worth evaluating. The integrand of node j
// is u(tau_j) rho(s_j), with u the upstream record read at the source time and
// rho(s) = D/sqrt(4 pi K s^3) exp(-(D - U s)^2/(4 K s)) the travel-time
// density at the elapsed time s. Over a chunk of consecutive nodes:
//  - u lies between the record samples of the intervals the chunk's source
//    times fall in (linear interpolation never leaves them), so it is at most
//    their largest value;
//  - rho is unimodal in s, largest at s_m = (sqrt(36 K^2 + 4 U^2 D^2) - 6 K)/(2 U^2),
//    so over the chunk's elapsed times it is at most rho at s_m clamped into them.
// Their product times the chunk's node count bounds what the chunk adds to the
// trapezoid sum (each node weighs at most 1). Chunks are evaluated largest
// bound first, until the bounds of those left add up to less than 2^-60 of
// the sum so far: with a record of no negative value every term is >= 0, so
// the sum so far is a lower bound of the whole, and what is left out moves it
// by less than 2^-60 of itself (a margin of 1e-9 on the bounds covers their
// rounding). A record with a negative or infinite value, or a reach whose
// parameters are not finite and positive, keeps every node.
class ChunkPlan {
  public:
    static constexpr std::size_t width = 32; // nodes per chunk

    ChunkPlan(const Vector& t1, const Vector& f1, double D, double U, double K)
        : t1_(t1), D_(D), U_(U), K_(K) {
        usable_ =
            std::isfinite(D) && D > 0 && std::isfinite(U) && U > 0 && std::isfinite(K) && K > 0;
        const std::size_t m = t1.size();
        for (std::size_t k = 0; k < m && usable_; ++k)
            if (f1[k] < 0 || std::isinf(f1[k]) || !std::isfinite(t1[k])) usable_ = false;
        if (!usable_ || m < 2) {
            usable_ = false;
            return;
        }
        h_ = (t1[m - 1] - t1[0]) / static_cast<double>(m - 1);
        if (!(h_ > 0)) usable_ = false;
        maxima_ = RangeMaxima(f1.data(), m);
        s_mode_ = (std::sqrt(36 * K * K + 4 * U * U * D * D) - 6 * K) / (2 * U * U);
    }

    bool usable() const { return usable_; }

    // Largest record value over the source times a..b (a <= b).
    double record_max(double a, double b) const {
        const std::size_t m = t1_.size();
        if (a > t1_[m - 1]) return 0.0; // past the record: NaN, counted 0
        return maxima_.over(interval(a), std::min(interval(b) + 1, m - 1));
    }

    // Largest travel-time density over the elapsed times a..b (0 <= a <= b).
    double density_max(double a, double b) const {
        const double s = std::clamp(s_mode_, a, b);
        if (!(s > 0)) return 0.0;
        const double dd = D_ - U_ * s;
        return D_ / std::sqrt(4.0 * pi * K_ * (s * s * s)) * std::exp(-(dd * dd) / (4.0 * K_ * s));
    }

  private:
    // Index of the record interval holding source time tau (0 before the record).
    std::size_t interval(double tau) const {
        const std::size_t m = t1_.size();
        if (!(tau > t1_[0])) return 0;
        double g = std::floor((tau - t1_[0]) / h_);
        std::size_t j = g < static_cast<double>(m - 1) ? static_cast<std::size_t>(g) : m - 1;
        while (j > 0 && t1_[j] > tau)
            --j;
        while (j + 1 < m && t1_[j + 1] <= tau)
            ++j;
        return j;
    }

    const Vector& t1_;
    double D_, U_, K_, h_ = 0, s_mode_ = 0;
    bool usable_ = false;
    RangeMaxima maxima_; // of the record (NaN counts 0)
};

} // namespace

ConcentrationRecord compute_conc_C0tfn(double x, double x0, double U, double K, const Vector& t1,
                                       const Vector& f1, double tmax) {
    if (fused_routing_applies(x - x0, U, K, t1))
        return route_window(FusedRouting(x - x0, U, K, t1, f1), t1, tmax);
    ConcentrationRecord out;
    out.t = linear_grid(min_element(t1), tmax, nt);
    out.C.assign(nt, 0.0);
    const Vector frac = linear_grid(0, 1, ntau);
    const double dfrac = frac[1] - frac[0];
    const double D = x - x0; // length of the reach the record crosses
    RecordSampler upstream(t1, f1);
    const SourceWindow src = source_window(t1, f1);

    // One column of the integrand at a time, in flat passes over contiguous
    // buffers: exponents and denominators (vectorised), the upstream record at
    // the source times, one vector exp, the integrand with its NaN entries
    // zeroed (vectorised), and the trapezoid sum with independent partial sums
    // (vectorised). Only the band of nodes that can contribute is visited; g is
    // kept 0 outside it. No allocation per node.
    double expo[ntau], den[ntau], u[ntau], g[ntau] = {};
    const ChunkPlan plan(t1, f1, D, U, K);
    // A record of two or more finite, strictly spaced times is read by spacing.
    const std::size_t m1 = t1.size();
    const double inv_h = m1 >= 2 ? static_cast<double>(m1 - 1) / (t1[m1 - 1] - t1[0]) : 0.0;
    const bool even = m1 >= 2 && std::isfinite(inv_h) && inv_h > 0;
    // The slope of each record interval, as interpolate_linear forms it.
    Vector slopes(even ? m1 - 1 : 0);
    for (std::size_t k = 0; k + 1 < m1 && even; ++k)
        slopes[k] = (f1[k + 1] - f1[k]) / (t1[k + 1] - t1[k]);
    constexpr std::size_t nchunks = (ntau + ChunkPlan::width - 1) / ChunkPlan::width;
    // Evaluates nodes lo..hi into g, returning the sum of their values.
    auto evaluate = [&](double ti, std::size_t lo, std::size_t hi) {
        density_terms(frac.data(), lo, hi, ti, D, U, K, expo, den);
        if (!(even && record_at_nodes(frac.data(), lo, hi, ti, t1.data(), f1.data(), slopes.data(),
                                      t1.size(), inv_h, u))) {
            upstream.seek(frac[lo] * ti);
            for (std::size_t j = lo; j <= hi; ++j)
                u[j] = upstream(frac[j] * ti);
        }
        exp_batch(expo + lo, expo + lo, hi - lo + 1);
        integrand(lo, hi, D, u, den, expo, g);
        double sum = 0;
        for (std::size_t j = lo; j <= hi; ++j)
            sum += g[j];
        return sum;
    };
    for (std::size_t i = 0; i < nt; ++i) {
        const double ti = out.t[i];
        std::size_t lo, hi;
        if (!active_nodes(ti, D, U, K, src, lo, hi)) continue; // C stays 0
        if (plan.usable() && hi - lo + 1 > 2 * ChunkPlan::width) {
            // Chunks of the band, each with the bound of what it can add.
            struct Chunk {
                double bound;
                std::size_t lo, hi;
            };
            Chunk chunks[nchunks];
            std::size_t nc = 0;
            for (std::size_t a = lo; a <= hi; a += ChunkPlan::width) {
                const std::size_t b = std::min(a + ChunkPlan::width - 1, hi);
                const double s_hi = ti - frac[a] * ti, s_lo = ti - frac[b] * ti;
                const double bound = static_cast<double>(b - a + 1) *
                                     plan.record_max(frac[a] * ti, frac[b] * ti) *
                                     plan.density_max(s_lo, s_hi) * (1 + 1e-9);
                chunks[nc++] = {bound, a, b};
            }
            std::sort(chunks, chunks + nc,
                      [](const Chunk& x, const Chunk& y) { return x.bound > y.bound; });
            // What the chunks from q on can add, summed smallest first.
            double rest[nchunks + 1];
            rest[nc] = 0;
            for (std::size_t q = nc; q-- > 0;)
                rest[q] = rest[q + 1] + chunks[q].bound;
            // The trapezoid sum weighs nodes by 1 (1/2 at the grid's ends), so
            // with terms >= 0 it is at least half the node sum.
            double sum = 0;
            std::size_t used = 0;
            std::size_t first = hi, last = lo;
            while (used < nc && !(rest[used] * (1 + 1e-12) < 0x1p-61 * sum)) {
                const Chunk& c = chunks[used++];
                sum += evaluate(ti, c.lo, c.hi);
                first = std::min(first, c.lo);
                last = std::max(last, c.hi);
            }
            if (used == 0) continue;
            const std::size_t p0 = first > 0 ? first - 1 : 0;
            const std::size_t p1 = last < ntau - 1 ? last : ntau - 2;
            out.C[i] = ti * dfrac * trapezoid_pairs(g, p0, p1);
            for (std::size_t q = 0; q < used; ++q)
                for (std::size_t j = chunks[q].lo; j <= chunks[q].hi; ++j)
                    g[j] = 0.0;
            continue;
        }
        evaluate(ti, lo, hi);
        // Pairs (j, j+1) that touch the band; the others are (0 + 0)/2.
        const std::size_t p0 = lo > 0 ? lo - 1 : 0;
        const std::size_t p1 = hi < ntau - 1 ? hi : ntau - 2;
        out.C[i] = ti * dfrac * trapezoid_pairs(g, p0, p1);
        for (std::size_t j = lo; j <= hi; ++j)
            g[j] = 0.0;
    }
    return out;
}

double compute_exposure(const Vector& t, const Vector& C, double Ct) {
    const ExposureCrossings x = exposure_crossings(t, C, Ct);
    // No usable sample: the cloud never reached the point, so no exposure.
    if (!x.arrived) return 0.0;
    return x.tf - x.tr;
}

ExposureCrossings exposure_crossings(const Vector& t, const Vector& C, double Ct) {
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
    ExposureCrossings x;
    if (std::all_of(Ck.begin(), Ck.end(), [](double c) { return std::isnan(c); })) return x;

    x.arrived = true;
    const std::size_t p = argmax_first_skip_nan(Ck);
    const Vector C_rise(Ck.begin(), Ck.begin() + static_cast<std::ptrdiff_t>(p + 1));
    const Vector t_rise(tk.begin(), tk.begin() + static_cast<std::ptrdiff_t>(p + 1));
    x.tr = interpolate_linear(Ct, C_rise, t_rise);

    // Peak at the last kept sample: the concentration is still at its highest
    // when the record ends, so the exposure lasts to the end of the window.
    if (p + 1 == Ck.size()) {
        x.tf = tk[p];
        return x;
    }

    const Vector C_fall(Ck.rbegin(), Ck.rend() - static_cast<std::ptrdiff_t>(p + 1));
    const Vector t_fall(tk.rbegin(), tk.rend() - static_cast<std::ptrdiff_t>(p + 1));
    x.tf = interpolate_linear(Ct, C_fall, t_fall);
    return x;
}

RoutedPoint route_point(double xd, double x0, double Ui, double Ki, const Vector& tu,
                        const Vector& Cu_in, double tmax, double Ct) {
    RoutedPoint p;
    // Cut off: the last output time holds the largest value (the cloud is
    // still rising, or has not arrived at all and the curve is all zeros), or
    // the tail is still at or above Ct.
    auto cut_off = [&](const ConcentrationRecord& r) {
        const double last = r.C.back();
        return last >= max_whole(r.C) || last >= Ct;
    };
    if (fused_routing_applies(xd - x0, Ui, Ki, tu)) {
        // The fused routing computes each output time on its own, the same to
        // the last bit as within the whole window, so a window whose last
        // time (tmax exactly) already holds Ct or more is known to be cut off
        // from that one time, and is widened without routing the others.
        const FusedRouting routing(xd - x0, Ui, Ki, tu, Cu_in);
        for (;;) {
            while (p.reroutes < max_window_doublings && routing.at(tmax) >= Ct) {
                tmax *= 2;
                ++p.reroutes;
            }
            p.rec = route_window(routing, tu, tmax);
            if (!cut_off(p.rec) || p.reroutes >= max_window_doublings) return p;
            tmax *= 2;
            ++p.reroutes;
        }
    }
    p.rec = compute_conc_C0tfn(xd, x0, Ui, Ki, tu, Cu_in, tmax);
    while (cut_off(p.rec) && p.reroutes < max_window_doublings) {
        tmax *= 2;
        ++p.reroutes;
        p.rec = compute_conc_C0tfn(xd, x0, Ui, Ki, tu, Cu_in, tmax);
    }
    return p;
}

} // namespace solmet
