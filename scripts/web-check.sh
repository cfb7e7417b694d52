#!/usr/bin/env bash
# The page's engine against the desktop: builds the libraries it needs
# (scripts/web-deps.sh), the engine (emcmake, build/web) and the native
# solmet-cli (build/test), then answers the two worked examples and 300
# scenarios of the batch benchmark's generator with both. The engine's kernels
# are the two-lane ones without fused multiply-adds, so the desktop runs its
# SSE4 kernels (SOLMET_SIMD_TARGET) for the comparison; every answer must be
# the same line, every number to the last bit and every text. Then two
# scenarios whose answers are not: Emscripten's C library rounds the last bit
# of exp, log, pow, erf and log10 otherwise than glibc for some arguments, and
# these carry it into exposure_s (1 and 6 units in the last place); their
# texts must be the same and their numbers within 8 units in the last place.
#   scripts/web-check.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/web-build.sh
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo '{"id": "worked 1", "load_lb": 20, "width_ft": 10, "depth_ft": 1, "velocity_ft_s": 1, "misapplication_length_ft": 30, "toxicity_mg_l": 100}'
  echo '{"id": "worked 2", "load_lb": 1000, "width_ft": 4, "depth_ft": 1, "velocity_ft_s": 1, "misapplication_length_ft": 100, "toxicity_mg_l": 22.5}'
  python3 bench/cli/make_scenarios.py 300
} > "$work/scenarios.jsonl"
SOLMET_SIMD_TARGET=SSE4 build/test/cli/solmet-cli batch "$work/scenarios.jsonl" > "$work/answers.jsonl" || true
node tests/web/engine_same_as_cli.mjs "$PWD/build/web/web/solmet-engine.js" \
  "$work/scenarios.jsonl" "$work/answers.jsonl"

{
  echo '{"id": "last bit 1", "load_lb": 269.7, "width_ft": 30, "depth_ft": 1, "velocity_ft_s": 0.7, "misapplication_length_ft": 300, "toxicity_mg_l": 86}'
  echo '{"id": "last bit 2", "load_lb": 265.7, "width_ft": 10, "depth_ft": 0.5, "velocity_ft_s": 1.9, "slope_pct": 0.14, "misapplication_length_ft": 180, "toxicity_mg_l": 156}'
} > "$work/last-bit.jsonl"
SOLMET_SIMD_TARGET=SSE4 build/test/cli/solmet-cli batch "$work/last-bit.jsonl" > "$work/last-bit-answers.jsonl" || true
node tests/web/engine_near_cli.mjs "$PWD/build/web/web/solmet-engine.js" \
  "$work/last-bit.jsonl" "$work/last-bit-answers.jsonl" 8
