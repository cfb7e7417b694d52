#pragma once
// Error function and exponential over contiguous arrays: the inner kernels of
// the slug solutions and of the downstream routing (millions of values per
// calculation).

#include <cstddef>

namespace solmet {

// out[k] = erf(in[k]) for k < n; in and out may be the same array.
// Uses a vector erf for AVX-512 or AVX2 (within 2 ulp of std::erf) where the CPU
// has it, chosen once at run time, and std::erf elsewhere. Exactly +1 or -1 for
// |v| >= 6 and for +-inf, NaN for NaN, like std::erf.
void erf_batch(const double* in, double* out, std::size_t n);

// out[k] = exp(in[k]) for k < n; in and out may be the same array. SLEEF's
// vector exp (error below 1 ulp) where the CPU has it, std::exp elsewhere;
// exactly 0 where std::exp underflows to 0, NaN for NaN.
void exp_batch(const double* in, double* out, std::size_t n);

// Which kernel erf_batch and exp_batch use on this CPU: "avx512f", "avx2" or "scalar".
const char* vector_math_kernel();

} // namespace solmet
