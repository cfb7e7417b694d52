#!/usr/bin/env bash
# Unpacks Debian's source packages of cminpack and Highway, at the versions
# the desktop links (the installed libcminpack-dev and libhwy-dev), with
# Debian's patches applied: the libraries that the WebAssembly engine
# (scripts/web-deps.sh) and the Windows build (scripts/cross-windows.sh) build
# themselves, since Debian has no build of them for those platforms.
#   scripts/debian-sources.sh SRC_DIR   (each package in SRC_DIR/<package>)
# Needs dpkg-dev, xz-utils and patch (scripts/deps.sh installs them with
# either platform's group), and adds Debian's source lines to apt when the
# machine has none.
set -euo pipefail
src=$(realpath -m "$1")
mkdir -p "$src"
sudo_cmd=()
[[ $(id -u) == 0 ]] || sudo_cmd=(sudo)

# The version of the installed desktop package, for apt-get source.
installed() { dpkg-query -W -f='${Version}' "$1:amd64" 2>/dev/null || dpkg-query -W -f='${Version}' "$1"; }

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

if [[ -d $src/cminpack && -d $src/highway ]]; then
  exit 0
fi
if ! apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx Sources; then
  echo "== adding Debian's source lines to apt"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/solmet-deb-src.sources >/dev/null
  "${sudo_cmd[@]}" apt-get update -q
fi
fetch cminpack "$(installed libcminpack-dev)"
fetch highway "$(installed libhwy-dev)"
