#include "vector_math.hpp"

#include <cmath>
#include <immintrin.h>

// Vector entry points, declared here because their headers expose them only to
// translation units compiled for those instruction sets, while the program must
// still run on CPUs without them; they are called only after the run-time CPU
// check. erf comes from glibc's vector math library (libmvec, within 2 ulp of
// std::erf and about five times faster here than SLEEF's), exp from SLEEF
// (within 1 ulp).
// Each carries its instruction set, which fixes how its vectors are passed.
extern "C" {
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_erf(__m512d); // libmvec
__attribute__((target("avx2"))) __m256d _ZGVdN4v_erf(__m256d);    // libmvec
__attribute__((target("avx512f"))) __m512d Sleef_expd8_u10avx512f(__m512d);
__attribute__((target("avx2"))) __m256d Sleef_expd4_u10avx2(__m256d);
}

namespace solmet {

namespace {

void erf_scalar(const double* in, double* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        out[k] = std::erf(in[k]);
}

__attribute__((target("avx512f"))) void erf_avx512(const double* in, double* out, std::size_t n) {
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m512d v = _mm512_loadu_pd(in + k);
        _mm512_storeu_pd(out + k, _ZGVeN8v_erf(v));
    }
    for (; k < n; ++k)
        out[k] = std::erf(in[k]);
}

__attribute__((target("avx2,fma"))) void erf_avx2(const double* in, double* out, std::size_t n) {
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256d v = _mm256_loadu_pd(in + k);
        _mm256_storeu_pd(out + k, _ZGVdN4v_erf(v));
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
    // Only arguments inside (-6, 6) need evaluating: beyond, erf is exactly
    // +-1 in double precision, and NaN stays NaN. In the slug solutions most
    // arguments are saturated (the cloud is far from most sample times), so
    // the unsaturated ones are gathered, evaluated in one pass (padded to whole
    // vectors, so every value goes through the same kernel) and scattered back.
    constexpr std::size_t chunk = 512;
    double buf[chunk];
    unsigned short idx[chunk];
    for (std::size_t k0 = 0; k0 < n; k0 += chunk) {
        const std::size_t m = n - k0 < chunk ? n - k0 : chunk;
        std::size_t active = 0;
        for (std::size_t k = 0; k < m; ++k) {
            const double v = in[k0 + k];
            const double av = std::fabs(v);
            if (av < 5.8) {
                idx[active] = static_cast<unsigned short>(k);
                buf[active++] = v;
            } else if (av < 6) {
                // Where erf rounds to +-1 or to its neighbour is the edge of the
                // saturated stretches; take it from std::erf so that edge is the
                // scalar library's exactly.
                out[k0 + k] = std::erf(v);
            } else {
                out[k0 + k] = std::isnan(v) ? v : std::copysign(1.0, v);
            }
        }
        if (active == 0) continue;
        const std::size_t padded = (active + 7) / 8 * 8;
        for (std::size_t q = active; q < padded; ++q)
            buf[q] = 0.0;
        kernel(buf, buf, padded);
        for (std::size_t q = 0; q < active; ++q)
            out[k0 + idx[q]] = buf[q];
    }
}

void exp_batch(const double* in, double* out, std::size_t n) {
    // SLEEF's exp underflows to exactly 0 where std::exp does (checked from
    // -2000 to 10), so the kernel's values are used as they come.
    chosen().exp(in, out, n);
}

const char* vector_math_kernel() {
    return chosen().name;
}

} // namespace solmet
