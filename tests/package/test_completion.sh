#!/usr/bin/env bash
# The bash completion of solmet-cli, as bash calls it: for a command line
# typed so far, the words it offers.
#   test_completion.sh COMPLETION_FILE SOLMET_CLI
set -uo pipefail
# shellcheck source=/dev/null
source "$1"
cli=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/cases"
touch "$work/ridge.solmet" "$work/notes.txt"
cd "$work" || exit 1

# Completes the words of $1 as typed (separated by blanks, a "~" standing for
# a blank inside a word; the last word is the one being completed, "" after a
# trailing blank) and prints the offers, one a line, sorted.
complete_line() {
  read -ra COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_WORDS=("${COMP_WORDS[@]//\~/ }")
  COMP_WORDS[0]=$cli
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _solmet_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

failures=0
# Typed so far | every offer (sorted, separated by blanks), or "+WORD": among them
cases=(
  "solmet-cli |batch load open point products profile range reach report run"
  "solmet-cli r|range reach report run"
  "solmet-cli --v|--version"
  "solmet-cli reach --mis|--misapplication-length"
  "solmet-cli reach --load 20 --w|--width"
  "solmet-cli reach --width |"
  "solmet-cli run --shape e|ellipse"
  "solmet-cli load --shape |circle ellipse rectangle"
  "solmet-cli batch --format |csv jsonl"
  "solmet-cli profile --format |csv json text"
  "solmet-cli run --product Phos-Chek\\~G75|Phos-Chek\\ G75-F\\ -\\ Historic Phos-Chek\\ G75-W\\ -\\ Historic"
  "solmet-cli run --product \"Phos-Chek~G75-F|\"Phos-Chek G75-F - Historic\""
  "solmet-cli run --product |+Phos-Chek\\ LC-95A-F"
  "solmet-cli run --incident la|latitude="
  "solmet-cli open |cases ridge.solmet"
  "solmet-cli report ridge.solmet -o |cases"
  "solmet-cli batch n|notes.txt"
  "solmet-cli range --s|--samples --seed --shape --slope"
)
for c in "${cases[@]}"; do
  typed=${c%%|*}
  want=${c#*|}
  got=$(complete_line "$typed" | paste -sd' ')
  if [[ $want == "+"* ]]; then
    if ! grep -qxF -- "${want:1}" < <(complete_line "$typed"); then
      echo "FAIL: '$typed' offers no '${want:1}' (it offers: $got)"
      ((failures++))
    fi
  elif [[ $got != "$want" ]]; then
    echo "FAIL: '$typed' offers '$got', expected '$want'"
    ((failures++))
  fi
done
echo "${#cases[@]} cases, $failures failed"
((failures == 0))
