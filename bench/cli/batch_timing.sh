#!/usr/bin/env bash
# Times a batch of realistic scenarios with one and with two threads and checks
# that both write the same answers. Needs a built solmet-cli:
#   bash bench/cli/batch_timing.sh [path/to/solmet-cli] [COUNT]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cli=${1:-$here/../../build/cli/cli/solmet-cli}
count=${2:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/make_scenarios.py" "$count" > "$work/scenarios.jsonl"
TIMEFORMAT='%R %U %S'
for jobs in 1 2; do
  # Wall, user and system seconds of the batch alone (bash's time keyword).
  read -r wall user sys < <({ time "$cli" batch --jobs "$jobs" "$work/scenarios.jsonl" \
    > "$work/out-$jobs.jsonl" 2>/dev/null || true; } 2>&1)
  echo "jobs $jobs: $count scenarios, wall $wall s, cpu $user s user + $sys s system"
done
cmp -s "$work/out-1.jsonl" "$work/out-2.jsonl" && echo "answers identical" \
  || { echo "answers differ between --jobs 1 and --jobs 2"; exit 1; }
failed=$(grep -c '"error"' "$work/out-1.jsonl" || true)
echo "scenarios answered with an error: $failed"
grep -o '"error":"[^"]*' "$work/out-1.jsonl" | sort | uniq -c | sort -rn | head -5 || true
