#pragma once
// The downstream routing by the fused kernels: each output time computed on
// its own, from the bounds of its chunks of nodes.

#include "convolution_kernel.hpp"
#include "routing.hpp"
#include "routing_nodes.hpp"
#include "toolkit.hpp"

#include <algorithm>
#include <cstddef>

namespace solmet::routing_detail {

// The routing by the fused kernels, for a record of strictly
// ascending finite times through a reach of finite, positive length, velocity
// and dispersion (fused_routing_applies). Per output time, over the band of
// nodes that can contribute: every chunk of 16 nodes gets a bound of what it
// can add; the chunk of the largest bound is summed first, then every chunk
// whose bound is at least 2^-61 of that sum divided by the number of chunks,
// in runs of neighbours. The chunks left out add less than 2^-61 of the final
// sum together (every term is >= 0 when the record is bounded), which moves
// the value by less than 1e-13 of itself. A record that cannot be bounded is
// summed over the whole band. Each output time is computed on its own, so one
// can be had without the others, the same to the last bit.
class FusedRouting {
  public:
    FusedRouting(double D, double U, double K, const Vector& t1, const Vector& f1)
        : D_(D), U_(U), K_(K), frac_(linear_grid(0, 1, ntau)),
          reach_(D, U, K, t1.data(), f1.data(), t1.size(), frac_.data()),
          src_(source_window(t1, f1)) {}

    // Nodes lo..hi of output time ti (s) that can contribute, false when
    // none can (the value is then exactly 0).
    bool band(double ti, std::size_t& lo, std::size_t& hi) const {
        return active_nodes(ti, D_, U_, K_, src_, lo, hi);
    }

    // Whether the value at ti over nodes lo..hi is formed chunk by chunk from
    // their bounds (a bounded record and a band of more than two chunks).
    bool chunked(std::size_t lo, std::size_t hi) const {
        return reach_.bounded() && hi - lo >= 2 * convolution_chunk;
    }

    // An upper bound of the value at ti over nodes lo..hi (chunked), from the
    // bounds of coarse chunks: the sum of those bounds, with a second margin
    // of 1e-9 over theirs for the rounding of the sums. peak_lo..peak_hi are
    // set to sixteen nodes in the middle of the coarse chunk of the largest
    // bound, where the terms are likely largest.
    double coarse_high(double ti, std::size_t lo, std::size_t hi, std::size_t& peak_lo,
                       std::size_t& peak_hi) const {
        constexpr std::size_t W = convolution_coarse_chunk;
        double bound[(ntau + W - 1) / W];
        convolution_chunk_bounds(reach_, ti, lo, hi, bound, W);
        const std::size_t nq = hi / W - lo / W + 1;
        double total = 0;
        for (std::size_t c = 0; c < nq; ++c)
            total += bound[c];
        const std::size_t mid = (lo / W + top_of(bound, nq)) * W + W / 2;
        peak_lo = std::clamp(mid - 8, lo, hi);
        peak_hi = std::clamp(mid + 7, lo, hi);
        return ti * dfrac() * total * (1 + 1e-9);
    }

    // ti dfrac times the sum over nodes a..b. When it is a normal positive
    // number the value at ti is not 0: a node it sums is positive, so either
    // the value sums it too or its largest chunk alone sums more.
    double partial(double ti, std::size_t a, std::size_t b) const {
        return ti * dfrac() * convolution_node_sum(reach_, ti, a, b);
    }

    // The routed concentration at output time ti (s).
    double at(double ti) const {
        std::size_t lo, hi;
        if (!band(ti, lo, hi)) return 0.0;
        if (!chunked(lo, hi)) return ti * dfrac() * convolution_node_sum(reach_, ti, lo, hi);
        double bound[max_chunks];
        convolution_chunk_bounds(reach_, ti, lo, hi, bound);
        return at(ti, lo, hi, bound);
    }

    // The same, from the chunk bounds of ti over nodes lo..hi (chunked).
    double at(double ti, std::size_t lo, std::size_t hi, const double* bound) const {
        const std::size_t nq = chunks(lo, hi);
        const std::size_t top = top_of(bound, nq);
        double sum = run_sum(ti, lo, hi, top, top);
        const double cut = 0x1p-61 / static_cast<double>(nq) / (1 + 1e-12) * sum;
        for (std::size_t c = 0; c < nq;) {
            if (c == top || bound[c] < cut) {
                ++c;
                continue;
            }
            std::size_t e = c;
            while (e + 1 < nq && e + 1 != top && bound[e + 1] >= cut)
                ++e;
            sum += run_sum(ti, lo, hi, c, e);
            c = e + 1;
        }
        return ti * dfrac() * sum;
    }

    static constexpr std::size_t max_chunks = (ntau + convolution_chunk - 1) / convolution_chunk;

  private:
    double dfrac() const { return frac_[1] - frac_[0]; }
    static std::size_t chunks(std::size_t lo, std::size_t hi) {
        return hi / convolution_chunk - lo / convolution_chunk + 1;
    }
    static std::size_t top_of(const double* bound, std::size_t nq) {
        return static_cast<std::size_t>(std::max_element(bound, bound + nq) - bound);
    }
    // Chunks c..e of the band lo..hi as one run of nodes: long runs keep the
    // kernel's loop busy.
    double run_sum(double ti, std::size_t lo, std::size_t hi, std::size_t c, std::size_t e) const {
        constexpr std::size_t W = convolution_chunk;
        const std::size_t q0 = lo / W;
        return convolution_node_sum(reach_, ti, std::max((q0 + c) * W, lo),
                                    std::min((q0 + e) * W + W - 1, hi));
    }

    double D_, U_, K_;
    Vector frac_;
    ConvolutionReach reach_;
    SourceWindow src_;
};

// Whether the fused routing applies: the record has two or more finite,
// strictly ascending times, and the reach a finite, positive length D (m),
// velocity U (m/s) and dispersion K (m^2/s).
bool fused_routing_applies(double D, double U, double K, const Vector& t1);

// The routed record on the window ending at tmax (s), every output time by
// the fused routing.
ConcentrationRecord route_window(const FusedRouting& routing, const Vector& t1, double tmax);

} // namespace solmet::routing_detail
