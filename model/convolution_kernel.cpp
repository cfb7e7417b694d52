#include "convolution_kernel.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <immintrin.h>
#include <iterator>

// GCC 12's AVX-512 headers start some intrinsics from a deliberately
// undefined vector (_mm512_undefined_pd), which it then reports as used
// uninitialized wherever they are inlined (GCC bug 105593).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace solmet {

namespace {

constexpr double pi = 3.141592653589793;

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

ConvolutionReach::ConvolutionReach(double D, double U, double K, const double* t1, const double* f1,
                                   std::size_t m, const double* frac)
    : D_(D), U_(U), K_(K), c4K_(4.0 * K), c_rho_(D / std::sqrt(4.0 * pi * K)),
      // The root of d(log rho)/ds = 0, written without the cancellation of
      // (sqrt(36 K^2 + 4 U^2 D^2) - 6 K) / (2 U^2).
      s_mode_(2 * D * D / (std::sqrt(36 * K * K + 4 * U * U * D * D) + 6 * K)), t1_(t1), f1_(f1),
      m_(m), inv_h_(static_cast<double>(m - 1) / (t1[m - 1] - t1[0])), frac_(frac), slopes_(m - 1) {
    for (std::size_t k = 0; k + 1 < m; ++k)
        slopes_[k] = (f1[k + 1] - f1[k]) / (t1[k + 1] - t1[k]);
    bounded_ = true;
    const double h = (t1[m - 1] - t1[0]) / static_cast<double>(m - 1);
    for (std::size_t k = 0; k < m && bounded_; ++k)
        bounded_ = !(f1[k] < 0) && !std::isinf(f1[k]) &&
                   std::fabs(t1[k] - (t1[0] + static_cast<double>(k) * h)) <= 0.25 * h;
    if (!bounded_) return;
    constexpr std::size_t nodes = 1000;
    for (std::size_t w = 0; w < 2; ++w) {
        const std::size_t W = w == 0 ? convolution_chunk : convolution_coarse_chunk;
        for (std::size_t a = 0; a < nodes; a += W) {
            chunk_first_[w].push_back(frac[a]);
            chunk_last_[w].push_back(frac[std::min(a + W, nodes) - 1]);
        }
    }
    maxima_ = RangeMaxima(f1, m);
}

namespace {
std::atomic<bool> kernel_allowed{true};
} // namespace

bool convolution_kernel_available() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0;
    }();
    return has && kernel_allowed.load(std::memory_order_relaxed);
}

void allow_convolution_kernel(bool allowed) {
    kernel_allowed.store(allowed);
}

// The kernels below are compiled for AVX-512F and run only where the CPU has
// it (convolution_kernel_available).
#define SOLMET_AVX512 __attribute__((target("avx512f")))

