#!/usr/bin/env bash
# Builds the calculator in Release and starts it; its arguments go to the
# program (a case file to open, --help, --version).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/deps.sh
echo "run: configuring build/release"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF >/dev/null
echo "run: building"
cmake --build build/release -j 2 --target solmet
echo "run: starting build/release/app/solmet"
exec build/release/app/solmet "$@"
