#!/usr/bin/env bash
# Builds the Debian source and binary packages as a packager would
# (dpkg-buildpackage -us -uc on debian/, from an orig tarball written by git
# archive), checks both with lintian, installs the binary package with
# apt-get, runs debian/tests/cli (the autopkgtest: the installed solmet-cli on
# the worked examples and the case the package ships) and purges it.
#
#   bash scripts/package-check.sh     (as root or with sudo)
#
# Builds what is committed, with the uncommitted changes to tracked files
# (git stash create), in build/debian/. DEB_BUILD_OPTIONS=nocheck leaves out
# the suites (.ci/run has run them in its tests step); without it dh_auto_test
# runs them all offline under Qt's offscreen platform. The compiler cache is
# that of scripts/build-env.sh, so a tree whose build/test is up to date
# compiles little. DEBFULLNAME and DEBEMAIL, when both are set, name the
# packager in the package's Maintainer field and changelog (debian/ names the
# project's role account). SOLMET_LOCK=FILE takes that lock (flock) around the
# build, for machines shared with other builds. Leaves build/debian/solmet_*.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
SOLMET_WITH_PACKAGE=1 bash scripts/deps.sh
# shellcheck source=build-env.sh
source scripts/build-env.sh
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
fail() {
  echo "package: FAILED: $*" >&2
  exit 1
}

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
upstream=${version%-*}
[[ $upstream == $(sed -n 's/^project(SOLMET VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt) ]] ||
  fail "debian/changelog's $version is not the project's version"
arch=$(dpkg --print-architecture)
out=build/debian
tree=$(git stash create)
tree=${tree:-HEAD}
rm -rf "$out"
mkdir -p "$out"
# The orig tarball holds upstream's files alone; debian/ goes into the
# Debian tarball of the 3.0 (quilt) format.
git archive --format=tar --prefix="solmet-$upstream/" "$tree" -- . ':(exclude)debian' |
  xz -6 -T0 >"$out/solmet_$upstream.orig.tar.xz"
tar -xf "$out/solmet_$upstream.orig.tar.xz" -C "$out"
src=$out/solmet-$upstream
git archive --format=tar "$tree" debian | tar -x -C "$src"
if [[ -n ${DEBFULLNAME:-} && -n ${DEBEMAIL:-} ]]; then
  packager="$DEBFULLNAME <$DEBEMAIL>"
  sed -i "s/^Maintainer: .*/Maintainer: $packager/" "$src/debian/control"
  sed -i "0,/^ -- .*>  /s// -- $packager  /" "$src/debian/changelog"
fi

echo "package: dpkg-buildpackage -us -uc in $src (DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-})"
profiles=()
if [[ " ${DEB_BUILD_OPTIONS:-} " == *" nocheck "* ]]; then profiles=(-Pnocheck); fi
ccache_before=$(ccache --print-stats 2>/dev/null | awk '$1 ~ /^(direct_cache_hit|preprocessed_cache_hit|cache_miss)$/ {print $1"="$2}' | tr '\n' ' ')
start=$(date +%s)
(cd "$src" && locked dpkg-buildpackage -us -uc -J2 "${profiles[@]}" >../build.log 2>&1) ||
  { tail -n 40 "$out/build.log"; fail "dpkg-buildpackage (log: $out/build.log)"; }
echo "package: dpkg-buildpackage took $(($(date +%s) - start)) s"
if command -v ccache >/dev/null; then
  echo "package: compiler cache before the build: $ccache_before"
  echo "package: compiler cache after the build:  $(ccache --print-stats | awk '$1 ~ /^(direct_cache_hit|preprocessed_cache_hit|cache_miss)$/ {print $1"="$2}' | tr '\n' ' ')"
fi
changes=$out/solmet_${version}_$arch.changes
deb=$out/solmet_${version}_$arch.deb
[[ -f $changes && -f $deb && -f $out/solmet_$version.dsc ]] || fail "dpkg-buildpackage made no $deb and .dsc"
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
    fail "$name is not linked with -z relro -z now"
  fi
  if readelf -SW "$f" | grep -q '\.debug_info\|\.symtab'; then
    fail "$name is not stripped"
  fi
done < <(find "$unpacked" -type f -print0)
if ! find "$unpacked" -type f -exec sh -c 'readelf --dyn-syms -W "$1" 2>/dev/null' _ {} \; | grep -q '__[a-z_]*_chk'; then
  fail "no fortified libc call in any program (-D_FORTIFY_SOURCE missing?)"
fi
# debhelper's copyright and changelogs, each once.
for f in copyright changelog.gz changelog.Debian.gz; do
  [[ -f $unpacked/usr/share/doc/solmet/$f ]] || fail "the package has no /usr/share/doc/solmet/$f"
done

echo "package: lintian (source and binary)"
lintian --display-info --fail-on error,warning --tag-display-limit 0 "$changes"
echo "package: lintian reports no error and no warning"

echo "package: installing"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
trap 'rm -rf "$unpacked"; DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get purge -y -qq solmet >/dev/null || true' EXIT
AUTOPKGTEST_TMP=$(mktemp -d) sh debian/tests/cli

echo "package: purging"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get purge -y -qq solmet >/dev/null
trap 'rm -rf "$unpacked"' EXIT
[[ ! -e /usr/bin/solmet-cli && ! -e /usr/bin/solmet && ! -e /usr/share/doc/solmet ]] ||
  fail "the package's files are still there after purging"
echo "package: built, checked, installed, run and purged"
