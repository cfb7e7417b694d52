#!/usr/bin/env bash
# Builds SOLMET with its tests and runs every suite headless (Qt offscreen).
# SOLMET_SANITIZE=1 runs the same suites under AddressSanitizer and
# UndefinedBehaviorSanitizer in a build of their own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/deps.sh

build=build/test
# The benchmarks are built (not run) with the tests, so that they keep compiling.
extra=(-DSOLMET_BUILD_BENCH=ON)
if [[ "${SOLMET_SANITIZE:-0}" == 1 ]]; then
  build=build/sanitize
  extra=(-DSOLMET_SANITIZE=ON -DSOLMET_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  # A sanitizer report names the call chain that led to it. (The window
  # tests bring their own leak suppressions for Qt's offscreen platform.)
  export UBSAN_OPTIONS="print_stacktrace=1"
fi

echo "test: configuring $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "${extra[@]}" >/dev/null
echo "test: building"
cmake --build "$build" -j 2
echo "test: running every suite"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j 2
