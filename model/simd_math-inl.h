// Vector exp and erf for the model's kernels, written once for every
// instruction set with Highway. A kernel source includes this file once per
// target (through hwy/foreach_target.h), so it has a per-target include guard
// instead of #pragma once.
//
// Accuracy (tested against the C library over the arguments the model feeds
// them, tests/model/vector_math_test.cpp):
//  - ExpCore: e^x within 2 ulp for -746 <= x <= 709, subnormal results
//    included (2^n is applied in two exact steps, so a result in the
//    subnormal range is rounded once, as the C library rounds it);
//  - Erf: within 2 ulp of std::erf everywhere.
// MulAdd is a fused multiply-add where the target has one (AVX2, AVX-512,
// NEON, SVE) and a multiplication and an addition elsewhere (SSE4, scalar):
// results may differ in their last bits between those targets, never by more
// than the bounds above.

#if defined(SOLMET_MODEL_SIMD_MATH_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SOLMET_MODEL_SIMD_MATH_INL_H_
#undef SOLMET_MODEL_SIMD_MATH_INL_H_
#else
#define SOLMET_MODEL_SIMD_MATH_INL_H_
#endif

#include "hwy/highway.h"

#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace solmet::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// 2^n for integer-valued n in [-1022, 1023], exactly: n + 1023 is placed in
// the exponent field (adding 2^52 + 1023 leaves it in the low mantissa bits).
template <class D> HWY_INLINE hn::Vec<D> Pow2(D d, hn::Vec<D> n) {
    const hn::RebindToUnsigned<D> du;
    const auto biased = hn::Add(n, hn::Set(d, 4503599627371519.0)); // 2^52 + 1023
    return hn::BitCast(d, hn::ShiftLeft<52>(hn::BitCast(du, biased)));
}

// Whole numbers 0 <= v < 2^52 (doubles) as 64-bit integers, and back: adding
// 2^52 puts the number in the low bits of the mantissa, exactly. One addition
// and one integer subtraction, where AVX2 and SSE4 have no conversion between
// doubles and 64-bit integers and Highway composes one from a dozen steps.
template <class D> HWY_INLINE hn::Vec<hn::RebindToSigned<D>> SmallToInt(D d, hn::Vec<D> v) {
    const hn::RebindToSigned<D> di;
    const auto two52 = hn::Set(d, 4503599627370496.0);
    return hn::Sub(hn::BitCast(di, hn::Add(v, two52)), hn::BitCast(di, two52));
}
template <class D> HWY_INLINE hn::Vec<D> SmallToDouble(D d, hn::Vec<hn::RebindToSigned<D>> i) {
    const hn::RebindToSigned<D> di;
    const auto two52 = hn::Set(d, 4503599627370496.0);
    return hn::Sub(hn::BitCast(d, hn::Add(i, hn::BitCast(di, two52))), two52);
}

// e^x for -746 <= x <= 1418 (outside, any value; the callers mask it):
// x = n ln2 + r with |r| <= ln2/2 (ln2 in two parts, n ln2_hi exact), e^r by
// its Taylor series to r^13 (truncation below 5e-18), then 2^n applied as
// 2^floor(n/2) 2^(n - floor(n/2)): the first product is exact, the second
// rounds once, also into the subnormal range. NaN for NaN.
template <class D> HWY_INLINE hn::Vec<D> ExpCore(D d, hn::Vec<D> x) {
    const auto n = hn::Round(hn::Mul(x, hn::Set(d, 1.4426950408889634)));
    auto r = hn::NegMulAdd(n, hn::Set(d, 6.93147180369123816490e-01), x);
    r = hn::NegMulAdd(n, hn::Set(d, 1.90821492927058770002e-10), r);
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
    auto p = hn::Set(d, c[0]);
    for (std::size_t k = 1; k < sizeof(c) / sizeof(c[0]); ++k)
        p = hn::MulAdd(p, r, hn::Set(d, c[k]));
#if HWY_TARGET == HWY_AVX3
    // vscalefpd applies 2^n in one instruction, rounding once into the
    // subnormal range as the two exact steps below do.
    return hn::Vec<D>{_mm512_scalef_pd(p.raw, n.raw)};
#else
    const auto n1 = hn::Floor(hn::Mul(n, hn::Set(d, 0.5)));
    const auto n2 = hn::Sub(n, n1);
    return hn::Mul(hn::Mul(p, Pow2(d, n1)), Pow2(d, n2));
#endif
}

