#!/usr/bin/env bash
# Builds the Debian package as a packager would (CPack from the CMake project,
# compiled with dpkg-buildflags' hardening flags), checks it with lintian,
# installs it with apt-get, runs the installed solmet-cli on the worked
# example and on the example case it ships, then removes the package.
#
#   bash scripts/package-check.sh [BUILD_DIR]     (as root or with sudo)
#
# BUILD_DIR: a build of this tree configured with the package's flags, such as
# build/test of scripts/test.sh, to make the package from (brought up to date
# first) instead of building build/package. SOLMET_LOCK=FILE takes that lock
# (flock) around the build, for machines shared with other builds. Leaves
# BUILD/solmet_<version>_<arch>.deb.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
SOLMET_WITH_PACKAGE=1 bash scripts/deps.sh
# shellcheck source=build-env.sh
source scripts/build-env.sh
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

solmet_package_flags
build=${1:-build/package}
if [[ $# -ge 1 ]]; then
  # The package's flags and prefix must be the ones that build was made with.
  for flag in "${solmet_flags[@]}"; do
    name=${flag%%=*}; name=${name#-D}; value=${flag#*=}
    if [[ $(sed -n "s/^$name:[A-Z]*=//p" "$build/CMakeCache.txt") != "$value" ]]; then
      echo "package: FAILED: $build was not configured with the package's $name" >&2
      exit 1
    fi
  done
  echo "package: from $build"
else
  echo "package: configuring $build (prefix /usr, no tests, dpkg-buildflags)"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSOLMET_BUILD_BENCH=OFF \
    "${solmet_flags[@]}" "${solmet_launcher[@]}" >/dev/null
fi
echo "package: building"
locked cmake --build "$build" -j 2
rm -f "$build"/solmet_*.deb
(cd "$build" && locked cpack -G DEB >/dev/null)
debs=("$build"/solmet_*_"$(dpkg --print-architecture)".deb)
deb=${debs[0]}
if [[ ${#debs[@]} -ne 1 || ! -f $deb ]]; then
  echo "package: FAILED: cpack made no solmet_<version>_<arch>.deb" >&2
  exit 1
fi
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"
dpkg-deb --field "$deb" Version Installed-Size Depends

# Every program and library of the package: stripped, relocations read-only
# and bound at start.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
while IFS= read -r -d '' f; do
  file -b "$f" | grep -q '^ELF' || continue
  name=${f#"$unpacked"}
  if ! readelf -lW "$f" | grep -q GNU_RELRO || ! readelf -dW "$f" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW'; then
    echo "package: FAILED: $name is not linked with -z relro -z now" >&2
    exit 1
  fi
  if readelf -SW "$f" | grep -q '\.debug_info\|\.symtab'; then
    echo "package: FAILED: $name is not stripped" >&2
    exit 1
  fi
done < <(find "$unpacked" -type f -print0)
if ! find "$unpacked" -type f -exec sh -c 'readelf --dyn-syms -W "$1" 2>/dev/null' _ {} \; | grep -q '__[a-z_]*_chk'; then
  echo "package: FAILED: no fortified libc call in any program (-D_FORTIFY_SOURCE missing?)" >&2
  exit 1
fi

echo "package: lintian"
lintian --display-info --fail-on error,warning --tag-display-limit 0 "$deb"
echo "package: lintian reports no error and no warning"

echo "package: installing"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
trap 'rm -rf "$unpacked"; DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq solmet >/dev/null || true' EXIT

fail() {
  echo "package: FAILED: $*" >&2
  exit 1
}
[[ $(command -v solmet-cli) == /usr/bin/solmet-cli ]] || fail "solmet-cli is not /usr/bin/solmet-cli"
answer=$(solmet-cli reach --load 20 --width 10 --depth 1 --velocity 1 \
  --misapplication-length 30 --toxicity 100)
echo "$answer"
grep -q 'affected reach length: 281 ft' <<<"$answer" || fail "the worked example is not 281 ft"
example=/usr/share/doc/solmet/examples/worked-example.solmet
[[ -f $example ]] || fail "$example is not installed"
out=$(mktemp -d)
QT_QPA_PLATFORM=offscreen solmet-cli report "$example" -o "$out/worked-example.pdf"
[[ $(head -c 5 "$out/worked-example.pdf") == "%PDF-" ]] || fail "the report is not a PDF"
echo "package: report of $example: $(du -k "$out/worked-example.pdf" | cut -f1) KiB of PDF"
rm -rf "$out"
man -w solmet-cli >/dev/null || fail "man cannot find solmet-cli(1)"

echo "package: removing"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq solmet >/dev/null
trap 'rm -rf "$unpacked"' EXIT
[[ ! -e /usr/bin/solmet-cli && ! -e /usr/bin/solmet ]] || fail "the programs are still there after removal"
echo "package: built, checked, installed, run and removed"
