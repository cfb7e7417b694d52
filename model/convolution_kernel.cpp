// The routing's inner sums and chunk bounds, written once with Highway and
// compiled for every instruction set of simd_targets.hpp: this file is
// compiled once per target (hwy/foreach_target.h), and each call runs on the
// best target the CPU has.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "convolution_kernel.cpp"
#include "hwy/foreach_target.h" // IWYU pragma: keep

#include "hwy/highway.h"
#include "simd_math-inl.h"

#include "convolution_kernel.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#ifndef SOLMET_CONVOLUTION_KERNEL_SHARED
#define SOLMET_CONVOLUTION_KERNEL_SHARED
namespace solmet {

// The kernels' access to a routing's constants.
struct ConvolutionKernels {
    static const ConvolutionReach::Data& of(const ConvolutionReach& r) { return r.data_; }
};

namespace {

// The record at tau by the rule of interpolate_linear: the largest k with
// t1[k] <= tau, clamped to the last interval. For the rare node whose guessed
// interval did not hold it (a source time on a record time, up to rounding,
// or an uneven record).
double record_at(const double* t1, const double* f1, const double* slopes, std::size_t m,
                 double tau) {
    const std::size_t found = static_cast<std::size_t>(std::upper_bound(t1, t1 + m, tau) - t1);
    const std::size_t k = std::clamp<std::size_t>(found, 1, m - 1) - 1;
    return slopes[k] * (tau - t1[k]) + f1[k];
}

} // namespace
} // namespace solmet
#endif // SOLMET_CONVOLUTION_KERNEL_SHARED

