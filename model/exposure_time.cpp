#include "exposure_time.hpp"

#include "slug_arguments.hpp"
#include "toolkit.hpp"
#include "vector_math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace solmet {

namespace {

constexpr std::size_t ntau = 30000; // samples of the normalised time grid

// The time grid log_grid(-4, 2, 30000): a constant of the model, built once.
const Vector& tau_grid() {
    static const Vector tau = log_grid(-4, 2, ntau);
    return tau;
}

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

// The samples before k0 and from k1 on, where both erf values have saturated
// to the same +-1 and the curve is exactly -Cp. With a = (1 - tau)/s and
// b = (1 - tau - lambda)/s, s = sqrt(4 tau/P): a falls strictly with tau, and
// so does b wherever it is positive. Before the slug's front arrives b >= 6, and
// after its tail has passed a <= -6. Found by bisection; a curve that is not a
// number keeps every sample.
void saturated_ends(const Vector& tau, double P, double lambda, std::size_t& k0, std::size_t& k1) {
    const std::size_t n = tau.size();
    k0 = 0;
    k1 = n;
    if (P > 0 && std::isfinite(P) && std::isfinite(lambda)) {
        auto s = [&](std::size_t k) { return std::sqrt(4 * tau[k] / P); };
        auto a = [&](std::size_t k) { return (1 - tau[k]) / s(k); };
        auto b = [&](std::size_t k) { return (1 - tau[k] - lambda) / s(k); };
        k0 = first_true(0, n, [&](std::size_t k) { return !(b(k) >= 6); });
        k1 = first_true(k0, n, [&](std::size_t k) { return a(k) <= -6; });
    }
}

// The excess curve of one point at every grid sample: the saturated ends
// filled, the samples between evaluated (arguments in one vectorised pass,
// then one vector erf pass).
void excess_curve(const Vector& tau, double Cp, double P, double lambda, double* work, double* F) {
    const std::size_t n = tau.size();
    std::size_t k0, k1;
    saturated_ends(tau, P, lambda, k0, k1);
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

// The exposure of one point from a curve known only where it decides the
// result. Between the saturated ends, the grid is cut into blocks; a block is
// evaluated exactly only where the curve's sign can change in it. Elsewhere
// its two ends are evaluated and the erf arguments, monotone in tau over the
// block, bound its values:
//  - a = (1 - tau)/s falls strictly with tau for every tau > 0;
//  - b = (1 - tau - lambda)/s falls for tau > lambda - 1 and rises before,
//    so a block that does not hold tau = lambda - 1 has b monotone too;
//  - erf rises, so erf(a) and erf(b) over the block lie between their values
//    at the ends, widened by a margin for the rounding of the arguments (a few
//    ulp of the terms (1 + tau + lambda)/s, largest at a block end) and of the
//    vector erf (2 ulp);
//  - the curve 0.5 (erf(a) - erf(b)) - Cp is formed with the widened end values
//    in the same operations, and rounding is monotone, so every sample of the
//    block lies within the bounds as computed.
// A block whose bounds keep it below 0 (or above) holds no crossing, no exact
// zero and no sign change; the crossings, midpoints and exposure are then those
// of the whole curve, bit for bit: the samples they read (next to each crossing
// and each midpoint) are evaluated by the same arithmetic as the whole curve.
class BoundedCurve {
  public:
    // Buffers indexed by sample, written only where evaluated (left
    // uninitialised: most of them are never touched). They are the calling
    // thread's, kept from one run to the next: three fresh grids (0.7 MB) on
    // every run cost more in the kernel's page faults than the few samples of
    // them a run evaluates. Not zero-filled either, which would touch all
    // 176 pages in a process's first run (some 12 us each on a virtual machine):
    // only the pages of the samples evaluated are ever faulted in.
    explicit BoundedCurve(const Vector& tau) : tau_(tau) {
        thread_local std::unique_ptr<Sample[]> buffers;
        thread_local std::size_t capacity = 0;
        if (capacity < tau.size()) {
            buffers.reset(new Sample[tau.size()]); // default-initialised: untouched
            capacity = tau.size();
        }
        s_ = buffers.get();
    }

    double exposure(double Cp, double P, double lambda) {
        Cp_ = Cp;
        P_ = P;
        lambda_ = lambda;
        blocks_.clear();
        const std::size_t n = tau_.size();
        std::size_t k0, k1;
        saturated_ends(tau_, P, lambda, k0, k1);
        // The stretch to bound, with one saturated sample on each side so that
        // neighbouring blocks share their end samples.
        const std::size_t lo = k0 > 0 ? k0 - 1 : 0;
        const std::size_t hi = k1 < n ? k1 : n - 1;
        if (lo > 0) blocks_.push_back({0, lo, Kind::saturated});
        const std::size_t ends[2] = {lo, hi};
        evaluate(ends, 2);
        refine(lo, hi);
        if (hi < n - 1) blocks_.push_back({hi, n - 1, Kind::saturated});
        return exposure_of_blocks();
    }

  private:
    // The curve and its two erf terms at one sample, side by side: a scattered
    // sample evaluated faults in one page, not one page of each of three grids.
    struct Sample {
        double F, Ea, Eb;
    };
    enum class Kind : std::uint8_t { exact, below, above, saturated };
    struct Block {
        std::size_t lo, hi; // samples lo..hi; neighbouring blocks share an end
        Kind kind;
    };
    static constexpr std::size_t leaf = 8;  // blocks this small are evaluated whole
    static constexpr std::size_t split = 2; // children of a block that is refined

    // F, erf(a) and erf(b) at the m samples idx, by the arithmetic of excess_curve.
    void evaluate(const std::size_t* idx, std::size_t m) {
        for (std::size_t q = 0; q < m; ++q)
            gather_[q] = tau_[idx[q]];
        double* ea = args_.data();
        double* eb = ea + m;
        excess_arguments(gather_.data(), m, P_, lambda_, ea, eb);
        erf_batch(ea, ea, 2 * m);
        for (std::size_t q = 0; q < m; ++q) {
            s_[idx[q]].Ea = ea[q];
            s_[idx[q]].Eb = eb[q];
            s_[idx[q]].F = 0.5 * (ea[q] - eb[q]) - Cp_;
        }
    }

    // Every sample lo..hi, in one contiguous pass.
    void evaluate_range(std::size_t lo, std::size_t hi) {
        if (hi < lo) return;
        const std::size_t m = hi - lo + 1;
        double* ea = args_.data();
        double* eb = ea + m;
        excess_arguments(tau_.data() + lo, m, P_, lambda_, ea, eb);
        erf_batch(ea, ea, 2 * m);
        for (std::size_t q = 0; q < m; ++q)
            s_[lo + q].F = 0.5 * (ea[q] - eb[q]) - Cp_;
    }

    // Rounding margin of erf over samples lo..hi (see the class comment).
    double margin(std::size_t lo, std::size_t hi) const {
        auto terms = [&](std::size_t k) {
            const double t = tau_[k];
            return (1 + t + lambda_) / std::sqrt(4 * t / P_);
        };
        return 2e-15 + 4e-15 * std::max(terms(lo), terms(hi));
    }

    bool monotone(std::size_t lo, std::size_t hi) const {
        const double turn = lambda_ - 1; // where b stops rising
        return !(turn > 0) || tau_[hi] < turn * (1 - 1e-9) || tau_[lo] > turn * (1 + 1e-9);
    }

    // Blocks of samples lo..hi (ends evaluated), appended in grid order.
    void refine(std::size_t lo, std::size_t hi) {
        if (hi - lo <= leaf) {
            evaluate_range(lo + 1, hi - 1);
            blocks_.push_back({lo, hi, Kind::exact});
            return;
        }
        if (monotone(lo, hi)) {
            const double m = margin(lo, hi);
            const double Ea_hi = std::max(s_[lo].Ea, s_[hi].Ea) + m;
            const double Ea_lo = std::min(s_[lo].Ea, s_[hi].Ea) - m;
            const double Eb_hi = std::max(s_[lo].Eb, s_[hi].Eb) + m;
            const double Eb_lo = std::min(s_[lo].Eb, s_[hi].Eb) - m;
            if (0.5 * (Ea_hi - Eb_lo) - Cp_ < 0) {
                blocks_.push_back({lo, hi, Kind::below});
                return;
            }
            if (0.5 * (Ea_lo - Eb_hi) - Cp_ > 0) {
                blocks_.push_back({lo, hi, Kind::above});
                return;
            }
        }
        std::size_t cut[split + 1];
        cut[0] = lo;
        cut[split] = hi;
        for (std::size_t c = 1; c < split; ++c)
            cut[c] = lo + (hi - lo) * c / split;
        evaluate(cut + 1, split - 1);
        for (std::size_t c = 0; c < split; ++c)
            refine(cut[c], cut[c + 1]);
    }

    // Index of the block holding sample k (the first, where two share it).
    std::size_t block_of(std::size_t k) const {
        const auto it = std::lower_bound(blocks_.begin(), blocks_.end(), k,
                                         [](const Block& b, std::size_t v) { return b.hi < v; });
        return static_cast<std::size_t>(it - blocks_.begin());
    }

    // The curve's value at sample k, evaluated now if no block holds it yet.
    double value(std::size_t k) {
        const Block& b = blocks_[block_of(k)];
        if (b.kind == Kind::saturated) return -Cp_; // as the whole curve fills it
        if ((b.kind == Kind::below || b.kind == Kind::above) && k != b.lo && k != b.hi)
            evaluate(&k, 1);
        return s_[k].F;
    }

    // zero_cross_x_values and the midpoint rule of exposure_of_curve, over the blocks.
    double exposure_of_blocks() {
        const std::size_t n = tau_.size();
        const double* x = tau_.data();
        auto sign = [](double v) -> int {
            if (v < 0) return -1;
            if (v > 0) return 1;
            if (v == 0) return 0;
            return 7;
        };
        Vector out;
        for (std::size_t q = 0; q < blocks_.size(); ++q) {
            const Block& b = blocks_[q];
            if (b.kind != Kind::exact) continue;
            // Only exact blocks can hold zeros or sign changes; the others are
            // bounded away from 0 (saturated ones sit at -Cp < 0, with Cp > 0).
            for (std::size_t k = q == 0 ? b.lo : b.lo + 1; k <= b.hi; ++k)
                if (sign(s_[k].F) == 0) out.push_back(x[k]);
            for (std::size_t k = b.lo; k < b.hi; ++k) {
                const int s0 = sign(s_[k].F);
                const int s1 = sign(s_[k + 1].F);
                if (!((s0 == -1 && s1 == 1) || (s0 == 1 && s1 == -1))) continue;
                const bool rising = s0 == -1;
                const double x1 = rising ? x[k] : x[k + 1];
                const double y1 = rising ? s_[k].F : s_[k + 1].F;
                const double x2 = rising ? x[k + 1] : x[k];
                const double y2 = rising ? s_[k + 1].F : s_[k].F;
                out.push_back((x2 - x1) / (y2 - y1) * (0 - y1) + x1);
            }
        }
        std::sort(out.begin(), out.end());

        Vector taub;
        taub.reserve(out.size() + 2);
        taub.push_back(0.0);
        taub.insert(taub.end(), out.begin(), out.end());
        taub.push_back(x[n - 1]);
        double taue = 0.0;
        for (std::size_t k = 0; k + 1 < taub.size(); ++k) {
            const double mid = (taub[k] + taub[k + 1]) / 2;
            if (curve_at(mid) >= 0) taue += taub[k + 1] - taub[k];
        }
        return taue;
    }

    // interpolate_linear(t, tau, F) with the default end values.
    double curve_at(double t) {
        const std::size_t n = tau_.size();
        if (std::isnan(t)) return t;
        if (t < tau_[0]) return value(0);
        if (t >= tau_[n - 1]) return value(n - 1);
        const std::size_t found =
            static_cast<std::size_t>(std::upper_bound(tau_.begin(), tau_.end(), t) - tau_.begin());
        const std::size_t j = std::clamp<std::size_t>(found, 1, n - 1) - 1;
        const double yj = value(j), yj1 = value(j + 1);
        const double slope = (yj1 - yj) / (tau_[j + 1] - tau_[j]);
        return slope * (t - tau_[j]) + yj;
    }

    const Vector& tau_;
    Sample* s_;
    std::array<double, split> gather_;            // times of scattered samples
    std::array<double, 2 * (leaf + split)> args_; // erf arguments of one batch
    std::vector<Block> blocks_;
    double Cp_ = 0, P_ = 0, lambda_ = 0;
};

// Whether the bounds above hold for these parameters: a positive threshold (the
// saturated stretches then lie below 0), a finite positive Peclet number and a
// finite slug ratio >= 0. Anything else is evaluated at every sample.
bool boundable(double Cp, double P, double lambda) {
    return Cp > 0 && std::isfinite(Cp) && P > 0 && std::isfinite(P) && lambda >= 0 &&
           std::isfinite(lambda);
}

} // namespace

Vector exposure_time(double Cp, const Vector& Ps, const Vector& lambdas) {
    const Vector& tau = tau_grid();
    const std::size_t n = Ps.size();
    Vector taue(n);

    // One set of buffers for every point; nothing is allocated per sample.
    // On the calling thread: a run's points cost microseconds each, and
    // threads go across scenarios and samples instead (see the march).
    {
        BoundedCurve curve(tau);
        Vector work, F;
        for (std::size_t i = 0; i < n; ++i) {
            if (boundable(Cp, Ps[i], lambdas[i])) {
                taue[i] = curve.exposure(Cp, Ps[i], lambdas[i]);
            } else {
                work.resize(2 * ntau);
                F.resize(ntau);
                excess_curve(tau, Cp, Ps[i], lambdas[i], work.data(), F.data());
                taue[i] = exposure_of_curve(tau, F);
            }
        }
    }
    return taue;
}

Vector exposure_time_every_sample(double Cp, const Vector& Ps, const Vector& lambdas) {
    const Vector& tau = tau_grid();
    Vector taue(Ps.size()), work(2 * ntau), F(ntau);
    for (std::size_t i = 0; i < Ps.size(); ++i) {
        excess_curve(tau, Cp, Ps[i], lambdas[i], work.data(), F.data());
        taue[i] = exposure_of_curve(tau, F);
    }
    return taue;
}

} // namespace solmet
