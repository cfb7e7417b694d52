#include "vector_math.hpp"

#include <cmath>
#include <immintrin.h>

// SLEEF's header declares its AVX-512 and AVX2 entry points only when this
// translation unit itself is compiled for those instruction sets; the program
// must still run on CPUs without them, so the two are declared here and only
// called after the run-time CPU check.
extern "C" {
__m512d Sleef_erfd8_u10avx512f(__m512d);
__m256d Sleef_erfd4_u10avx2(__m256d);
__m512d Sleef_expd8_u10avx512f(__m512d);
__m256d Sleef_expd4_u10avx2(__m256d);
}

namespace solmet {

namespace {

// Beyond |v| = 6 the double nearest erf(v) is exactly +-1; pinning it there
// keeps saturated slugs exactly 0 (or exactly C0) whatever the vector kernel.
inline double saturate(double v, double e) {
    return std::fabs(v) >= 6 ? std::copysign(1.0, v) : e;
}

void erf_scalar(const double* in, double* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        out[k] = std::erf(in[k]);
}

__attribute__((target("avx512f"))) void erf_avx512(const double* in, double* out, std::size_t n) {
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m512d v = _mm512_loadu_pd(in + k);
        _mm512_storeu_pd(out + k, Sleef_erfd8_u10avx512f(v));
    }
    for (; k < n; ++k)
        out[k] = std::erf(in[k]);
}

__attribute__((target("avx2,fma"))) void erf_avx2(const double* in, double* out, std::size_t n) {
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256d v = _mm256_loadu_pd(in + k);
        _mm256_storeu_pd(out + k, Sleef_erfd4_u10avx2(v));
    }
    for (; k < n; ++k)
        out[k] = std::erf(in[k]);
}

void exp_scalar(const double* in, double* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        out[k] = std::exp(in[k]);
}

__attribute__((target("avx512f"))) void exp_avx512(const double* in, double* out, std::size_t n) {
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m512d v = _mm512_loadu_pd(in + k);
        _mm512_storeu_pd(out + k, Sleef_expd8_u10avx512f(v));
    }
    for (; k < n; ++k)
        out[k] = std::exp(in[k]);
}

__attribute__((target("avx2,fma"))) void exp_avx2(const double* in, double* out, std::size_t n) {
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256d v = _mm256_loadu_pd(in + k);
        _mm256_storeu_pd(out + k, Sleef_expd4_u10avx2(v));
    }
    for (; k < n; ++k)
        out[k] = std::exp(in[k]);
}

using Kernel = void (*)(const double*, double*, std::size_t);

struct Choice {
    Kernel erf;
    Kernel exp;
    const char* name;
};

Choice choose() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return {erf_avx512, exp_avx512, "avx512f"};
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return {erf_avx2, exp_avx2, "avx2"};
    return {erf_scalar, exp_scalar, "scalar"};
}

const Choice& chosen() {
    static const Choice c = choose();
    return c;
}

} // namespace

void erf_batch(const double* in, double* out, std::size_t n) {
    const Kernel kernel = chosen().erf;
    if (kernel == erf_scalar) return erf_scalar(in, out, n);
    // Keep the arguments we need for pinning: the kernel may write in place.
    constexpr std::size_t chunk = 256;
    double args[chunk];
    for (std::size_t k0 = 0; k0 < n; k0 += chunk) {
        const std::size_t m = n - k0 < chunk ? n - k0 : chunk;
        for (std::size_t k = 0; k < m; ++k)
            args[k] = in[k0 + k];
        kernel(args, out + k0, m);
        for (std::size_t k = 0; k < m; ++k)
            out[k0 + k] = saturate(args[k], out[k0 + k]);
    }
}

void exp_batch(const double* in, double* out, std::size_t n) {
    const Kernel kernel = chosen().exp;
    if (kernel == exp_scalar) return exp_scalar(in, out, n);
    // Pin the underflow: whatever the kernel, exp below -746 is exactly 0.
    constexpr std::size_t chunk = 256;
    double args[chunk];
    for (std::size_t k0 = 0; k0 < n; k0 += chunk) {
        const std::size_t m = n - k0 < chunk ? n - k0 : chunk;
        for (std::size_t k = 0; k < m; ++k)
            args[k] = in[k0 + k];
        kernel(args, out + k0, m);
        for (std::size_t k = 0; k < m; ++k)
            if (args[k] < -746) out[k0 + k] = 0.0;
    }
}

const char* vector_math_kernel() {
    return chosen().name;
}

} // namespace solmet
