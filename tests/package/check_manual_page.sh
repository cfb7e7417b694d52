#!/usr/bin/env bash
# Each manual page given formats without a single warning, both as groff
# checks it (all warnings on) and as man-db shows it (as lintian runs it).
#   check_manual_page.sh PAGE...
set -uo pipefail
status=0
for page in "$@"; do
  if [[ ! -s $page ]]; then
    echo "$page: missing or empty"
    status=1
    continue
  fi
  out=$(groff -ww -z -man -t "$page" 2>&1)
  if [[ -n $out ]]; then
    echo "$page: groff -ww -z -man:"
    echo "$out"
    status=1
  fi
  out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  if [[ -n $out ]]; then
    echo "$page: man --warnings:"
    echo "$out"
    status=1
  fi
  # A page that formats to almost nothing has lost its text.
  lines=$(MANWIDTH=80 man -l "$page" 2>/dev/null | wc -l)
  if ((lines < 40)); then
    echo "$page: formats to only $lines lines"
    status=1
  fi
done
exit $status
