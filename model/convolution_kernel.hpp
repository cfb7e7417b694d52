#pragma once
// The inner sums of the downstream routing: for one output time, the
// integrand u(tau) rho(s) of the convolution at a run of its source-time
// nodes, formed and summed in registers (no buffer per node), and a bound of
// what each chunk of nodes can add.
//
// u is the upstream record read at the source time tau = frac[j] ti by linear
// interpolation (its first value before it, nothing after it), and
//   rho(s) = D / sqrt(4 pi K s^3) exp(-(D - U s)^2 / (4 K s))
// the inverse-Gaussian density of the travel time s = ti - tau across a reach
// of length D (m), velocity U (m/s) and dispersion coefficient K (m^2/s).
//
// The kernels are written once (Highway) and compiled for every instruction
// set of simd_targets.hpp; each call runs on the best one the CPU has.

#include "range_maxima.hpp"

#include <cstddef>
#include <vector>

namespace solmet {

// Nodes per chunk: the unit the routing bounds, and evaluates or leaves out.
inline constexpr std::size_t convolution_chunk = 16;
// Nodes per coarse chunk: for a cheaper, looser bound of a whole output time.
inline constexpr std::size_t convolution_coarse_chunk = 64;
// Values past the end of each array the kernels read: the lanes of the widest
// vector of doubles (SVE's 2048 bits).
inline constexpr std::size_t convolution_padding = 32;

// One routing's constants, as the kernels read them.
class ConvolutionReach {
  public:
    // D, U, K finite and > 0; t1 (s) finite and strictly ascending, m >= 2
    // values; f1 finite or NaN; frac the 1000 node fractions 0 .. 1 of an
    // output time. The arrays are copied (with room for a whole vector past
    // their ends).
    ConvolutionReach(double D, double U, double K, const double* t1, const double* f1,
                     std::size_t m, const double* frac);

    // Whether chunk_bounds may be used: the record has no negative or
    // infinite value (every term is then >= 0, NaN counting 0) and its times
    // lie within a quarter spacing of an even grid, so a time's interval is
    // known from the spacing to within one.
    bool bounded() const { return data_.bounded; }

  private:
    friend struct ConvolutionKernels; // the kernels' access, in the source file
    // The constants and arrays the kernels read, each array followed by
    // convolution_padding values so that a whole vector may be loaded from any of
    // its elements.
    struct Data {
        double D, U, K;
        double c4K;    // 4 K, m^2/s
        double c_rho;  // D / sqrt(4 pi K): rho = c_rho s^-3/2 exp(...)
        double s_mode; // elapsed time of rho's maximum, s
        std::size_t m;
        double inv_h; // 1 / mean record spacing, per s
        std::vector<double> t1, f1, frac;
        std::vector<double> slopes; // of each record interval, as interpolate_linear forms it
        bool bounded = false;
        RangeMaxima maxima;                                // of the record (NaN and < 0 count 0)
        std::vector<double> chunk_first[2], chunk_last[2]; // node fractions at the ends of each
                                                           // chunk, and of each coarse chunk
    } data_;
};

// Sum over the nodes j = lo..hi (lo <= hi < 1000) of w_j u(frac[j] ti) rho(ti - frac[j] ti),
// ti > 0 finite, with w_0 = 1/2 (the first node's trapezoid weight) and w_j = 1
// otherwise, terms that are NaN (the singular s = 0, source times past the
// record, NaN in the record) counted 0. Every node reads the record interval
// interpolate_linear reads. The exponent is formed as the written formula
// forms it, to within an ulp; the factor s^-3/2 and exp to within a few ulp.
double convolution_node_sum(const ConvolutionReach& r, double ti, std::size_t lo, std::size_t hi);

// For the chunks q = lo/W .. hi/W of output time ti, nodes [W q, W q + W - 1]
// within lo..hi, W = width (convolution_chunk or convolution_coarse_chunk):
// bound[q - lo/W] >= the largest term u rho of the chunk times its node count,
// so at least what the chunk adds to convolution_node_sum.
// From the record's maximum over the chunk's source times (linear
// interpolation never leaves its samples) and rho at its mode clamped into the
// chunk's elapsed times (rho is unimodal), with a margin of 1e-9 for rounding.
// Only when r.bounded().
void convolution_chunk_bounds(const ConvolutionReach& r, double ti, std::size_t lo, std::size_t hi,
                              double* bound, std::size_t width = convolution_chunk);

} // namespace solmet
