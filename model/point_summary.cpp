#include "point_summary.hpp"

#include "fused_routing.hpp"
#include "routing.hpp"
#include "toolkit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace solmet {

using namespace routing_detail;

namespace {

// The routed record on the window ending at tmax (s), its output times
// computed only when asked, each exactly as route_window computes it. With
// the brackets of every time, its largest value and the exposure measured on
// it come out bit for bit as on the whole record, from the few times that
// decide them: the record's peak and the times a crossing search reads.
class LazyWindow {
  public:
    LazyWindow(const FusedRouting& routing, const Vector& t1, double tmax)
        : routing_(routing), t_(linear_grid(min_element(t1), tmax, nt)), C_(nt, 0.0),
          known_(nt, false), peak_lo_(nt, 0), peak_hi_(nt, 0), high_(nt, 0.0) {}

    double value(std::size_t i) {
        if (!known_[i]) {
            C_[i] = routing_.at(t_[i]);
            known_[i] = true;
        }
        return C_[i];
    }

    // max_whole of the record: every time bracketed, then the times whose
    // upper bound reaches the largest value found so far computed, highest
    // bound first. A time left out lies below a value found. Gives NaN when
    // a value computed is NaN (the caller then routes the whole window).
    double largest() {
        bracket_all();
        std::vector<std::size_t> open;
        double M = -INFINITY;
        for (std::size_t i = 0; i < nt; ++i) {
            if (known_[i]) {
                if (std::isnan(C_[i])) return NAN;
                M = std::max(M, C_[i]);
            } else {
                open.push_back(i);
            }
        }
        std::sort(open.begin(), open.end(),
                  [&](std::size_t a, std::size_t b) { return high_[a] > high_[b]; });
        for (std::size_t i : open) {
            if (high_[i] < M) break;
            const double v = value(i);
            if (std::isnan(v)) return NAN;
            M = std::max(M, v);
        }
        return M;
    }

    // compute_exposure(t, C, Ct) of the whole record, whose largest value M
    // largest() gave (it leaves every time that can hold it computed).
    double exposure(double Ct, double M) {
        // The samples compute_exposure keeps: those not exactly 0. A time
        // whose upper bound is 0 is 0; one where sixteen nodes about its
        // largest terms sum to a normal positive number is not; the rest are
        // computed.
        std::vector<std::size_t> kept;
        for (std::size_t i = 0; i < nt; ++i) {
            bool nonzero;
            if (known_[i])
                nonzero = C_[i] != 0;
            else if (high_[i] == 0)
                nonzero = false;
            else
                nonzero = routing_.partial(t_[i], peak_lo_[i], peak_hi_[i]) >=
                              std::numeric_limits<double>::min() ||
                          value(i) != 0;
            if (nonzero) kept.push_back(i);
        }
        if (kept.empty()) return 0.0; // the cloud never arrived
        // The first kept sample holding the largest value (no value is NaN).
        std::size_t p = 0;
        while (!(known_[kept[p]] && C_[kept[p]] == M))
            ++p;
        auto rise_C = [&](std::size_t k) { return value(kept[k]); };
        auto rise_t = [&](std::size_t k) { return t_[kept[k]]; };
        const double tr = interpolate(Ct, p + 1, rise_C, rise_t);
        if (p + 1 == kept.size()) return t_[kept[p]] - tr;
        // The falling side, last sample first.
        const std::size_t n_fall = kept.size() - (p + 1);
        auto fall_C = [&](std::size_t k) { return value(kept[kept.size() - 1 - k]); };
        auto fall_t = [&](std::size_t k) { return t_[kept[kept.size() - 1 - k]]; };
        const double tf = interpolate(Ct, n_fall, fall_C, fall_t);
        return tf - tr;
    }

  private:
    // Every time not yet computed gets its band and, where its value is
    // formed chunk by chunk, an upper bound from coarse chunks; the others are
    // computed (exactly 0, or a short band).
    void bracket_all() {
        if (bracketed_) return;
        for (std::size_t i = 0; i < nt; ++i) {
            if (known_[i]) continue;
            std::size_t lo, hi;
            if (!routing_.band(t_[i], lo, hi)) {
                C_[i] = 0.0;
                known_[i] = true;
            } else if (!routing_.chunked(lo, hi)) {
                C_[i] = routing_.at(t_[i]);
                known_[i] = true;
            } else {
                high_[i] = routing_.coarse_high(t_[i], lo, hi, peak_lo_[i], peak_hi_[i]);
            }
        }
        bracketed_ = true;
    }

    // interpolate_linear(x, xs, ys) on the m samples xs(k), ys(k), step for
    // step: the same tests, the same bisection as std::upper_bound, the same
    // arithmetic, reading only the samples it visits.
    template <class Xs, class Ys> static double interpolate(double x, std::size_t m, Xs xs, Ys ys) {
        if (m == 1) return ys(0);
        if (std::isnan(x)) return x;
        if (x < xs(0)) return ys(0);
        if (x > xs(m - 1)) return ys(m - 1);
        if (x == xs(m - 1)) return ys(m - 1);
        std::size_t first = 0, len = m;
        while (len > 0) {
            const std::size_t half = len >> 1, middle = first + half;
            if (x < xs(middle)) {
                len = half;
            } else {
                first = middle + 1;
                len = len - half - 1;
            }
        }
        const std::size_t j = std::clamp<std::size_t>(first, 1, m - 1) - 1;
        const double slope = (ys(j + 1) - ys(j)) / (xs(j + 1) - xs(j));
        return slope * (x - xs(j)) + ys(j);
    }

    const FusedRouting& routing_;
    Vector t_, C_;
    std::vector<bool> known_;
    std::vector<std::size_t> peak_lo_, peak_hi_; // nodes about each time's largest terms
    Vector high_;                                // upper bound of each time not computed
    bool bracketed_ = false;
};

} // namespace

PointSummary summarize_point(double xd, double x0, double Ui, double Ki, const Vector& tu,
                             const Vector& Cu_in, double tmax, double Ct, bool with_exposure) {
    const double tmax0 = tmax;
    auto whole = [&] {
        const RoutedPoint p = route_point(xd, x0, Ui, Ki, tu, Cu_in, tmax0, Ct);
        PointSummary s;
        s.Cp = max_whole(p.rec.C);
        s.Te = with_exposure ? compute_exposure(p.rec.t, p.rec.C, Ct) : NAN;
        s.reroutes = p.reroutes;
        return s;
    };
    if (!fused_routing_applies(xd - x0, Ui, Ki, tu)) return whole();
    // route_point's window rule, on windows computed only where it decides.
    const FusedRouting routing(xd - x0, Ui, Ki, tu, Cu_in);
    PointSummary s;
    for (;;) {
        LazyWindow w(routing, tu, tmax);
        const double last = w.value(nt - 1);
        if (last >= Ct && s.reroutes < max_window_doublings) {
            tmax *= 2;
            ++s.reroutes;
            continue;
        }
        const double M = w.largest();
        if (std::isnan(M) || std::isnan(last)) return whole();
        if ((last >= M || last >= Ct) && s.reroutes < max_window_doublings) {
            tmax *= 2;
            ++s.reroutes;
            continue;
        }
        s.Cp = M;
        s.Te = with_exposure ? w.exposure(Ct, M) : NAN;
        return s;
    }
}

} // namespace solmet
