#!/usr/bin/env bash
# What the page's checks stand on: the libraries the engine needs
# (scripts/web-deps.sh), the engine (emcmake, build/web) and the native
# solmet-cli the engine and the page are held to (that of build/test).
#   scripts/web-build.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/web-deps.sh
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc)
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/web -j"$jobs"
root=$PWD
# shellcheck source=build-env.sh
source scripts/build-env.sh
solmet_native_cli
