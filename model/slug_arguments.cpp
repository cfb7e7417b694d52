#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "slug_arguments.cpp"
#include "hwy/foreach_target.h" // IWYU pragma: keep

#include "hwy/highway.h"

#include <cmath>
#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace solmet::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Whole vectors, then the last few times one by one with the same operations
// (the scalar square root and division round as the vector ones do).
void ExcessArguments(const double* tau, std::size_t n, double P, double lambda, double* ea,
                     double* eb) {
    const hn::ScalableTag<double> d;
    const std::size_t N = hn::Lanes(d);
    const auto four = hn::Set(d, 4.0), one = hn::Set(d, 1.0);
    const auto vP = hn::Set(d, P), vlambda = hn::Set(d, lambda);
    std::size_t k = 0;
    for (; k + N <= n; k += N) {
        const auto t = hn::LoadU(d, tau + k);
        const auto s = hn::Sqrt(hn::Div(hn::Mul(four, t), vP));
        const auto a = hn::Sub(one, t);
        hn::StoreU(hn::Div(a, s), d, ea + k);
        hn::StoreU(hn::Div(hn::Sub(a, vlambda), s), d, eb + k);
    }
    for (; k < n; ++k) {
        const double s = std::sqrt(4 * tau[k] / P);
        ea[k] = (1 - tau[k]) / s;
        eb[k] = (1 - tau[k] - lambda) / s;
    }
}

void SlugArguments(double x, double Ta, const double* tg, std::size_t n, double U, double K,
                   double Ls, double* ea, double* eb) {
    const hn::ScalableTag<double> d;
    const std::size_t N = hn::Lanes(d);
    const auto vTa = hn::Set(d, Ta), vU = hn::Set(d, U), c4K = hn::Set(d, 4 * K);
    const auto vx = hn::Set(d, x), vxL = hn::Set(d, x - Ls);
    std::size_t k = 0;
    for (; k + N <= n; k += N) {
        const auto t = hn::Mul(vTa, hn::LoadU(d, tg + k));
        const auto dd = hn::Sqrt(hn::Mul(c4K, t));
        const auto Ut = hn::Mul(vU, t);
        hn::StoreU(hn::Div(hn::Sub(vx, Ut), dd), d, ea + k);
        hn::StoreU(hn::Div(hn::Sub(vxL, Ut), dd), d, eb + k);
    }
    for (; k < n; ++k) {
        const double t = Ta * tg[k];
        const double dd = std::sqrt((4 * K) * t);
        ea[k] = (x - U * t) / dd;
        eb[k] = ((x - Ls) - U * t) / dd;
    }
}

} // namespace solmet::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include "slug_arguments.hpp"

namespace solmet {

HWY_EXPORT(ExcessArguments);
HWY_EXPORT(SlugArguments);

void excess_arguments(const double* tau, std::size_t n, double P, double lambda, double* ea,
                      double* eb) {
    HWY_DYNAMIC_DISPATCH(ExcessArguments)(tau, n, P, lambda, ea, eb);
}

void slug_arguments(double x, double Ta, const double* tg, std::size_t n, double U, double K,
                    double Ls, double* ea, double* eb) {
    HWY_DYNAMIC_DISPATCH(SlugArguments)(x, Ta, tg, n, U, K, Ls, ea, eb);
}

} // namespace solmet

#endif // HWY_ONCE
