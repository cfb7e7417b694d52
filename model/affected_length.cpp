#include "affected_length.hpp"

#include "dispersion.hpp"
#include "model_error.hpp"
#include "shear_velocity.hpp"
#include "slug_arguments.hpp"
#include "toolkit.hpp"
#include "vector_math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace solmet {

namespace {

constexpr double pi = 3.141592653589793;
constexpr std::size_t nt = 10000; // times sampled at each examined distance
constexpr std::size_t nx = 100;   // examined distances
constexpr std::size_t nP = 5000;  // Peclet numbers scanned for the influence length
constexpr double dxp = 0.01;      // step between distances, fraction of the base length

// The j-th distance the first estimate examines (m), from the base length
// (m), the larger of Lp and Ls: 0.99, 1.00, 1.01, ... times it.
double examined_distance(double base, std::size_t j) {
    return base * (1 + dxp * (static_cast<double>(j) - 1));
}

struct InfluenceParams {
    double Ctp;
};

double influence_residual(double P, const void* p) {
    return ade_influence_length(P, static_cast<const InfluenceParams*>(p)->Ctp);
}

// The sampled times as fractions of the travel time: a constant of the model.
const Vector& time_grid() {
    static const Vector tg = log_grid(-4, 0.5, nt);
    return tg;
}

// Largest slug concentration at distance x over the times Ta * tg, found
// without evaluating every sample: branch and bound over blocks of samples.
// Over a block the erf arguments are monotone in t, so erf(a) and erf(b) lie
// between their values at the block's ends:
//  - a = (x - U t)/sqrt(4 K t) falls with t for x > 0;
//  - b = ((x - Ls) - U t)/sqrt(4 K t) falls for t > (Ls - x)/U and rises
//    before; a block holding that turn is not bounded;
//  - the end values are widened by a margin for the rounding of the arguments
//    (a few ulp of (x + Ls + U t)/sqrt(4 K t), largest at a block end) and of
//    the vector erf (2 ulp), and the bound is formed in the same operations as
//    the samples, so rounding, being monotone, keeps every sample below it.
// Blocks are taken largest bound first; a block whose bound lies below the
// largest value found so far cannot hold a larger one and is dropped. The
// result is the largest sample, the value the scan over every sample gives.
class SlugPeak {
  public:
    SlugPeak(const Vector& tg) : tg_(tg), Ea_(new double[tg.size()]), Eb_(new double[tg.size()]) {}

    double peak(double x, double Ta, double C0, double U, double K, double Ls) {
        x_ = x, Ta_ = Ta, C0_ = C0, U_ = U, K_ = K, Ls_ = Ls;
        best_ = -INFINITY;
        queue_.clear();
        const std::size_t n = tg_.size();
        const std::size_t ends[2] = {0, n - 1};
        evaluate(ends, 2);
        push(0, n - 1);
        while (!queue_.empty()) {
            std::pop_heap(queue_.begin(), queue_.end());
            const Block b = queue_.back();
            queue_.pop_back();
            if (b.bound < best_) break; // and so are all the others
            if (b.hi - b.lo <= leaf) {
                evaluate_range(b.lo + 1, b.hi - 1);
                continue;
            }
            std::size_t cut[split + 1];
            cut[0] = b.lo;
            cut[split] = b.hi;
            for (std::size_t c = 1; c < split; ++c)
                cut[c] = b.lo + (b.hi - b.lo) * c / split;
            evaluate(cut + 1, split - 1);
            for (std::size_t c = 0; c < split; ++c)
                push(cut[c], cut[c + 1]);
        }
        return best_;
    }

  private:
    static constexpr std::size_t leaf = 24; // blocks this small are evaluated whole
    static constexpr std::size_t split = 8; // children of a block that is refined
    struct Block {
        double bound;
        std::size_t lo, hi;
        bool operator<(const Block& o) const { return bound < o.bound; }
    };

    double concentration(double ea, double eb) const { return (C0_ / 2) * (ea - eb); }

    void evaluate(const std::size_t* idx, std::size_t m) {
        for (std::size_t q = 0; q < m; ++q)
            gather_[q] = tg_[idx[q]];
        double* ea = args_.data();
        double* eb = ea + m;
        slug_arguments(x_, Ta_, gather_.data(), m, U_, K_, Ls_, ea, eb);
        erf_batch(ea, ea, 2 * m);
        for (std::size_t q = 0; q < m; ++q) {
            Ea_[idx[q]] = ea[q];
            Eb_[idx[q]] = eb[q];
            best_ = std::max(best_, concentration(ea[q], eb[q]));
        }
    }

