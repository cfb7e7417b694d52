#!/usr/bin/env bash
# The manual page of solmet-cli names every subcommand that `solmet-cli
# --help` lists, and under each subcommand every option and argument that
# `solmet-cli SUBCOMMAND --help` shows.
#   check_manual_options.sh SOLMET_CLI PAGE
set -uo pipefail
cli=$1
page=$2
status=0

# The entries of a help section ("Options:", "Subcommands:"): the first word
# of each line indented by exactly two blanks.
entries() {
  awk -v want="$2:" '
    /^[A-Za-z][A-Za-z ]*:$/ { inside = ($0 == want); next }
    /^$/ { next }
    inside && /^  [^ ]/ { print $1 }
    inside && /^[^ ]/ { inside = 0 }' <<<"$1"
}

subcommands=$(entries "$("$cli" --help)" Subcommands)
if [[ -z $subcommands ]]; then
  echo "$cli --help lists no subcommand"
  exit 1
fi
for sub in $subcommands; do
  # The page's subsection of the subcommand, up to the next one.
  section=$(awk -v sub_="$sub" '
    /^\.S[SH] / { inside = ($1 == ".SS" && $2 == sub_); next }
    inside' "$page")
  if [[ -z $section ]]; then
    echo "$page: no subsection for $sub"
    status=1
    continue
  fi
  help=$("$cli" "$sub" --help)
  for entry in $(entries "$help" Options) $(entries "$help" Positionals); do
    IFS=, read -ra names <<<"$entry"
    for name in "${names[@]}"; do
      [[ $name == -h || $name == --help ]] && continue
      roff=${name//-/\\-} # as the page writes it: --save is \-\-save
      if ! grep -qF -- "$roff" <<<"$section"; then
        echo "$page: $sub: $name is not in the page"
        status=1
      fi
    done
  done
done
exit $status