HWY_BEFORE_NAMESPACE();
namespace solmet::HWY_NAMESPACE {

// The widest vector of this target holds no more lanes than the arrays'
// padding.
static_assert(HWY_MAX_BYTES / sizeof(double) <= convolution_padding);

// AVX-512 has reciprocal and reciprocal square root estimates of doubles to
// 14 bits (Highway 1.0 offers them only for floats), which Newton steps
// refine faster than a division and a square root complete: they are used
// there, and give the same sums as the AVX-512 kernels always have. Elsewhere
// the division and the square root themselves.
#undef SOLMET_DOUBLE_ESTIMATES
#if HWY_TARGET == HWY_AVX3
#define SOLMET_DOUBLE_ESTIMATES 1
#else
#define SOLMET_DOUBLE_ESTIMATES 0
#endif

// The exponent -(D - U s)^2 / (4 K s) of rho, within an ulp of the division:
// that matters because the exponent reaches -700 in the far tails, and exp
// multiplies its error by that much. With estimates: two Newton steps of the
// reciprocal and one correction of the quotient by its residual (fused).
template <class D>
HWY_INLINE hn::Vec<D> RhoExponent(D d, hn::Vec<D> s, hn::Vec<D> vD, hn::Vec<D> vU, hn::Vec<D> c4K) {
    const auto dd = hn::Sub(vD, hn::Mul(vU, s));
    const auto num = hn::Mul(dd, dd);
    const auto den = hn::Mul(c4K, s);
#if SOLMET_DOUBLE_ESTIMATES
    const auto two = hn::Set(d, 2.0);
    auto rcp = hn::Vec<D>{_mm512_rcp14_pd(den.raw)};
    rcp = hn::Mul(rcp, hn::NegMulAdd(den, rcp, two));
    rcp = hn::Mul(rcp, hn::NegMulAdd(den, rcp, two));
    auto q = hn::Mul(num, rcp);
    q = hn::MulAdd(hn::NegMulAdd(q, den, num), rcp, q);
#else
    const auto q = hn::Div(num, den);
#endif
    return hn::Sub(hn::Zero(d), q);
}

// c_rho s^-3/2, within about 2 ulp. With estimates: y = s^-1/2 from two
// Newton steps y <- y (3 - s y^2)/2, then c_rho y^3.
template <class D> HWY_INLINE hn::Vec<D> RhoFactor(D d, hn::Vec<D> s, hn::Vec<D> c_rho) {
#if SOLMET_DOUBLE_ESTIMATES
    const auto half = hn::Set(d, 0.5), three = hn::Set(d, 3.0);
    auto y = hn::Vec<D>{_mm512_rsqrt14_pd(s.raw)};
    y = hn::Mul(hn::Mul(half, y), hn::NegMulAdd(hn::Mul(s, y), y, three));
    y = hn::Mul(hn::Mul(half, y), hn::NegMulAdd(hn::Mul(s, y), y, three));
    return hn::Mul(c_rho, hn::Mul(hn::Mul(y, y), y));
#else
    (void)d;
    return hn::Div(c_rho, hn::Mul(s, hn::Sqrt(s)));
#endif
}

// exp of rho's exponent (never above 0): exactly 0 below -746. Those lanes
// are evaluated at 0 instead, so that no product underflows or goes
// subnormal on the way (slow on some CPUs).
template <class D> HWY_INLINE hn::Vec<D> RhoExp(D d, hn::Vec<D> x) {
    const auto under = hn::Lt(x, hn::Set(d, -746.0));
    return hn::IfThenZeroElse(under, ExpCore(d, hn::IfThenZeroElse(under, x)));
}

// One vector of nodes per step, every quantity in a register:
//  - rho = c_rho s^-3/2 exp(exponent), the two factors kept apart: as in the
//    written formula, exp's factor comes last, so a term that falls into the
//    subnormal range is rounded there once;
//  - the record interval of each source time guessed from the mean spacing,
//    and the guess checked against the two record times: a lane that fails
//    is read by the search of interpolate_linear instead. The source times
//    ascend, so their intervals usually lie within a vector's width of the
//    first one's: their values then come from one load of that window and a
//    permute each, else from gathers;
//  - NaN terms dropped by a mask, the sum kept in the lanes (the order of
//    accumulation moves only the last bits).
// Edges: some source time may lie before the record, past it or on its last
// time; a run wholly inside the record is spared those tests.
template <bool Edges>
double NodeRun(const ConvolutionReach& reach, double ti, std::size_t lo, std::size_t hi) {
    const auto& r = ConvolutionKernels::of(reach);
    const hn::ScalableTag<double> d;
    const hn::RebindToSigned<decltype(d)> di;
    using V = hn::Vec<decltype(d)>;
    const std::size_t N = hn::Lanes(d);
    const double* t1 = r.t1.data();
    const double* f1 = r.f1.data();
    const double* slopes = r.slopes.data();
    const double* frac = r.frac.data();
    const std::size_t m = r.m;
    const V vti = hn::Set(d, ti);
    const V vD = hn::Set(d, r.D), vU = hn::Set(d, r.U);
    const V c4K = hn::Set(d, r.c4K), c_rho = hn::Set(d, r.c_rho);
    const V half = hn::Set(d, 0.5);
    const V first = hn::Set(d, t1[0]), last = hn::Set(d, t1[m - 1]);
    const V f_first = hn::Set(d, f1[0]), f_last = hn::Set(d, f1[m - 1]);
    const V vinv_h = hn::Set(d, r.inv_h);
    const V kmax = hn::Set(d, static_cast<double>(m - 2));
    const V zero = hn::Zero(d);
    const auto window = hn::Set(di, static_cast<std::int64_t>(N));
    V acc = zero;
    // One vector of nodes at j. Whole vectors (Full) skip the masking of the
    // lanes past hi: on two-lane targets those few operations are a tenth of
    // the step. The lanes that are counted, and their sums, are the same.
    const auto step = [&]<bool Full>(std::size_t j) HWY_ATTR {
        const auto live = Full ? hn::FirstN(d, N) : hn::FirstN(d, std::min(N, hi - j + 1));
        const auto live_i = hn::RebindMask(di, live);
        V tau = hn::LoadU(d, frac + j);
        if constexpr (!Full) tau = hn::IfThenElseZero(live, tau);
        tau = hn::Mul(tau, vti);
        const V s = hn::Sub(vti, tau); // elapsed time since the source time

        const V pre = RhoFactor(d, s, c_rho);
        const V e = RhoExp(d, RhoExponent(d, s, vD, vU, c4K));

        // u(tau): interval guessed (clamped into the record), read, checked.
        V kf = hn::Floor(hn::Mul(hn::Sub(tau, first), vinv_h));
        kf = hn::Min(hn::Max(kf, zero), kmax);
        const auto k = SmallToInt(d, kf); // kf in [0, m - 2]
        const std::int64_t k0 = hn::GetLane(k);
        const auto idx = hn::Sub(k, hn::Set(di, k0)); // >= 0 in live lanes: tau ascends
        V t_k, t_k1, f_k, sl_k;
        const bool in_window = Full ? hn::AllTrue(di, hn::Lt(idx, window))
                                    : hn::AllTrue(di, hn::Or(hn::Not(live_i), hn::Lt(idx, window)));
        if (in_window) {
            const auto at = hn::IndicesFromVec(d, Full ? idx : hn::IfThenElseZero(live_i, idx));
            t_k = hn::TableLookupLanes(hn::LoadU(d, t1 + k0), at);
            t_k1 = hn::TableLookupLanes(hn::LoadU(d, t1 + k0 + 1), at);
            f_k = hn::TableLookupLanes(hn::LoadU(d, f1 + k0), at);
            sl_k = hn::TableLookupLanes(hn::LoadU(d, slopes + k0), at);
        } else {
            t_k = hn::GatherIndex(d, t1, k);
            t_k1 = hn::GatherIndex(d, t1 + 1, k);
            f_k = hn::GatherIndex(d, f1, k);
            sl_k = hn::GatherIndex(d, slopes, k);
        }
        V u = hn::Add(hn::Mul(sl_k, hn::Sub(tau, t_k)), f_k);
        auto before = hn::FirstN(d, 0), after = before, at_end = before;
        if constexpr (Edges) {
            before = hn::Lt(tau, first);
            after = hn::Gt(tau, last);
            at_end = hn::Eq(tau, last);
            u = hn::IfThenElse(before, f_first, u);
            u = hn::IfThenElse(at_end, f_last, u);
        }
        const auto inside = hn::And(hn::Le(t_k, tau), hn::Lt(tau, t_k1));
        auto stray = hn::Not(hn::Or(hn::Or(inside, before), hn::Or(after, at_end)));
        if constexpr (!Full) stray = hn::And(stray, live);
        if (!hn::AllFalse(d, stray)) {
            constexpr std::size_t max_lanes = HWY_MAX_BYTES / sizeof(double);
            HWY_ALIGN double tau_l[max_lanes], u_l[max_lanes];
            std::uint8_t bits[(max_lanes + 7) / 8] = {};
            hn::Store(tau, d, tau_l);
            hn::Store(u, d, u_l);
            hn::StoreMaskBits(d, stray, bits);
            for (std::size_t l = 0; l < N; ++l)
                if (bits[l / 8] & (1u << (l % 8))) u_l[l] = record_at(t1, f1, slopes, m, tau_l[l]);
            u = hn::Load(d, u_l);
        }

        V v = hn::Mul(hn::Mul(u, pre), e);
        if (j == 0) v = hn::IfThenElse(hn::FirstN(d, 1), hn::Mul(v, half), v); // trapezoid weight
        auto counted = hn::AndNot(after, hn::Eq(v, v));
        if constexpr (!Full) counted = hn::And(counted, live);
        acc = hn::IfThenElse(counted, hn::Add(acc, v), acc);
    };
    std::size_t j = lo;
    for (; j + N <= hi + 1; j += N)
        step.template operator()<true>(j);
    if (j <= hi) step.template operator()<false>(j);
    return hn::GetLane(hn::SumOfLanes(d, acc));
}

double NodeSum(const ConvolutionReach& reach, double ti, std::size_t lo, std::size_t hi) {
    const auto& r = ConvolutionKernels::of(reach);
    // Every source time within the record, short of its last time?
    const bool within = r.frac[lo] * ti >= r.t1[0] && r.frac[hi] * ti < r.t1[r.m - 1];
    return within ? NodeRun<false>(reach, ti, lo, hi) : NodeRun<true>(reach, ti, lo, hi);
}

// One vector of chunks per step. The record maximum over a chunk's source
// times tau_a..tau_b comes from the sparse table over the record indices
// [floor((tau_a - t1[0])/h) - 1, floor((tau_b - t1[0])/h) + 2], which holds
// the samples of every interval those times can fall in when the record times
// lie within a quarter spacing of the even grid (two table reads per chunk,
// by scalar loads: a gather costs more than its loads). A chunk wholly past
// the record reads NaN: it adds nothing.
void ChunkBounds(const ConvolutionReach& reach, double ti, std::size_t lo, std::size_t hi,
                 std::size_t W, double* bound) {
    const auto& r = ConvolutionKernels::of(reach);
    const hn::ScalableTag<double> d;
    using V = hn::Vec<decltype(d)>;
    const std::size_t N = hn::Lanes(d);
    const std::size_t w = W == convolution_chunk ? 0 : 1;
    const std::size_t q0 = lo / W, nq = hi / W - q0 + 1;
    const double* t1 = r.t1.data();
    const std::size_t m = r.m;
    const V vti = hn::Set(d, ti);
    const V vD = hn::Set(d, r.D), vU = hn::Set(d, r.U);
    const V c4K = hn::Set(d, r.c4K), c_rho = hn::Set(d, r.c_rho);
    const V s_mode = hn::Set(d, r.s_mode);
    const V first = hn::Set(d, t1[0]), last = hn::Set(d, t1[m - 1]);
    const V vinv_h = hn::Set(d, r.inv_h);
    const V kmax = hn::Set(d, static_cast<double>(m - 1));
    const V zero = hn::Zero(d), one = hn::Set(d, 1.0), two = hn::Set(d, 2.0);
    const V vW = hn::Set(d, static_cast<double>(W));
    const V vlo = hn::Set(d, static_cast<double>(lo));
    const V vhi = hn::Set(d, static_cast<double>(hi));
    const V margin = hn::Set(d, 1 + 1e-9);
    const V frac_lo = hn::Set(d, r.frac[lo]), frac_hi = hn::Set(d, r.frac[hi]);
    constexpr std::size_t max_lanes = HWY_MAX_BYTES / sizeof(double);
    HWY_ALIGN double rec_l[max_lanes], out[max_lanes];
    HWY_ALIGN std::int64_t j1_l[max_lanes], j2_l[max_lanes];
    const hn::RebindToSigned<decltype(d)> di;
    const hn::RebindToUnsigned<decltype(d)> du;
    const auto bias = hn::Set(di, 1023);
    const V vm = hn::Set(d, static_cast<double>(m));
    const double* table = r.maxima.rows();
    for (std::size_t c = 0; c < nq; c += N) {
        const std::size_t n = std::min(N, nq - c);
        const V q = hn::Iota(d, static_cast<double>(q0 + c));
        const V a = hn::Max(hn::Mul(q, vW), vlo);
        const V b = hn::Min(hn::Add(hn::Mul(q, vW), hn::Sub(vW, one)), vhi);
        const V count = hn::Add(hn::Sub(b, a), one);
        // The fractions ascend, so the chunk's first and last node fractions
        // are those of its whole-chunk ends, limited by lo and hi.
        const V frac_a = hn::Max(hn::LoadU(d, r.chunk_first[w].data() + q0 + c), frac_lo);
        const V frac_b = hn::Min(hn::LoadU(d, r.chunk_last[w].data() + q0 + c), frac_hi);
        const V tau_a = hn::Mul(frac_a, vti);
        const V tau_b = hn::Mul(frac_b, vti);

        // rho at its mode clamped into the chunk's elapsed times.
        const V s_lo = hn::Sub(vti, tau_b), s_hi = hn::Sub(vti, tau_a);
        const V s = hn::Min(hn::Max(s_mode, s_lo), s_hi);
        V rho = hn::Mul(RhoFactor(d, s, c_rho), RhoExp(d, RhoExponent(d, s, vD, vU, c4K)));
        rho = hn::IfThenElseZero(hn::Gt(s, zero), rho);

        // The record's largest sample over the chunk's intervals.
        V ka = hn::Floor(hn::Mul(hn::Sub(tau_a, first), vinv_h));
        V kb = hn::Floor(hn::Mul(hn::Sub(tau_b, first), vinv_h));
        ka = hn::Min(hn::Max(hn::Sub(ka, one), zero), kmax);
        kb = hn::Min(hn::Max(hn::Add(kb, two), zero), kmax);
        // The sparse table's two overlapping rows of 2^level samples, level =
        // floor(log2(kb - ka + 1)) read from the exponent field of that
        // whole number: the indices of both reads formed in the vector, the
        // reads themselves scalar loads.
        const V len = hn::Add(hn::Sub(kb, ka), one);
        const V level = SmallToDouble(
            d, hn::Sub(hn::BitCast(di, hn::ShiftRight<52>(hn::BitCast(du, len))), bias));
        const V row = hn::Mul(level, vm);
        const V i1 = hn::Add(row, ka);
        const V i2 = hn::Sub(hn::Add(row, hn::Add(kb, one)), Pow2(d, level));
        hn::Store(SmallToInt(d, i1), di, j1_l);
        hn::Store(SmallToInt(d, i2), di, j2_l);
        for (std::size_t l = 0; l < N; ++l)
            rec_l[l] = l < n ? std::max(table[j1_l[l]], table[j2_l[l]]) : 0.0;
        const V rec = hn::IfThenElseZero(hn::Le(tau_a, last), hn::Load(d, rec_l));

        hn::Store(hn::Mul(hn::Mul(hn::Mul(count, rec), rho), margin), d, out);
        std::copy(out, out + n, bound + c);
    }
}

} // namespace solmet::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace solmet {

