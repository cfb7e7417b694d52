# Sourced by the build scripts: what every build of this tree shares.
#
# ccache, with its cache under the build folder unless CCACHE_DIR says
# otherwise. Paths are hashed relative to the source root, so two build
# folders that compile a file with the same flags share its object (the
# test build and a package build, a clean clone and the next).
export CCACHE_DIR=${CCACHE_DIR:-$root/build/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-4G}
solmet_launcher=()
if command -v ccache >/dev/null; then
  solmet_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# Ninja for every new build folder: it keeps both cores busy across targets
# (Make builds the targets of one call one after another, each waiting for
# its slowest file and its link). A folder made before keeps its generator.
if command -v ninja >/dev/null; then export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}; fi

# SOLMET_LOCK=FILE takes that lock (flock) around a command, for machines
# shared with other builds.
locked() {
  if [[ -n "${SOLMET_LOCK:-}" ]]; then flock "$SOLMET_LOCK" "$@"; else "$@"; fi
}

# The flags Debian builds a package with: fortified libc calls (CPPFLAGS),
# stack protector, control-flow protection, read-only relocations bound at
# start (bindnow). The test build takes them too, so that what the suites
# test is what the package ships; debian/rules asks dpkg-buildflags for the
# same, so that the package's build finds the test build's objects in the
# compiler cache.
# Without -g: the package is stripped and ships no debug symbols, and debug
# information would add half again to every compile. The project's own flags
# (-fno-fast-math -ffp-contract=off ...) come after these and stay.
# (-ffile-prefix-map only matters to debug information, which there is none of.)
solmet_package_flags() {
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  local cxxflags ldflags
  cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  cxxflags=$(sed -E 's/(^| )-g( |$)/ /; s/(^| )-ffile-prefix-map=[^ ]*//' <<<"$cxxflags")
  ldflags=$(dpkg-buildflags --get LDFLAGS)
  solmet_flags=(-DCMAKE_INSTALL_PREFIX=/usr
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
    -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags")
}

# The native build every check shares (build/test): Release, the package's
# flags, the benchmarks built with the tests so that they keep compiling.
solmet_test_build=build/test
solmet_configure_test_build() {
  solmet_package_flags
  cmake -S . -B "$solmet_test_build" -DCMAKE_BUILD_TYPE=Release -DSOLMET_BUILD_BENCH=ON -DSOLMET_UNITY_BUILD=ON \
    "${solmet_flags[@]}" "${solmet_launcher[@]}" >/dev/null
}

# The native solmet-cli that the page, the arm64 and the Windows programs are
# held to: that of the shared build, brought up to date (built alone when the
# build is not there yet). Sets solmet_native.
solmet_native_cli() {
  [[ -f $solmet_test_build/CMakeCache.txt ]] || solmet_configure_test_build
  locked cmake --build "$solmet_test_build" -j 2 --target solmet-cli >/dev/null
  solmet_native=$solmet_test_build/cli/solmet-cli
}

# Runs test executables under an emulator (qemu-user, wine), AT_ONCE at a
# time (under qemu each runs on one core, so two fill the machine; wine has
# been seen to hang or fail a process start now and then with two suites
# running, so its suites run one by one). Each suite's output goes to
# LOG_DIR/NAME.log and one line says what it gave; returns non-zero when any
# failed.
#   solmet_run_suites LABEL AT_ONCE LOG_DIR "EMULATOR COMMAND" EXECUTABLE...
solmet_run_suites() {
  local label=$1 at_once=$2 logs=$3 emulator=$4
  shift 4
  mkdir -p "$logs"
  solmet_run_suite() {
    local exe=$1 name log
    name=$(basename "$exe")
    log=$logs/${name%.exe}.log
    if (cd "$(dirname "$exe")" && $emulator "./$name" --gtest_brief=1) >"$log" 2>&1; then
      echo "$label: ${name%.exe}:" \
        "$(tr -d '\r' <"$log" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\./\1 passed/p')" \
        "$(tr -d '\r' <"$log" | sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below:/\1 skipped/p')"
    else
      echo "$label: ${name%.exe}: FAILED (log: $log)"
      tr -d '\r' <"$log" | grep -aE '^\[  FAILED|Failure|error' | head -n 20
      return 1
    fi
  }
  export -f solmet_run_suite
  export label logs emulator
  printf '%s\n' "$@" | locked xargs -P "$at_once" -I{} bash -c 'solmet_run_suite "$1"' _ {}
}
