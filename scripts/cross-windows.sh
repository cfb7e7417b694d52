#!/usr/bin/env bash
# The Windows check and archive: cross-builds solmet-cli.exe and the Qt-free
# test suites with Debian's mingw-w64 (x86_64-w64-mingw32-g++-posix), runs the
# suites under wine64, answers the two worked examples and a batch with the
# Windows program and with the native one and compares them, then packs
# build/windows/solmet-cli-VERSION-windows-x86_64.zip: the program, the
# mingw runtime DLLs it loads, the licences of all it holds and a README.
# Installs what it needs first (SOLMET_WITH_WINDOWS=1 scripts/deps.sh).
#   scripts/cross-windows.sh
# The native answers are those of the shared build's solmet-cli (build/test,
# brought up to date; see scripts/build-env.sh).
# Highway and cminpack are built from Debian's sources at the versions the
# desktop links (scripts/debian-sources.sh), GoogleTest from /usr/src/googletest;
# all three are staged in build/windows/deps and kept there between runs.
# Every compiler call goes through ccache (scripts/build-env.sh).
# SOLMET_LOCK=FILE takes that lock (flock) around each build and each run of
# the tests, for machines shared with other builds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
SOLMET_WITH_WINDOWS=1 bash scripts/deps.sh
# shellcheck source=build-env.sh
source scripts/build-env.sh

out=$root/build/windows
deps=$out/deps
build=$out/build
jobs=$(nproc)
toolchain=$root/cmake/x86_64-w64-mingw32.cmake
cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
       -DSOLMET_WINDOWS_DEPS="$deps")

# wine's own prefix (its C: drive and registry) in the build folder, made
# on first use without a word; wine's debugging chatter off.
export WINEPREFIX=$out/wine WINEDEBUG=-all
mkdir -p "$out"
wine64=/usr/lib/wine/wine64 # Debian keeps it out of PATH
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  "$wine64" wineboot --init >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
fi
# The programs load the compiler's runtime DLLs (libstdc++, libgcc_s,
# winpthread, libgomp) from where mingw keeps them, through wine's PATH.
cxx=x86_64-w64-mingw32-g++-posix
runtime_dirs=()
for dll in libstdc++-6.dll libwinpthread-1.dll; do
  runtime_dirs+=("$(dirname "$(realpath "$($cxx -print-file-name=$dll)")")")
done
WINEPATH=$(printf 'Z:%s;' "${runtime_dirs[@]}" | tr / '\\')
export WINEPATH
# A file's name as the Windows program sees it (Z: is wine's drive for /).
winepath_of() { printf 'Z:%s' "$(realpath "$1")" | tr / '\\'; }

# The phases and how long each took, printed as they end and again at the end.
timings=()
phase_start=$SECONDS
phase() {
  local took=$((SECONDS - phase_start))
  timings+=("$(printf '%-34s %4ds' "$1" "$took")")
  echo "-- $1: ${took}s"
  phase_start=$SECONDS
}

# --- the libraries of the model and the tests, for mingw -------------------
if [[ ! -f $deps/.complete ]]; then
  echo "== Highway, cminpack and GoogleTest for mingw (into $deps)"
  bash scripts/debian-sources.sh "$deps/src"
  locked cmake -S "$deps/src/cminpack" -B "$deps/src/cminpack/build-windows" "${cross[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DUSE_BLAS=OFF -DBUILD_EXAMPLES=OFF \
    -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null
  locked cmake --build "$deps/src/cminpack/build-windows" -j"$jobs" --target install >/dev/null
  # Its pkg-config file names the shared library and leaves out the define
  # that tells the headers the library is static (no __declspec(dllimport)).
  sed -i -e 's/-lcminpack /-lcminpack_s /' -e 's/^Cflags: .*/& -DCMINPACK_NO_DLL/' \
    "$deps/lib/pkgconfig/cminpack.pc"
  locked cmake -S "$deps/src/highway" -B "$deps/src/highway/build-windows" "${cross[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DHWY_ENABLE_CONTRIB=OFF -DHWY_ENABLE_EXAMPLES=OFF \
    -DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_INSTALL=ON -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null
  locked cmake --build "$deps/src/highway/build-windows" -j"$jobs" --target install >/dev/null
  locked cmake -S /usr/src/googletest -B "$deps/src/googletest-build" "${cross[@]}" \
    -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null
  locked cmake --build "$deps/src/googletest-build" -j"$jobs" --target install >/dev/null
  # The header-only libraries of the desktop: the very headers and CMake
  # packages it compiles with, linked in, and nothing else of /usr/include
  # (whose C library headers are glibc's, not mingw's).
  mkdir -p "$deps/include" "$deps/share/cmake"
  for h in boost nlohmann CLI; do ln -sfn "/usr/include/$h" "$deps/include/$h"; done
  for p in CLI11 nlohmann_json; do ln -sfn "/usr/share/cmake/$p" "$deps/share/cmake/$p"; done
  touch "$deps/.complete"
fi
phase "libraries for mingw"

# --- solmet-cli.exe and the Qt-free suites -----------------------------------
suites=(solmet_model_tests test_field_text test_field_check test_readable test_visible
        test_clock_time test_point_distance test_decimal_chars test_case_file test_form_steps
        solmet_cli_tests)
locked cmake -S . -B "$build" "${cross[@]}" -DSOLMET_BUILD_APP=OFF -DBUILD_TESTING=ON -DSOLMET_UNITY_BUILD=ON \
  -DCMAKE_PREFIX_PATH="$deps" -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
phase "configure"
locked cmake --build "$build" -j"$jobs" --target solmet-cli "${suites[@]}"
phase "build (solmet-cli.exe and suites)"