    void evaluate_range(std::size_t lo, std::size_t hi) {
        if (hi < lo) return;
        const std::size_t m = hi - lo + 1;
        double* ea = args_.data();
        double* eb = ea + m;
        slug_arguments(x_, Ta_, tg_.data() + lo, m, U_, K_, Ls_, ea, eb);
        erf_batch(ea, ea, 2 * m);
        for (std::size_t q = 0; q < m; ++q)
            best_ = std::max(best_, concentration(ea[q], eb[q]));
    }

    // Queues samples lo..hi (ends evaluated) under the bound of its values.
    void push(std::size_t lo, std::size_t hi) {
        double bound = INFINITY;
        const double turn = (Ls_ - x_) / U_; // where b stops rising
        const double tlo = Ta_ * tg_[lo], thi = Ta_ * tg_[hi];
        if (!(turn > 0) || thi < turn * (1 - 1e-9) || tlo > turn * (1 + 1e-9)) {
            auto terms = [&](double t) { return (x_ + Ls_ + U_ * t) / std::sqrt((4 * K_) * t); };
            const double m = 2e-15 + 4e-15 * std::max(terms(tlo), terms(thi));
            const double Ea_hi = std::max(Ea_[lo], Ea_[hi]) + m;
            const double Eb_lo = std::min(Eb_[lo], Eb_[hi]) - m;
            bound = concentration(Ea_hi, Eb_lo);
        }
        if (bound < best_) return;
        queue_.push_back({bound, lo, hi});
        std::push_heap(queue_.begin(), queue_.end());
    }

    const Vector& tg_;
    std::unique_ptr<double[]> Ea_, Eb_; // by sample, written only where evaluated
    std::array<double, split> gather_;
    std::array<double, 2 * (leaf + split)> args_;
    std::vector<Block> queue_;
    double x_ = 0, Ta_ = 0, C0_ = 0, U_ = 0, K_ = 0, Ls_ = 0, best_ = 0;
};

// Largest slug concentration over Ta * tg at distance x, every sample
// evaluated (scanning variant: a NaN after the first sample is passed over).
double peak_every_sample(double x, double Ta, const Vector& tg, double C0, double U, double K,
                         double Ls) {
    const std::size_t n = tg.size();
    Vector work(2 * n);
    double* ea = work.data();
    double* eb = ea + n;
    slug_arguments(x, Ta, tg.data(), n, U, K, Ls, ea, eb);
    erf_batch(ea, ea, 2 * n);
    double peak = (C0 / 2) * (ea[0] - eb[0]);
    for (std::size_t k = 1; k < n; ++k) {
        const double c = (C0 / 2) * (ea[k] - eb[k]);
        if (c > peak) peak = c;
    }
    return peak;
}

// Whether the bounds of SlugPeak hold: every quantity finite, the distance,
// velocity, dispersion and concentration positive, and the first time after
// 0 (then no sample is NaN, and the largest one is the scan's result).
bool boundable(double x, double Ta, double C0, double U, double K, double Ls) {
    const Vector& tg = time_grid();
    return x > 0 && Ta > 0 && C0 > 0 && U > 0 && K > 0 && Ls >= 0 && std::isfinite(x) &&
           std::isfinite(Ta * tg.back()) && std::isfinite(C0) && std::isfinite(U) &&
           std::isfinite(K) && std::isfinite(Ls) && std::sqrt((4 * K) * (Ta * tg.front())) > 0;
}

double slug_peak(double x, double C0, double U, double K, double Ls, SlugPeak* search) {
    const double Ta = x / U;
    if (!boundable(x, Ta, C0, U, K, Ls)) return peak_every_sample(x, Ta, time_grid(), C0, U, K, Ls);
    return search->peak(x, Ta, C0, U, K, Ls);
}

} // namespace

double slug_peak(double x, double C0, double U, double K, double Ls) {
    SlugPeak search(time_grid());
    return slug_peak(x, C0, U, K, Ls, &search);
}

double slug_peak_every_sample(double x, double C0, double U, double K, double Ls) {
    return peak_every_sample(x, x / U, time_grid(), C0, U, K, Ls);
}

