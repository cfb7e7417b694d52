#pragma once
// Forced into model/vector_math.cpp in the fuzz build only. clang refuses to
// pass AVX vectors to a function declared without the instruction set that
// defines their calling convention; these declarations give the vector erf
// and exp entry points the instruction sets they are called under (GCC accepts
// the model's plain declarations as they are). Repeating them is harmless once
// the model declares them the same way.

#include <immintrin.h>

extern "C" {
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_erf(__m512d);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_erf(__m256d);
__attribute__((target("avx512f"))) __m512d Sleef_expd8_u10avx512f(__m512d);
__attribute__((target("avx2"))) __m256d Sleef_expd4_u10avx2(__m256d);
}
