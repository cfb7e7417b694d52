#!/usr/bin/env bash
# The arm64 check: cross-builds the Qt-free libraries, solmet-cli and their
# test suites (the model's, with every vector kernel on each instruction set
# the emulated CPU offers, NEON and SVE; the field text rules'; the case
# file's; the form's; the command line's, which runs the arm64 solmet-cli as a
# process) with Debian's g++-aarch64-linux-gnu, runs every suite under
# qemu-user, and compares the arm64 solmet-cli's answers to the two worked
# examples and a batch of 50 scenarios with the native one's. Installs what it
# needs first (SOLMET_WITH_ARM64=1 scripts/deps.sh).
#   scripts/cross-arm64.sh [BUILD_DIR]   (default build/arm64)
# With SOLMET_ARM64_BENCH=1 it also builds the model's benchmark and measures
# the three driver cases under qemu (emulated: the times say how the arm64
# kernels compare with each other, not how fast an arm64 CPU is).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
SOLMET_WITH_ARM64=1 bash scripts/deps.sh
# shellcheck source=build-env.sh
source scripts/build-env.sh

build=${1:-build/arm64}
# The suites are run here, one by one, not through ctest: listing their tests
# at build time would start each under qemu for nothing.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
  -DSOLMET_BUILD_APP=OFF -DBUILD_TESTING=ON -DSOLMET_BUILD_BENCH="${SOLMET_ARM64_BENCH:-0}" -DSOLMET_UNITY_BUILD=ON \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST "${solmet_launcher[@]}" >/dev/null
suites=(tests/model/solmet_model_tests tests/text/test_field_text tests/text/test_field_check
  tests/text/test_readable tests/text/test_visible tests/text/test_clock_time
  tests/text/test_point_distance tests/text/test_decimal_chars tests/casefile/test_case_file
  tests/form/test_form_steps tests/cli/solmet_cli_tests)
targets=(solmet-cli)
for s in "${suites[@]}"; do targets+=("${s##*/}"); done
[[ "${SOLMET_ARM64_BENCH:-0}" == 1 ]] && targets+=(solmet_model_bench)
echo "== building ${#suites[@]} suites and solmet-cli for arm64"
locked cmake --build "$build" -j 2 --target "${targets[@]}"

# The loader and C library of the multiarch libc6:arm64 (see the toolchain file).
emulator="qemu-aarch64 -L /"
run_arm64() { $emulator "$@"; }
export SOLMET_CLI_EMULATOR=$emulator

echo "== the suites under qemu-aarch64"
status=0
solmet_run_suites arm64 2 "$build/suite-logs" "$emulator" "${suites[@]/#/$build/}" || status=1

echo "== worked examples and a batch: arm64 against native"
solmet_native_cli
examples=(
  "--load 20 --width 10 --depth 1 --velocity 1 --misapplication-length 30 --toxicity 100"
  "--load 1000 --width 4 --depth 1 --velocity 1 --misapplication-length 100 --toxicity 22.5"
)
for e in "${examples[@]}"; do
  # shellcheck disable=SC2086
  a=$(run_arm64 "$build/cli/solmet-cli" reach --json $e)
  # shellcheck disable=SC2086
  n=$("$solmet_native" reach --json $e)
  python3 scripts/same_answers.py "$n" "$a" || status=1
done
scenarios=$build/scenarios.jsonl
python3 bench/cli/make_scenarios.py 50 >"$scenarios"
n_batch=$("$solmet_native" batch "$scenarios" || true)
a_batch=$(run_arm64 "$build/cli/solmet-cli" batch "$scenarios" || true)
python3 scripts/same_answers.py --lines "$n_batch" "$a_batch" || status=1

if [[ "${SOLMET_ARM64_BENCH:-0}" == 1 ]]; then
  echo "== model benchmark under qemu-aarch64 (emulated)"
  for target in NEON SVE; do
    SOLMET_SIMD_TARGET=$target run_arm64 "$build/bench/solmet_model_bench" \
      --benchmark_filter='BM_driver/' --benchmark_min_time=0.2
  done
fi
exit $status
