#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each for a
# bounded time, as many at once as there are cores, seeded from
# fuzz/corpus/<target>/. Prints the number of
# executions each target ran and fails when any target finds a fault; the
# input that shows it is left in fuzz/artifacts/.
#
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET]     (default 60)
#
# SOLMET_LOCK=FILE takes that lock (flock) around the build and the runs, for
# machines shared with other builds.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
SOLMET_WITH_FUZZ=1 bash scripts/deps.sh

# shellcheck source=build-env.sh
source scripts/build-env.sh

build=build/fuzz
echo "fuzz: configuring $build (clang++, libFuzzer, ASan, UBSan)"
# Line tables are all a finding's stack needs to name file and line.
locked cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
  -DSOLMET_FUZZ=ON -DSOLMET_BUILD_APP=OFF -DBUILD_TESTING=OFF "${solmet_launcher[@]}" >/dev/null
echo "fuzz: building"
locked cmake --build "$build" -j 2

# Target, longest time one input may take (s), longest input (bytes). The
# driver's slowest inputs march all ten stream orders with widened windows.
targets=(
  "text_rule 10 4096"
  "driver 300 256"
  "batch_json 300 1024"
  "batch_csv 300 1024"
  "case_file 10 8192"
)

# The model's parallel loops stay on one core: each run takes one core, a
# finding replays the same way, and as many targets run at once as there are
# cores (SOLMET_FUZZ_JOBS), each for the whole time given.
# (nproc before OMP_NUM_THREADS is set, which nproc would report instead.)
jobs=${SOLMET_FUZZ_JOBS:-$(nproc)}
export OMP_NUM_THREADS=1
mkdir -p fuzz/artifacts

# Runs one target; its verdict goes to $build/<name>.verdict.
fuzz_one() {
  local name=$1 timeout=$2 max_len=$3
  local exe="$build/fuzz/fuzz_$name" work="$build/corpus/$name" log="$build/$name.log"
  local verdict="$build/$name.verdict"
  if [[ ! -x "$exe" ]]; then
    echo "fuzz: $name: not built (its library is missing), skipped" >"$verdict"
    return
  fi
  mkdir -p "$work"
  local dict=()
  if [[ -f "fuzz/dict/$name.dict" ]]; then dict=(-dict="fuzz/dict/$name.dict"); fi
  local status=0
  "$exe" -max_total_time="$seconds" -timeout="$timeout" -max_len="$max_len" \
    -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="fuzz/artifacts/$name-" "$work" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  local runs corpus
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  corpus=$(find "$work" -type f | wc -l)
  if ((status != 0)); then
    {
      echo "fuzz: $name: FINDING after ${runs:-?} executions (exit status $status):"
      grep -E "ERROR|runtime error|fault|Test unit written|SUMMARY" "$log" | head -n 20 || true
      echo "fuzz: $name: full log in $log"
    } >"$verdict"
  else
    echo "fuzz: $name: ${runs:-?} executions in ${seconds}s, no finding (corpus $corpus inputs)" \
      >"$verdict"
  fi
}

if [[ -n "${SOLMET_LOCK:-}" ]]; then
  exec {lock_fd}>"$SOLMET_LOCK"
  flock "$lock_fd"
fi
echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
running=0
for target in "${targets[@]}"; do
  read -r name timeout max_len <<<"$target"
  rm -f "$build/$name.verdict"
  if ((running >= jobs)); then
    wait -n
    running=$((running - 1))
  fi
  fuzz_one "$name" "$timeout" "$max_len" &
  running=$((running + 1))
done
wait

failed=()
for target in "${targets[@]}"; do
  read -r name _ <<<"$target"
  cat "$build/$name.verdict"
  grep -q FINDING "$build/$name.verdict" && failed+=("$name")
done

if ((${#failed[@]} > 0)); then
  echo "fuzz: findings in: ${failed[*]}"
  exit 1
fi
echo "fuzz: every target ran without a finding"