namespace {

// exp(x) for eight doubles: x = n ln2 + r with |r| <= ln2/2, e^r by its Taylor
// series to r^13 (truncation below 5e-18), 2^n applied by vscalefpd, which
// rounds once into the subnormal range as std::exp does and gives 0 below it.
// Within 2 ulp of std::exp for x <= 709; 0 for x < -746 and -inf, NaN for NaN.
// Inline, so the routing's inner loop makes no call.
SOLMET_AVX512 __attribute__((always_inline)) inline __m512d exp8(__m512d x) {
    const __m512d log2e = _mm512_set1_pd(1.4426950408889634);
    const __m512d ln2_hi = _mm512_set1_pd(6.93147180369123816490e-01); // n ln2_hi exact
    const __m512d ln2_lo = _mm512_set1_pd(1.90821492927058770002e-10);
    const __m512d n = _mm512_roundscale_pd(_mm512_mul_pd(x, log2e),
                                           _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    __m512d r = _mm512_fnmadd_pd(n, ln2_hi, x);
    r = _mm512_fnmadd_pd(n, ln2_lo, r);
    constexpr double c[] = {1.0 / 6227020800,
                            1.0 / 479001600,
                            1.0 / 39916800,
                            1.0 / 3628800,
                            1.0 / 362880,
                            1.0 / 40320,
                            1.0 / 5040,
                            1.0 / 720,
                            1.0 / 120,
                            1.0 / 24,
                            1.0 / 6,
                            0.5,
                            1.0,
                            1.0};
    __m512d p = _mm512_set1_pd(c[0]);
    for (std::size_t k = 1; k < std::size(c); ++k)
        p = _mm512_fmadd_pd(p, r, _mm512_set1_pd(c[k]));
    const __m512d e = _mm512_scalef_pd(p, n);
    const __mmask8 under = _mm512_cmp_pd_mask(x, _mm512_set1_pd(-746.0), _CMP_LT_OQ);
    return _mm512_mask_mov_pd(e, under, _mm512_setzero_pd());
}

// The exponent -(D - U s)^2 / (4 K s) of rho, from a reciprocal estimate
// (vrcp14pd), two Newton steps and one residual correction: within an ulp of
// the division, which matters because the exponent reaches -700 in the far
// tails and exp multiplies its error by that much.
SOLMET_AVX512 __attribute__((always_inline)) inline __m512d exponent8(__m512d s, __m512d D,
                                                                      __m512d U, __m512d c4K) {
    const __m512d two = _mm512_set1_pd(2.0);
    const __m512d dd = _mm512_sub_pd(D, _mm512_mul_pd(U, s));
    const __m512d num = _mm512_mul_pd(dd, dd);
    const __m512d den = _mm512_mul_pd(c4K, s);
    __m512d rcp = _mm512_rcp14_pd(den);
    rcp = _mm512_mul_pd(rcp, _mm512_fnmadd_pd(den, rcp, two));
    rcp = _mm512_mul_pd(rcp, _mm512_fnmadd_pd(den, rcp, two));
    __m512d q = _mm512_mul_pd(num, rcp);
    q = _mm512_fmadd_pd(_mm512_fnmadd_pd(q, den, num), rcp, q);
    return _mm512_sub_pd(_mm512_setzero_pd(), q);
}

// s^-3/2 = y^3 with y = s^-1/2 from vrsqrt14pd and two Newton steps
// y <- y (3 - s y^2)/2 (within about 2 ulp): no division, no square root.
SOLMET_AVX512 __attribute__((always_inline)) inline __m512d inv_s_three_halves8(__m512d s) {
    const __m512d half = _mm512_set1_pd(0.5), three = _mm512_set1_pd(3.0);
    __m512d y = _mm512_rsqrt14_pd(s);
    y = _mm512_mul_pd(_mm512_mul_pd(half, y), _mm512_fnmadd_pd(_mm512_mul_pd(s, y), y, three));
    y = _mm512_mul_pd(_mm512_mul_pd(half, y), _mm512_fnmadd_pd(_mm512_mul_pd(s, y), y, three));
    return _mm512_mul_pd(_mm512_mul_pd(y, y), y);
}

} // namespace

struct ConvolutionKernels {
    // Whether every source time of nodes lo..hi lies within the record,
    // short of its last time.
    static bool within_record(const ConvolutionReach& r, double ti, std::size_t lo,
                              std::size_t hi) {
        return r.frac_[lo] * ti >= r.t1_[0] && r.frac_[hi] * ti < r.t1_[r.m_ - 1];
    }
    template <bool Edges>
    SOLMET_AVX512 static double node_run(const ConvolutionReach& r, double ti, std::size_t lo,
                                         std::size_t hi);
    SOLMET_AVX512 static void chunk_bounds(const ConvolutionReach& r, double ti, std::size_t lo,
                                           std::size_t hi, std::size_t W, double* bound);
};

// Eight nodes per step, every quantity in a register:
//  - the exponent -(dd^2)/(4 K s) from a reciprocal estimate (vrcp14pd), two
//    Newton steps and one residual correction: within an ulp of the division,
//    which matters because the exponent reaches -700 in the far tails and exp
//    multiplies its error by that much;
//  - s^-3/2 = y^3 with y = s^-1/2 from vrsqrt14pd and two Newton steps,
//    y <- y (3 - s y^2)/2 (within about 2 ulp);
//  - the record interval guessed from the mean spacing, its four values
//    gathered, and the guess checked against the two record times: a lane that
//    fails is read by the search of interpolate_linear instead;
//  - NaN terms dropped by a mask, the sum kept in eight lanes (the order of
//    accumulation moves only the last bits).
// No division, square root or call in the loop: they were its slowest part.
// Edges: some source time may lie before the record, past it or on its last
// time; a run wholly inside the record is spared those tests.
template <bool Edges>
SOLMET_AVX512 double ConvolutionKernels::node_run(const ConvolutionReach& r, double ti,
                                                  std::size_t lo, std::size_t hi) {
    const double* t1 = r.t1_;
    const double* f1 = r.f1_;
    const double* slopes = r.slopes_.data();
    const std::size_t m = r.m_;
    const __m512d vti = _mm512_set1_pd(ti);
    const __m512d vD = _mm512_set1_pd(r.D_), vU = _mm512_set1_pd(r.U_);
    const __m512d c4K = _mm512_set1_pd(r.c4K_), c_rho = _mm512_set1_pd(r.c_rho_);
    const __m512d half = _mm512_set1_pd(0.5);
    const __m512d first = _mm512_set1_pd(t1[0]), last = _mm512_set1_pd(t1[m - 1]);
    const __m512d f_first = _mm512_set1_pd(f1[0]), f_last = _mm512_set1_pd(f1[m - 1]);
    const __m512d vinv_h = _mm512_set1_pd(r.inv_h_);
    const __m512d kmax = _mm512_set1_pd(static_cast<double>(m - 2));
    const __m512d zero = _mm512_setzero_pd();
    __m512d acc = zero;
    for (std::size_t j = lo; j <= hi; j += 8) {
        const std::size_t n = std::min<std::size_t>(8, hi - j + 1);
        const __mmask8 live = static_cast<__mmask8>((1u << n) - 1);
        const __m512d tau = _mm512_mul_pd(_mm512_maskz_loadu_pd(live, r.frac_ + j), vti);
        const __m512d s = _mm512_sub_pd(vti, tau); // elapsed time since the source time

        // rho = D / sqrt(4 pi K) s^-3/2 exp(exponent), the two factors kept
        // apart: as in the written formula, exp's factor comes last, so a term
        // that falls into the subnormal range is rounded there once.
        const __m512d pre = _mm512_mul_pd(c_rho, inv_s_three_halves8(s));
        const __m512d e = exp8(exponent8(s, vD, vU, c4K));

        // u(tau): interval guessed, gathered, checked.
        __m512d kf = _mm512_roundscale_pd(_mm512_mul_pd(_mm512_sub_pd(tau, first), vinv_h),
                                          _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        kf = _mm512_min_pd(Edges ? _mm512_max_pd(kf, zero) : kf, kmax);
        const __m256i k = _mm512_cvttpd_epi32(kf);
        // The eight source times ascend, so their intervals usually lie within
        // eight of the first one's: then the four values come from four loads
        // of that window and a permute each, instead of four gathers.
        const int k0 = _mm_cvtsi128_si32(_mm256_castsi256_si128(k));
        const __m512i idx = _mm512_sub_epi64(_mm512_cvtepi32_epi64(k), _mm512_set1_epi64(k0));
        __m512d t_k, t_k1, f_k, sl_k;
        if ((_mm512_cmplt_epu64_mask(idx, _mm512_set1_epi64(8)) & live) == live) {
            const std::size_t left = m - 1 - static_cast<std::size_t>(k0); // intervals from k0 on
            const __mmask8 in = static_cast<__mmask8>(left >= 8 ? 0xff : (1u << left) - 1);
            t_k = _mm512_permutexvar_pd(idx, _mm512_maskz_loadu_pd(in, t1 + k0));
            t_k1 = _mm512_permutexvar_pd(idx, _mm512_maskz_loadu_pd(in, t1 + k0 + 1));
            f_k = _mm512_permutexvar_pd(idx, _mm512_maskz_loadu_pd(in, f1 + k0));
            sl_k = _mm512_permutexvar_pd(idx, _mm512_maskz_loadu_pd(in, slopes + k0));
        } else {
            t_k = _mm512_mask_i32gather_pd(first, live, k, t1, 8);
            t_k1 = _mm512_mask_i32gather_pd(last, live, k, t1 + 1, 8);
            f_k = _mm512_mask_i32gather_pd(zero, live, k, f1, 8);
            sl_k = _mm512_mask_i32gather_pd(zero, live, k, slopes, 8);
        }
        __m512d u = _mm512_add_pd(_mm512_mul_pd(sl_k, _mm512_sub_pd(tau, t_k)), f_k);
        __mmask8 before = 0, after = 0, at_end = 0;
        if constexpr (Edges) {
            before = _mm512_cmp_pd_mask(tau, first, _CMP_LT_OQ);
            after = _mm512_cmp_pd_mask(tau, last, _CMP_GT_OQ);
            at_end = _mm512_cmp_pd_mask(tau, last, _CMP_EQ_OQ);
            u = _mm512_mask_mov_pd(u, before, f_first);
            u = _mm512_mask_mov_pd(u, at_end, f_last);
        }
        const __mmask8 inside =
            _mm512_cmp_pd_mask(t_k, tau, _CMP_LE_OQ) & _mm512_cmp_pd_mask(tau, t_k1, _CMP_LT_OQ);
        const unsigned stray = live & ~(inside | before | after | at_end) & 0xffu;
        if (stray != 0) {
            alignas(64) double tau_l[8], u_l[8];
            _mm512_store_pd(tau_l, tau);
            _mm512_store_pd(u_l, u);
            for (unsigned l = 0; l < 8; ++l)
                if (stray & (1u << l)) u_l[l] = record_at(t1, f1, slopes, m, tau_l[l]);
            u = _mm512_load_pd(u_l);
        }

        __m512d v = _mm512_mul_pd(_mm512_mul_pd(u, pre), e);
        if (j == 0) v = _mm512_mask_mul_pd(v, 1, v, half); // trapezoid weight of node 0
        const __mmask8 counted = live & ~after & _mm512_cmp_pd_mask(v, v, _CMP_ORD_Q);
        acc = _mm512_mask_add_pd(acc, counted, acc, v);
    }
    return _mm512_reduce_add_pd(acc);
}

// Eight chunks per step. The record maximum over a chunk's source times
// tau_a..tau_b comes from the sparse table over the record indices
// [floor((tau_a - t1[0])/h) - 1, floor((tau_b - t1[0])/h) + 2], which holds
// the samples of every interval those times can fall in when the record times
// lie within a quarter spacing of the even grid. A chunk wholly past the
// record reads NaN: it adds nothing.
SOLMET_AVX512 void ConvolutionKernels::chunk_bounds(const ConvolutionReach& r, double ti,
                                                    std::size_t lo, std::size_t hi, std::size_t W,
                                                    double* bound) {
    const std::size_t w = W == convolution_chunk ? 0 : 1;
    const std::size_t q0 = lo / W, nq = hi / W - q0 + 1;
    const double* t1 = r.t1_;
    const std::size_t m = r.m_;
    const __m512d vti = _mm512_set1_pd(ti);
    const __m512d vD = _mm512_set1_pd(r.D_), vU = _mm512_set1_pd(r.U_);
    const __m512d c4K = _mm512_set1_pd(r.c4K_), c_rho = _mm512_set1_pd(r.c_rho_);
    const __m512d s_mode = _mm512_set1_pd(r.s_mode_);
    const __m512d first = _mm512_set1_pd(t1[0]), last = _mm512_set1_pd(t1[m - 1]);
    const __m512d vinv_h = _mm512_set1_pd(r.inv_h_);
    const __m512d vm = _mm512_set1_pd(static_cast<double>(m));
    const __m512d kmax = _mm512_set1_pd(static_cast<double>(m - 1));
    const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0);
    const __m512d vW = _mm512_set1_pd(static_cast<double>(W));
    const __m512d vlo = _mm512_set1_pd(static_cast<double>(lo));
    const __m512d vhi = _mm512_set1_pd(static_cast<double>(hi));
    const __m512d lane = _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0);
    const __m512d margin = _mm512_set1_pd(1 + 1e-9);
    const __m512d frac_lo = _mm512_set1_pd(r.frac_[lo]), frac_hi = _mm512_set1_pd(r.frac_[hi]);
    for (std::size_t c = 0; c < nq; c += 8) {
        const std::size_t n = std::min<std::size_t>(8, nq - c);
        const __mmask8 live = static_cast<__mmask8>((1u << n) - 1);
        const __m512d q = _mm512_add_pd(_mm512_set1_pd(static_cast<double>(q0 + c)), lane);
        const __m512d a = _mm512_max_pd(_mm512_mul_pd(q, vW), vlo);
        const __m512d b =
            _mm512_min_pd(_mm512_add_pd(_mm512_mul_pd(q, vW), _mm512_sub_pd(vW, one)), vhi);
        const __m512d count = _mm512_add_pd(_mm512_sub_pd(b, a), one);
        // The fractions ascend, so the chunk's first and last node fractions
        // are those of its whole-chunk ends, limited by lo and hi.
        const __m512d frac_a =
            _mm512_max_pd(_mm512_maskz_loadu_pd(live, r.chunk_first_[w].data() + q0 + c), frac_lo);
        const __m512d frac_b =
            _mm512_min_pd(_mm512_maskz_loadu_pd(live, r.chunk_last_[w].data() + q0 + c), frac_hi);
        const __m512d tau_a = _mm512_mul_pd(frac_a, vti);
        const __m512d tau_b = _mm512_mul_pd(frac_b, vti);

        // rho at its mode clamped into the chunk's elapsed times.
        const __m512d s_lo = _mm512_sub_pd(vti, tau_b), s_hi = _mm512_sub_pd(vti, tau_a);
        const __m512d s = _mm512_min_pd(_mm512_max_pd(s_mode, s_lo), s_hi);
        __m512d rho = _mm512_mul_pd(_mm512_mul_pd(c_rho, inv_s_three_halves8(s)),
                                    exp8(exponent8(s, vD, vU, c4K)));
        rho = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(s, zero, _CMP_GT_OQ), rho);

