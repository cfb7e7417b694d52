#!/usr/bin/env bash
# Times solmet-cli as the whole process a script pays for, beside an empty C++
# program linked the same way (the same shared libraries, in the same order,
# with the package's link flags) and one linked with nothing but the C library:
# what loading costs against what the calculation costs. hyperfine -N (no
# shell), warmed up; run it on an otherwise idle machine (under the build lock
# where builds share it). Needs a built solmet-cli:
#   bash bench/cli/startup_timing.sh [path/to/solmet-cli] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cli=$(realpath "${1:-$here/../../build/test/cli/solmet-cli}")
runs=${2:-200}
command -v hyperfine >/dev/null || { echo "needs hyperfine (SOLMET_WITH_TIMING=1 scripts/deps.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The libraries solmet-cli loads (its DT_NEEDED entries), linked into an empty
# main without --as-needed so that every one of them is loaded and relocated.
mapfile -t needed < <(readelf -d "$cli" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
printf 'int main() { return 0; }\n' >"$work/empty.cpp"
ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
# shellcheck disable=SC2086
g++ -O2 -fPIE -pie $ldflags "$work/empty.cpp" -o "$work/empty-linked-alike" \
  -Wl,--no-as-needed "${needed[@]/#/-l:}"
g++ -O2 "$work/empty.cpp" -o "$work/empty"
echo "solmet-cli loads: ${needed[*]}"

example1="reach --load 20 --width 10 --depth 1 --velocity 1 --misapplication-length 30 --toxicity 100"
example2="reach --load 1000 --width 4 --depth 1 --velocity 1 --misapplication-length 100 --toxicity 22.5"
hyperfine -N --warmup 20 --runs "$runs" -u millisecond --export-markdown "$work/table.md" \
  -n "empty C++ program (C library only)" "$work/empty" \
  -n "empty C++ program linked as solmet-cli" "$work/empty-linked-alike" \
  -n "solmet-cli --version" "$cli --version" \
  -n "reach, worked example 1 (no march)" "$cli $example1" \
  -n "reach, worked example 2 (4-order march)" "$cli $example2" >/dev/null
cat "$work/table.md"
