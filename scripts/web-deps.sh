#!/usr/bin/env bash
# The libraries the WebAssembly engine needs that Debian has no Emscripten build
# of: cminpack and Highway, built from Debian's own source packages at the
# versions the desktop links (the installed libcminpack-dev and libhwy-dev), and
# the header-only Boost.Math and nlohmann/json of the desktop, all staged under
# one prefix for `emcmake cmake -DCMAKE_PREFIX_PATH=PREFIX`.
#   scripts/web-deps.sh [PREFIX]   (default build/web-deps)
# Installs what it needs first (SOLMET_WITH_WEB=1 scripts/deps.sh); the sources
# come from scripts/debian-sources.sh.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
SOLMET_WITH_WEB=1 bash scripts/deps.sh
# Debian's Emscripten runs its JavaScript optimiser under Node with acorn, which
# Debian installs for Node under /usr/share/nodejs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
root=$PWD
prefix=$(realpath -m "${1:-build/web-deps}")
src=$prefix/src
mkdir -p "$src" "$prefix/include"
bash scripts/debian-sources.sh "$src"

echo "== cminpack"
emcmake cmake -S "$src/cminpack" -B "$src/cminpack/build-web" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=OFF -DUSE_BLAS=OFF -DBUILD_EXAMPLES=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$src/cminpack/build-web" -j"$(nproc)" --target install >/dev/null

echo "== highway"
emcmake cmake -S "$src/highway" -B "$src/highway/build-web" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=OFF -DHWY_ENABLE_CONTRIB=OFF -DHWY_ENABLE_EXAMPLES=OFF \
  -DHWY_ENABLE_TESTS=OFF -DCMAKE_CXX_FLAGS=-msimd128 -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$src/highway/build-web" -j"$(nproc)" --target install >/dev/null

echo "== header-only libraries of the desktop"
# Linked, not copied: the very headers the desktop compiles with, and nothing
# else of /usr/include (whose C library headers are not Emscripten's).
ln -sfn /usr/include/boost "$prefix/include/boost"
ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
echo "staged in $prefix"
