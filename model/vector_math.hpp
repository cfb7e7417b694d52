#pragma once
// Error function and exponential over contiguous arrays: the inner kernels of
// the slug solutions (millions of values per calculation). One copy per
// instruction set, the best this CPU runs chosen at each call
// (simd_targets.hpp).

#include <cstddef>

namespace solmet {

// out[k] = erf(in[k]) for k < n; in and out may be the same array. Within
// 2 ulp of std::erf; exactly std::erf's value for 5.8 <= |v| < 6 (where erf
// rounds to +-1), exactly +1 or -1 from |v| >= 6 on and for +-inf, NaN for NaN.
void erf_batch(const double* in, double* out, std::size_t n);

// out[k] = exp(in[k]) for k < n; in and out may be the same array. Within
// 2 ulp of std::exp, subnormal results included; exactly 0 below -746 and for
// -inf, +inf above 709.79 and for +inf, NaN for NaN.
void exp_batch(const double* in, double* out, std::size_t n);

} // namespace solmet
