#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each in turn
# for a bounded time, seeded from fuzz/corpus/<target>/. Prints the number of
# executions each target ran and fails when any target finds a fault; the
# input that shows it is left in fuzz/artifacts/.
#
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET]     (default 60)
#
# SOLMET_LOCK=FILE takes that lock (flock) around each build and each run, for
# machines shared with other builds.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
SOLMET_WITH_FUZZ=1 bash scripts/deps.sh

locked() {
  if [[ -n "${SOLMET_LOCK:-}" ]]; then flock "$SOLMET_LOCK" "$@"; else "$@"; fi
}

build=build/fuzz
echo "fuzz: configuring $build (clang++, libFuzzer, ASan, UBSan)"
locked cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSOLMET_FUZZ=ON -DSOLMET_BUILD_APP=OFF -DBUILD_TESTING=OFF >/dev/null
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

# The model's parallel loops stay on one core: the runs take turns with
# whatever else the machine is doing, and a finding replays the same way.
export OMP_NUM_THREADS=1
mkdir -p fuzz/artifacts
failed=()
for target in "${targets[@]}"; do
  read -r name timeout max_len <<<"$target"
  exe="$build/fuzz/fuzz_$name"
  if [[ ! -x "$exe" ]]; then
    echo "fuzz: $name: not built (its library is missing), skipped"
    continue
  fi
  work="$build/corpus/$name"
  mkdir -p "$work"
  dict=()
  if [[ -f "fuzz/dict/$name.dict" ]]; then dict=(-dict="fuzz/dict/$name.dict"); fi
  log="$build/$name.log"
  echo "fuzz: $name: running for ${seconds}s"
  status=0
  locked "$exe" -max_total_time="$seconds" -timeout="$timeout" -max_len="$max_len" \
    -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="fuzz/artifacts/$name-" "$work" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  corpus=$(find "$work" -type f | wc -l)
  if ((status != 0)); then
    echo "fuzz: $name: FINDING after ${runs:-?} executions (exit status $status):"
    grep -E "ERROR|runtime error|fault|Test unit written|SUMMARY" "$log" | head -n 20 || true
    echo "fuzz: $name: full log in $log"
    failed+=("$name")
  else
    echo "fuzz: $name: ${runs:-?} executions in ${seconds}s, no finding (corpus $corpus inputs)"
  fi
done

if ((${#failed[@]} > 0)); then
  echo "fuzz: findings in: ${failed[*]}"
  exit 1
fi
echo "fuzz: every target ran without a finding"