# --- the suites under wine ---------------------------------------------------
failed=()
exes=()
for suite in "${suites[@]}"; do exes+=("$(find "$build/tests" -name "$suite.exe" | head -1)"); done
solmet_run_suites windows 1 "$build/suite-logs" "$wine64" "${exes[@]}" ||
  failed+=("a suite under wine64 (logs: $build/suite-logs)")
phase "suites under wine64"

# --- the answers of solmet-cli.exe against the native solmet-cli -------------
exe=$build/cli/solmet-cli.exe
solmet_native_cli
native=$solmet_native
work=$out/answers
mkdir -p "$work"
{
  echo '{"id": "worked 1", "load_lb": 20, "width_ft": 10, "depth_ft": 1, "velocity_ft_s": 1, "misapplication_length_ft": 30, "toxicity_mg_l": 100}'
  echo '{"id": "worked 2", "load_lb": 1000, "width_ft": 4, "depth_ft": 1, "velocity_ft_s": 1, "misapplication_length_ft": 100, "toxicity_mg_l": 22.5}'
  python3 bench/cli/make_scenarios.py 50
} > "$work/scenarios.jsonl"
# The same vector kernels on both sides (SSE4: every x86-64 CPU wine runs on
# has it), so that what differs is the C library alone. Windows' maths
# functions (mingw-w64's and msvcrt's pow, exp, log) do not round every last
# bit as glibc's do, so the answers are held to scripts/same_answers.py: the
# same keys and texts, numbers equal to 1e-12 relative. How many answers are
# the same to the last bit is printed too.
export SOLMET_SIMD_TARGET=SSE4
examples=(
  "--load 20 --width 10 --depth 1 --velocity 1 --misapplication-length 30 --toxicity 100"
  "--load 1000 --width 4 --depth 1 --velocity 1 --misapplication-length 100 --toxicity 22.5"
)
echo "== worked examples: Windows against native"
for e in "${examples[@]}"; do
  # shellcheck disable=SC2086
  w=$("$wine64" "$exe" reach --json $e | tr -d '\r')
  # shellcheck disable=SC2086
  n=$("$native" reach --json $e)
  python3 scripts/same_answers.py "$n" "$w" || failed+=("worked example: $e")
done
echo "== batch of $(wc -l < "$work/scenarios.jsonl") scenarios: Windows against native"
"$native" batch "$work/scenarios.jsonl" > "$work/native.jsonl" || true
locked "$wine64" "$exe" batch "$(winepath_of "$work/scenarios.jsonl")" > "$work/windows.jsonl" || true
if [[ $(wc -l < "$work/native.jsonl") != $(wc -l < "$work/windows.jsonl") ]]; then
  failed+=("batch: $(wc -l < "$work/windows.jsonl") answers against $(wc -l < "$work/native.jsonl")")
fi
same=0 close=0
while IFS= read -r n && IFS= read -r w <&3; do
  if [[ $n == "$w" ]]; then
    same=$((same + 1))
  elif python3 scripts/same_answers.py "$n" "$w" >"$work/last-difference.txt"; then
    close=$((close + 1))
  else
    failed+=("batch answer: $(head -1 "$work/last-difference.txt")")
  fi
done < "$work/native.jsonl" 3< "$work/windows.jsonl"
echo "batch: $same answers the same to the last bit, $close within 1e-12 relative"
phase "answers against native"

# --- the archive --------------------------------------------------------------
version=$(sed -n 's/^project(SOLMET VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=solmet-cli-$version-windows-x86_64
stage=$out/$name
rm -rf "$stage" "$out/$name.zip"
mkdir -p "$stage/licences"
cp "$exe" "$stage/"
# The DLLs solmet-cli.exe loads, and those they load in turn, that are not
# part of Windows: mingw's runtime, found where the compiler keeps it.
wanted=(solmet-cli.exe)
while ((${#wanted[@]})); do
  file=${wanted[0]}
  wanted=("${wanted[@]:1}")
  for dll in $(x86_64-w64-mingw32-objdump -p "$stage/$file" | sed -n 's/^\s*DLL Name: //p'); do
    [[ -f $stage/$dll ]] && continue
    path=$($cxx -print-file-name="$dll")
    [[ $path == */* ]] || continue # a DLL of Windows itself
    cp "$(realpath "$path")" "$stage/$dll"
    wanted+=("$dll")
  done
done
cp LICENSE "$stage/licences/LICENSE-solmet.txt"
# Debian's copyright files of what the program holds: the GCC runtime
# (libstdc++, libgcc, libgomp), mingw-w64 and winpthreads, and the libraries
# compiled into it.
for p in gcc-mingw-w64-x86-64-posix-runtime:gcc-runtime mingw-w64-x86-64-dev:mingw-w64-winpthreads \
         libhwy-dev:highway libcminpack-dev:cminpack libcli11-dev:cli11 \
         nlohmann-json3-dev:nlohmann-json libboost1.74-dev:boost; do
  cp -L "/usr/share/doc/${p%%:*}/copyright" "$stage/licences/${p#*:}.txt"
done
sed "s/@VERSION@/$version/g" packaging/windows/README.txt.in | sed 's/$/\r/' > "$stage/README.txt"
(cd "$out" && zip -q -r -X "$name.zip" "$name")
echo "== $out/$name.zip ($(du -k "$out/$name.zip" | cut -f1) KiB)"
unzip -l "$out/$name.zip"
phase "archive"

echo "== timings"
printf '%s\n' "${timings[@]}"
if ((${#failed[@]})); then
  echo "FAILED:"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
echo "every suite passed; the Windows answers are the native ones"
