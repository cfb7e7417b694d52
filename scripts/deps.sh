#!/usr/bin/env bash
# Installs the Debian 12 packages SOLMET needs to build, run and test, skipping
# those already present. Safe to run any number of times.
set -euo pipefail

packages=(
  g++ cmake make ninja-build pkg-config ccache
  # dpkg-buildflags: the test build takes the package's flags
  dpkg-dev
  qtbase5-dev qtbase5-dev-tools
  libcminpack-dev nlohmann-json3-dev libcli11-dev libhwy-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libqwt-qt5-dev libqt5svg5-dev libboost-dev
  desktop-file-utils xvfb xauth poppler-utils
  # the case file's MIME magic, read back as a file manager reads it (gio)
  libglib2.0-bin
  # the manual pages' and the AppStream metainfo's checks
  groff-base man-db appstream
  # the Xvfb click-through of the window: real clicks and keys, screenshots
  xdotool x11-utils imagemagick
)
# scripts/package-check.sh: dpkg-buildpackage with debhelper (dpkg-shlibdeps), file and
# lintian, only for that step.
if [[ "${SOLMET_WITH_PACKAGE:-0}" == 1 ]]; then
  packages+=(dpkg-dev debhelper file binutils lintian xz-utils)
fi
# scripts/cross-arm64.sh: the cross compiler, the arm64 development packages
# of the model and its tests (multiarch), and qemu-user to run them.
arm64_packages=(g++-aarch64-linux-gnu qemu-user libc6:arm64 libstdc++6:arm64 libgomp1:arm64
                libhwy-dev:arm64 libcminpack-dev:arm64 libgtest-dev:arm64
                libbenchmark-dev:arm64)
if [[ "${SOLMET_WITH_ARM64:-0}" == 1 ]]; then
  packages+=("${arm64_packages[@]}")
fi
# scripts/web-deps.sh and the WebAssembly engine: Debian's Emscripten, the
# acorn parser its optimiser loads under Node, and what unpacks and patches
# Debian's source packages of the libraries it builds.
if [[ "${SOLMET_WITH_WEB:-0}" == 1 ]]; then
  packages+=(emscripten node-acorn nodejs dpkg-dev xz-utils patch)
  # scripts/web-page.sh: the page's tests run in Debian's Chromium, driven
  # by playwright-core from npm (no browser download). A Node.js that ships
  # its own npm (NodeSource's) needs no Debian npm, which would conflict.
  packages+=(chromium)
  command -v npm >/dev/null || packages+=(npm)
fi
# scripts/cross-windows.sh: Debian's mingw-w64 compiler with POSIX threads
# (std::thread and OpenMP), wine64 to run what it builds, ccache, what unpacks
# and patches Debian's sources of Highway and cminpack, GoogleTest's sources
# (/usr/src/googletest), and zip for the archive.
if [[ "${SOLMET_WITH_WINDOWS:-0}" == 1 ]]; then
  packages+=(g++-mingw-w64-x86-64-posix mingw-w64-common mingw-w64-x86-64-dev wine64 ccache
             dpkg-dev xz-utils patch googletest zip python3)
fi
# bench/cli/startup_timing.sh: whole-process times with hyperfine.
if [[ "${SOLMET_WITH_TIMING:-0}" == 1 ]]; then
  packages+=(hyperfine)
fi
# app/icons/make_images.sh: the icon's small sizes drawn from its SVG (the
# images are kept in the tree; only drawing them again needs this).
if [[ "${SOLMET_WITH_IMAGES:-0}" == 1 ]]; then
  packages+=(librsvg2-bin imagemagick)
fi
if [[ "${SOLMET_WITH_FUZZ:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-14-dev libomp-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "deps: all ${#packages[@]} system packages present"
  exit 0
fi

echo "deps: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
if [[ "${SOLMET_WITH_ARM64:-0}" == 1 ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "deps: done"