double ade_influence_length(double P, double Ctp) {
    const double taup = std::sqrt(1 + 1 / (P * P)) - 1 / P; // time of the peak, normalised
    return std::sqrt(1 / (4 * pi * P * taup)) *
               std::exp(-P * ((1 - taup) * (1 - taup)) / (4 * taup)) -
           Ctp;
}

Vector ade_influence_length(const Vector& P, double Ctp) {
    Vector out(P.size());
    for (std::size_t k = 0; k < P.size(); ++k)
        out[k] = ade_influence_length(P[k], Ctp);
    return out;
}

AffectedLength SOLMET_affectedlength(double M, double B, double H, double U, double Ls, double S0,
                                     double Ct, double n, double f) {
    // Mixing length: the channel length whose cross-section holds M at Ct.
    const double L0 = M / (B * H * Ct);
    const double us = estimate_shear_velocity(B, H, U, S0, n, f);
    const double K = weighted_dispersion(computeK(B, H, U, us).data.data());

    // Point injection: the Peclet number P1 at which the peak falls to Ct.
    const double Lh = U * (L0 * L0) / (4 * pi * K);
    const double P0 = U * Lh / K;
    const double Ctp = Ct * B * H * K / (M * U);
    const InfluenceParams params{Ctp};
    double P1;
    if (P0 > 10) {
        P1 = solve_root(influence_residual, &params, P0);
    } else {
        static const Vector Pe = log_grid(-4, 1, nP); // a constant of the model
        const Vector crossings = zero_cross_x_values(Pe, ade_influence_length(Pe, Ctp));
        // The peak falls strictly with P: at most one crossing in the scan. None
        // means the root lies outside 1e-4..10 and the solve must find it.
        P1 = crossings.empty() ? solve_root(influence_residual, &params, P0) : crossings.front();
    }
    if (P1 == 0) {
        // Nothing in the water is the usual way here; say so rather than
        // name the equation.
        if (M == 0) throw ZeroLoadError();
        throw FatalModelError();
    }
    const double Lp = P1 * K / U;

    // Slug spread over Ls: the distance at which its peak falls to Ct.
    const double C0 = M / (B * H * Ls);
    double Ld = 0;
    if (Ct < C0) {
        const double base = Ls > Lp ? Ls : Lp;
        Vector x(nx), maxCr(nx);
        for (std::size_t j = 0; j < nx; ++j)
            x[j] = examined_distance(base, j);

        // One scratch buffer for every distance, on the calling thread (see
        // the march for why one run keeps to one thread).
        {
            SlugPeak search(time_grid());
            for (std::size_t j = 0; j < nx; ++j)
                maxCr[j] = slug_peak(x[j], C0, U, K, Ls, &search) / Ct;
        }

        // Peaks fall with distance: reversed, the first 99 ascend.
        const Vector xs(maxCr.rbegin() + 1, maxCr.rend());
        const Vector ys(x.rbegin() + 1, x.rend());
        Ld = interpolate_linear(1.0, xs, ys);
        if (max_scanning(maxCr) < 1) Ld = x[0];
    }
    return {Ld, Lp, L0, K};
}

std::optional<EstimateBracket> first_estimate_bracket(double Ld, double Lp, double Ls, double C0,
                                                      double U, double K, double Ct) {
    if (!(Ct < C0) || !(Ld > 0) || !std::isfinite(Ld)) return std::nullopt;
    const double base = Ls > Lp ? Ls : Lp;
    // Only the first 99 distances take part in the interpolation.
    const double guess = std::floor((Ld / base - 1) / dxp + 1);
    if (!(guess >= -1 && guess <= static_cast<double>(nx))) return std::nullopt;
    for (long j = static_cast<long>(guess) - 1; j <= static_cast<long>(guess) + 1; ++j) {
        if (j < 0 || j + 1 > static_cast<long>(nx) - 2) continue;
        const double x_near = examined_distance(base, static_cast<std::size_t>(j));
        const double x_far = examined_distance(base, static_cast<std::size_t>(j) + 1);
        if (!(x_near <= Ld && Ld <= x_far)) continue;
        const double Cr_near = slug_peak(x_near, C0, U, K, Ls) / Ct;
        const double Cr_far = slug_peak(x_far, C0, U, K, Ls) / Ct;
        if (Cr_near >= 1 && Cr_far <= 1 && Cr_near > Cr_far)
            return EstimateBracket{x_near, x_far, Cr_near, Cr_far};
    }
    return std::nullopt;
}

} // namespace solmet