namespace {
constexpr double pi = 3.141592653589793;

// The values of a, then `convolution_padding` copies of the last one.
std::vector<double> padded(const double* a, std::size_t n) {
    std::vector<double> v(a, a + n);
    v.resize(n + convolution_padding, n > 0 ? a[n - 1] : 0.0);
    return v;
}
} // namespace

ConvolutionReach::ConvolutionReach(double D, double U, double K, const double* t1, const double* f1,
                                   std::size_t m, const double* frac) {
    Data& c = data_;
    c.D = D;
    c.U = U;
    c.K = K;
    c.c4K = 4.0 * K;
    c.c_rho = D / std::sqrt(4.0 * pi * K);
    // The root of d(log rho)/ds = 0, written without the cancellation of
    // (sqrt(36 K^2 + 4 U^2 D^2) - 6 K) / (2 U^2).
    c.s_mode = 2 * D * D / (std::sqrt(36 * K * K + 4 * U * U * D * D) + 6 * K);
    c.m = m;
    c.inv_h = static_cast<double>(m - 1) / (t1[m - 1] - t1[0]);
    c.t1 = padded(t1, m);
    c.f1 = padded(f1, m);
    constexpr std::size_t nodes = 1000;
    c.frac = padded(frac, nodes);
    std::vector<double> slopes(m - 1);
    for (std::size_t k = 0; k + 1 < m; ++k)
        slopes[k] = (f1[k + 1] - f1[k]) / (t1[k + 1] - t1[k]);
    c.slopes = padded(slopes.data(), m - 1);
    c.bounded = true;
    const double h = (t1[m - 1] - t1[0]) / static_cast<double>(m - 1);
    for (std::size_t k = 0; k < m && c.bounded; ++k)
        c.bounded = !(f1[k] < 0) && !std::isinf(f1[k]) &&
                    std::fabs(t1[k] - (t1[0] + static_cast<double>(k) * h)) <= 0.25 * h;
    if (!c.bounded) return;
    for (std::size_t w = 0; w < 2; ++w) {
        const std::size_t W = w == 0 ? convolution_chunk : convolution_coarse_chunk;
        std::vector<double> ends[2];
        for (std::size_t a = 0; a < nodes; a += W) {
            ends[0].push_back(frac[a]);
            ends[1].push_back(frac[std::min(a + W, nodes) - 1]);
        }
        c.chunk_first[w] = padded(ends[0].data(), ends[0].size());
        c.chunk_last[w] = padded(ends[1].data(), ends[1].size());
    }
    c.maxima = RangeMaxima(f1, m);
}

HWY_EXPORT(NodeSum);
HWY_EXPORT(ChunkBounds);

double convolution_node_sum(const ConvolutionReach& r, double ti, std::size_t lo, std::size_t hi) {
    return HWY_DYNAMIC_DISPATCH(NodeSum)(r, ti, lo, hi);
}

void convolution_chunk_bounds(const ConvolutionReach& r, double ti, std::size_t lo, std::size_t hi,
                              double* bound, std::size_t width) {
    HWY_DYNAMIC_DISPATCH(ChunkBounds)(r, ti, lo, hi, width, bound);
}

} // namespace solmet

#endif // HWY_ONCE