// e^x for every x: 0 below -746 and for -inf, +inf above 1000 and for +inf,
// NaN for NaN. Lanes outside are evaluated at 0 instead, so that no product
// overflows, underflows or goes subnormal on the way (slow on some CPUs).
template <class D> HWY_INLINE hn::Vec<D> Exp(D d, hn::Vec<D> x) {
    const auto under = hn::Lt(x, hn::Set(d, -746.0));
    const auto over = hn::Gt(x, hn::Set(d, 1000.0));
    const auto e = ExpCore(d, hn::IfThenZeroElse(hn::Or(under, over), x));
    return hn::IfThenElse(over, hn::Inf(d), hn::IfThenZeroElse(under, e));
}

// Horner's rule over coefficients c[0] + c[1] t + ... + c[n-1] t^(n-1).
template <class D, std::size_t n>
HWY_INLINE hn::Vec<D> Polynomial(D d, hn::Vec<D> t, const double (&c)[n]) {
    auto p = hn::Set(d, c[n - 1]);
    for (std::size_t k = n - 1; k-- > 0;)
        p = hn::MulAdd(p, t, hn::Set(d, c[k]));
    return p;
}

// erf by the method of fdlibm's s_erf.c (Sun Microsystems, 1993), whose
// rational approximations and constants are used here. Its notice:
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//   Developed at SunPro, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this software is freely
//   granted, provided that this notice is preserved.
// Four ranges of |x|, each evaluated only when a lane of the vector lies in it:
//   [0, 0.84375)     x + x R(x^2), R rational;
//   [0.84375, 1.25)  erx + P(|x| - 1)/Q(|x| - 1), erx = erf(1) to 24 bits;
//   [1.25, 6)        1 - exp(-z^2 - 0.5625) exp((z - x)(z + x) + R(1/x^2)/S(1/x^2))/x,
//                    z = x with its low 32 bits cleared (z^2 exact), R/S from
//                    one of two fits split at 1/0.35;
//   [6, inf]         1 (erf rounds to 1 from 5.93 on).
// Odd in x; NaN for NaN.
namespace erf_detail {
inline constexpr double pp[] = {1.28379167095512558561e-01, -3.25042107247001499370e-01,
                                -2.84817495755985104766e-02, -5.77027029648944159157e-03,
                                -2.37630166566501626084e-05};
inline constexpr double qq[] = {1.0,
                                3.97917223959155352819e-01,
                                6.50222499887672944485e-02,
                                5.08130628187576562776e-03,
                                1.32494738004321644526e-04,
                                -3.96022827877536812320e-06};
inline constexpr double pa[] = {-2.36211856075265944077e-03, 4.14856118683748331666e-01,
                                -3.72207876035701323847e-01, 3.18346619901161753674e-01,
                                -1.10894694282396677476e-01, 3.54783043256182359371e-02,
                                -2.16637559486879084300e-03};
inline constexpr double qa[] = {1.0,
                                1.06420880400844228286e-01,
                                5.40397917702171048937e-01,
                                7.18286544141962662868e-02,
                                1.26171219808761642112e-01,
                                1.36370839120290507362e-02,
                                1.19844998467991074170e-02};
inline constexpr double ra[] = {-9.86494403484714822705e-03, -6.93858572707181764372e-01,
                                -1.05586262253232909814e+01, -6.23753324503260060396e+01,
                                -1.62396669462573470355e+02, -1.84605092906711035994e+02,
                                -8.12874355063065934246e+01, -9.81432934416914548592e+00};
inline constexpr double sa[] = {1.0,
                                1.96512716674392571292e+01,
                                1.37657754143519042600e+02,
                                4.34565877475229228821e+02,
                                6.45387271733267880336e+02,
                                4.29008140027567833386e+02,
                                1.08635005541779435134e+02,
                                6.57024977031928170135e+00,
                                -6.04244152148580987438e-02};
inline constexpr double rb[] = {-9.86494292470009928597e-03, -7.99283237680523006574e-01,
                                -1.77579549177547519889e+01, -1.60636384855821916062e+02,
                                -6.37566443368389627722e+02, -1.02509513161107724954e+03,
                                -4.83519191608651397019e+02};
inline constexpr double sb[] = {1.0,
                                3.03380607434824582924e+01,
                                3.25792512996573918826e+02,
                                1.53672958608443695994e+03,
                                3.19985821950859553908e+03,
                                2.55305040643316442583e+03,
                                4.74528541206955367215e+02,
                                -2.24409524465858183362e+01};
inline constexpr double erx = 8.45062911510467529297e-01;
inline constexpr double efx = 1.28379167095512586316e-01;  // 2/sqrt(pi) - 1
inline constexpr double efx8 = 1.02703333676410069053e+00; // 8 efx
inline constexpr double split_ab = 0x1.6db6ep+1;           // 1/0.35, as fdlibm compares it
} // namespace erf_detail

