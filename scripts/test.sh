#!/usr/bin/env bash
# Builds SOLMET with its tests and runs every suite headless (Qt offscreen).
#
# The build (build/test) is compiled with the flags of the Debian package, so
# that the suites test what is shipped and the package's build
# (scripts/package-check.sh) finds its objects in the compiler cache; the page's checks and the arm64 and Windows checks hold
# their answers to its solmet-cli.
#
# SOLMET_SANITIZE=1 builds the suites where a fault of memory or undefined
# behaviour can hide in our code (build/sanitize: the model, the field text
# rules, the case file, the form, the command line with its report module, the
# report, and the window's case and form tests; the ctest label "memory") under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs them alone.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/deps.sh
# shellcheck source=build-env.sh
source scripts/build-env.sh

build=$solmet_test_build
targets=(all)
labels=()
if [[ "${SOLMET_SANITIZE:-0}" == 1 ]]; then
  build=build/sanitize
  # Line tables are enough for a sanitizer's report to name file and line,
  # at a fraction of the compile and link time of full debug information.
  extra=(-DSOLMET_SANITIZE=ON -DSOLMET_BUILD_BENCH=OFF -DSOLMET_UNITY_BUILD=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
  targets=(solmet_memory_suites)
  labels=(-L memory)
  # A sanitizer report names the call chain that led to it. (The window
  # tests bring their own leak suppressions for Qt's offscreen platform.)
  export UBSAN_OPTIONS="print_stacktrace=1"
fi

echo "test: configuring $build"
if [[ "${SOLMET_SANITIZE:-0}" == 1 ]]; then
  cmake -S . -B "$build" "${extra[@]}" "${solmet_launcher[@]}" >/dev/null
else
  solmet_configure_test_build
fi
echo "test: building ${targets[*]}"
locked cmake --build "$build" -j 2 --target "${targets[@]}"
echo "test: running the suites"
export QT_QPA_PLATFORM=offscreen
locked ctest --test-dir "$build" --output-on-failure -j 2 "${labels[@]}"
