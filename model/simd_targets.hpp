#pragma once
// The instruction sets the model's vector kernels are compiled for, which of
// them this CPU runs, and how to pin one of them (for tests and benchmarks).
//
// The kernels are written once with Highway and compiled for AVX-512 (AVX3),
// AVX2, SSE4 and a portable scalar fallback on x86-64, for NEON and SVE on
// arm64; at run time each call goes to the best one the CPU runs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace solmet::simd {

// One instruction set, as Highway numbers it (a single bit).
using Target = std::int64_t;

// The instruction sets the kernels are compiled for, best first.
std::vector<Target> compiled_targets();

// Of those, the ones this CPU runs, best first.
std::vector<Target> targets_here();

// Highway's name of a target: "AVX3", "AVX2", "SSE4", "SCALAR", "NEON", "SVE".
std::string target_name(Target t);

// The target of targets_here() named name (case does not matter), 0 when none.
Target target_named(std::string_view name);

// The target the kernels run on now.
Target active_target();

// Makes every kernel run on t, one of targets_here(), until unpin(). For the
// whole process: only between calculations, never while a kernel runs.
void pin(Target t);

// The kernels go back to the best target of this CPU.
void unpin();

// Pins the target named by the environment variable SOLMET_SIMD_TARGET, when
// it is set. False, with nothing pinned, when it names no target this CPU
// runs.
bool pin_from_environment();

} // namespace solmet::simd
