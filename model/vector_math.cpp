// erf and exp over arrays, one copy per instruction set (Highway), the best
// the CPU runs chosen at each call.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "vector_math.cpp"
#include "hwy/foreach_target.h" // IWYU pragma: keep

#include "hwy/highway.h"
#include "simd_math-inl.h"

#include <cmath>
#include <cstddef>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace solmet::HWY_NAMESPACE {

// Applies f to in[0..n) into out[0..n), whole vectors from the arrays, the
// last part of one through a buffer (nothing read or written past n).
template <class D, class F>
HWY_INLINE void ForEachVector(D d, const double* in, double* out, std::size_t n, F f) {
    const std::size_t N = hn::Lanes(d);
    std::size_t k = 0;
    for (; k + N <= n; k += N)
        f(in + k, out + k);
    if (k < n) {
        HWY_ALIGN double buf[HWY_MAX_BYTES / sizeof(double)] = {};
        std::memcpy(buf, in + k, (n - k) * sizeof(double));
        f(buf, buf);
        std::memcpy(out + k, buf, (n - k) * sizeof(double));
    }
}

void ErfArray(const double* in, double* out, std::size_t n) {
    const hn::ScalableTag<double> d;
    ForEachVector(d, in, out, n, [d](const double* from, double* to) {
        const auto x = hn::LoadU(d, from);
        const auto ax = hn::Abs(x);
        // Most arguments of the slug solutions lie far from the cloud, where
        // erf is exactly +-1 (from 6 on): such a vector needs no evaluation.
        const auto saturated = hn::Ge(ax, hn::Set(d, 6.0));
        if (hn::AllTrue(d, hn::Or(saturated, hn::IsNaN(x)))) {
            hn::StoreU(hn::IfThenElse(saturated, hn::CopySignToAbs(hn::Set(d, 1.0), x), x), d, to);
            return;
        }
        hn::StoreU(Erf(d, x), d, to);
        // Where erf rounds to +-1 or to its neighbour is the edge of the
        // saturated stretches, which decides how long a slug at the toxicity
        // value counts as exposed: taken from std::erf, so that edge is the C
        // library's exactly.
        const auto edge = hn::And(hn::Ge(ax, hn::Set(d, 5.8)), hn::Not(saturated));
        if (!hn::AllFalse(d, edge)) {
            for (std::size_t l = 0; l < hn::Lanes(d); ++l) {
                const double v = hn::ExtractLane(x, l);
                const double a = std::fabs(v);
                if (a >= 5.8 && a < 6.0) to[l] = std::erf(v);
            }
        }
    });
}

void ExpArray(const double* in, double* out, std::size_t n) {
    const hn::ScalableTag<double> d;
    ForEachVector(d, in, out, n, [d](const double* from, double* to) {
        hn::StoreU(Exp(d, hn::LoadU(d, from)), d, to);
    });
}

} // namespace solmet::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "vector_math.hpp"

namespace solmet {

HWY_EXPORT(ErfArray);
HWY_EXPORT(ExpArray);

void erf_batch(const double* in, double* out, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(ErfArray)(in, out, n);
}

void exp_batch(const double* in, double* out, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(ExpArray)(in, out, n);
}

} // namespace solmet

#endif // HWY_ONCE
