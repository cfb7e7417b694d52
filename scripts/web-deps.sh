#!/usr/bin/env bash
# The libraries the WebAssembly engine needs that Debian has no Emscripten build
# of: cminpack and Highway, built from Debian's own source packages at the
# versions the desktop links (the installed libcminpack-dev and libhwy-dev), and
# the header-only Boost.Math and nlohmann/json of the desktop, all staged under
# one prefix for `emcmake cmake -DCMAKE_PREFIX_PATH=PREFIX`.
#   scripts/web-deps.sh [PREFIX]   (default build/web-deps)
# Installs what it needs first (SOLMET_WITH_WEB=1 scripts/deps.sh), and adds
# Debian's source lines to apt when the machine has none.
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
sudo_cmd=()
[[ $(id -u) == 0 ]] || sudo_cmd=(sudo)

# The version of the installed desktop package, for apt-get source.
installed() { dpkg-query -W -f='${Version}' "$1:amd64" 2>/dev/null || dpkg-query -W -f='${Version}' "$1"; }

if ! apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx Sources; then
  echo "== adding Debian's source lines to apt"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/solmet-deb-src.sources >/dev/null
  "${sudo_cmd[@]}" apt-get update -q
fi

# Unpacks source package $1 at version $2 into $src/$1 (once). Where the mirror
# lacks the Debian part, the upstream tarball of the same version is used.
fetch() {
  local pkg=$1 version=$2 upstream=${2%-*}
  [[ -d $src/$pkg ]] && return
  (cd "$src" && apt-get source -q --download-only "$pkg=$version" || true)
  local orig
  orig=$(ls "$src/${pkg}_${upstream#*:}.orig.tar."* | head -1)
  mkdir -p "$src/$pkg"
  tar -xf "$orig" -C "$src/$pkg" --strip-components=1
  local debian
  debian=$(ls "$src/${pkg}_${version#*:}.debian.tar."* 2>/dev/null | head -1 || true)
  if [[ -n $debian ]]; then
    tar -xf "$debian" -C "$src/$pkg"
    if [[ -f $src/$pkg/debian/patches/series ]]; then
      (cd "$src/$pkg" && while read -r p _; do
        [[ -z $p || $p == \#* ]] || patch -p1 -s < "debian/patches/$p"
      done < debian/patches/series)
    fi
  else
    echo "note: Debian's changes to $pkg $version are not on the mirror; upstream $upstream as released" >&2
  fi
}

fetch cminpack "$(installed libcminpack-dev)"
fetch highway "$(installed libhwy-dev)"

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
