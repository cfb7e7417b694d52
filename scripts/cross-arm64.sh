#!/usr/bin/env bash
# The arm64 check: cross-builds the model, the field text rules, the case file
# and solmet-cli with Debian's g++-aarch64-linux-gnu, runs the model's tests
# (every vector kernel on each instruction set the emulated CPU offers: NEON
# and SVE) under qemu-user, and compares the two worked examples of the arm64
# solmet-cli with the native one's. Installs what it needs first
# (SOLMET_WITH_ARM64=1 scripts/deps.sh).
#   scripts/cross-arm64.sh [BUILD_DIR]   (default build/arm64)
# With SOLMET_ARM64_BENCH=1 it also builds the model's benchmark and measures
# the three driver cases under qemu (emulated: the times say how the arm64
# kernels compare with each other, not how fast an arm64 CPU is).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
SOLMET_WITH_ARM64=1 bash scripts/deps.sh

build=${1:-build/arm64}
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
  -DSOLMET_BUILD_APP=OFF -DBUILD_TESTING=ON -DSOLMET_BUILD_BENCH="${SOLMET_ARM64_BENCH:-0}"
targets=(solmet-cli solmet_model_tests)
[[ "${SOLMET_ARM64_BENCH:-0}" == 1 ]] && targets+=(solmet_model_bench)
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

# The loader and C library of the multiarch libc6:arm64 (see the toolchain file).
run_arm64() { qemu-aarch64 -L / "$@"; }

echo "== model tests under qemu-aarch64"
run_arm64 "$build/tests/model/solmet_model_tests" --gtest_brief=1

# The native solmet-cli to compare with: the one of the usual build.
native=build/dev/cli/solmet-cli
if [[ ! -x $native ]]; then
  cmake -S . -B build/dev -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/dev -j"$jobs" --target solmet-cli
fi

echo "== worked examples: arm64 against native"
examples=(
  "--load 20 --width 10 --depth 1 --velocity 1 --misapplication-length 30 --toxicity 100"
  "--load 1000 --width 4 --depth 1 --velocity 1 --misapplication-length 100 --toxicity 22.5"
)
status=0
for e in "${examples[@]}"; do
  # shellcheck disable=SC2086
  a=$(run_arm64 "$build/cli/solmet-cli" reach --json $e)
  # shellcheck disable=SC2086
  n=$("$native" reach --json $e)
  python3 scripts/same_answers.py "$n" "$a" || status=1
done

if [[ "${SOLMET_ARM64_BENCH:-0}" == 1 ]]; then
  echo "== model benchmark under qemu-aarch64 (emulated)"
  for target in NEON SVE; do
    SOLMET_SIMD_TARGET=$target run_arm64 "$build/bench/solmet_model_bench" \
      --benchmark_filter='BM_driver/' --benchmark_min_time=0.2
  done
fi
exit $status