        // The record's largest sample over the chunk's intervals.
        __m512d ka = _mm512_roundscale_pd(_mm512_mul_pd(_mm512_sub_pd(tau_a, first), vinv_h),
                                          _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        __m512d kb = _mm512_roundscale_pd(_mm512_mul_pd(_mm512_sub_pd(tau_b, first), vinv_h),
                                          _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        ka = _mm512_min_pd(_mm512_max_pd(_mm512_sub_pd(ka, one), zero), kmax);
        kb = _mm512_min_pd(_mm512_max_pd(_mm512_add_pd(kb, _mm512_set1_pd(2.0)), zero), kmax);
        const __m512d level = _mm512_getexp_pd(_mm512_add_pd(_mm512_sub_pd(kb, ka), one));
        const __m512d span = _mm512_scalef_pd(one, level); // 2^level
        const __m512d row = _mm512_mul_pd(level, vm);
        const __m512d i1 = _mm512_add_pd(row, ka);
        const __m512d i2 = _mm512_add_pd(row, _mm512_sub_pd(_mm512_add_pd(kb, one), span));
        // Two table reads per chunk, by scalar loads: on this kind of CPU a
        // gather of eight costs several times eight loads.
        const double* table = r.maxima_.rows();
        alignas(32) int j1[8], j2[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(j1), _mm512_cvttpd_epi32(i1));
        _mm256_store_si256(reinterpret_cast<__m256i*>(j2), _mm512_cvttpd_epi32(i2));
        alignas(64) double rec_l[8];
        for (std::size_t l = 0; l < 8; ++l)
            rec_l[l] = l < n ? std::max(table[j1[l]], table[j2[l]]) : 0.0;
        __m512d rec = _mm512_load_pd(rec_l);
        rec = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(tau_a, last, _CMP_LE_OQ), rec);

        const __m512d bnd = _mm512_mul_pd(_mm512_mul_pd(_mm512_mul_pd(count, rec), rho), margin);
        _mm512_mask_storeu_pd(bound + c, live, bnd);
    }
}

template double ConvolutionKernels::node_run<false>(const ConvolutionReach&, double, std::size_t,
                                                    std::size_t);
template double ConvolutionKernels::node_run<true>(const ConvolutionReach&, double, std::size_t,
                                                   std::size_t);

double convolution_node_sum(const ConvolutionReach& r, double ti, std::size_t lo, std::size_t hi) {
    return ConvolutionKernels::within_record(r, ti, lo, hi)
               ? ConvolutionKernels::node_run<false>(r, ti, lo, hi)
               : ConvolutionKernels::node_run<true>(r, ti, lo, hi);
}

void convolution_chunk_bounds(const ConvolutionReach& r, double ti, std::size_t lo, std::size_t hi,
                              double* bound, std::size_t width) {
    ConvolutionKernels::chunk_bounds(r, ti, lo, hi, width, bound);
}

} // namespace solmet