template <class D> HWY_INLINE hn::Vec<D> Erf(D d, hn::Vec<D> x) {
    namespace c = erf_detail;
    using V = hn::Vec<D>;
    const hn::RebindToUnsigned<D> du;
    const V one = hn::Set(d, 1.0);
    const V ax = hn::Abs(x);
    const auto small = hn::Lt(ax, hn::Set(d, 0.84375));
    const auto middle = hn::AndNot(small, hn::Lt(ax, hn::Set(d, 1.25)));
    const auto tail = hn::AndNot(hn::Or(small, middle), hn::Lt(ax, hn::Set(d, 6.0)));
    // From 6 on, and +-inf: sign(x) 1.
    V result = hn::CopySignToAbs(one, x);
    if (!hn::AllFalse(d, small)) {
        const V z = hn::Mul(x, x);
        const V y = hn::Div(Polynomial(d, z, c::pp), Polynomial(d, z, c::qq));
        V v = hn::MulAdd(x, y, x);
        // Below 2^-28 the series' second term alone; below 2^-1015 scaled up
        // first, so that it does not underflow.
        const V tiny = hn::MulAdd(hn::Set(d, c::efx), x, x);
        const V tinier = hn::Mul(hn::Set(d, 0.125),
                                 hn::MulAdd(hn::Set(d, c::efx8), x, hn::Mul(hn::Set(d, 8.0), x)));
        v = hn::IfThenElse(hn::Lt(ax, hn::Set(d, 0x1p-28)), tiny, v);
        v = hn::IfThenElse(hn::Lt(ax, hn::Set(d, 0x1p-1015)), tinier, v);
        result = hn::IfThenElse(small, v, result);
    }
    if (!hn::AllFalse(d, middle)) {
        const V s = hn::Sub(hn::Min(hn::Max(ax, hn::Set(d, 0.84375)), hn::Set(d, 1.25)), one);
        const V v =
            hn::Add(hn::Set(d, c::erx), hn::Div(Polynomial(d, s, c::pa), Polynomial(d, s, c::qa)));
        result = hn::IfThenElse(middle, hn::CopySignToAbs(v, x), result);
    }
    if (!hn::AllFalse(d, tail)) {
        const V xa = hn::Min(hn::Max(ax, hn::Set(d, 1.25)), hn::Set(d, 6.0));
        const V s = hn::Div(one, hn::Mul(xa, xa));
        const auto near = hn::Lt(xa, hn::Set(d, c::split_ab));
        V R, S;
        if (hn::AllTrue(d, hn::Or(near, hn::Not(tail)))) {
            R = Polynomial(d, s, c::ra);
            S = Polynomial(d, s, c::sa);
        } else if (hn::AllFalse(d, hn::And(near, tail))) {
            R = Polynomial(d, s, c::rb);
            S = Polynomial(d, s, c::sb);
        } else {
            R = hn::IfThenElse(near, Polynomial(d, s, c::ra), Polynomial(d, s, c::rb));
            S = hn::IfThenElse(near, Polynomial(d, s, c::sa), Polynomial(d, s, c::sb));
        }
        const V z =
            hn::BitCast(d, hn::And(hn::BitCast(du, xa), hn::Set(du, 0xFFFFFFFF00000000ull)));
        const V e1 = ExpCore(d, hn::Sub(hn::Neg(hn::Mul(z, z)), hn::Set(d, 0.5625)));
        const V e2 = ExpCore(d, hn::Add(hn::Mul(hn::Sub(z, xa), hn::Add(z, xa)), hn::Div(R, S)));
        const V v = hn::Sub(one, hn::Div(hn::Mul(e1, e2), xa));
        result = hn::IfThenElse(tail, hn::CopySignToAbs(v, x), result);
    }
    return hn::IfThenElse(hn::IsNaN(x), x, result);
}

} // namespace solmet::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif // SOLMET_MODEL_SIMD_MATH_INL_H_
