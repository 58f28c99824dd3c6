#!/usr/bin/env bash
# The man page brimsel(1) renders without a warning and covers every command, hazard and exit
# status; the bash completion offers commands, options, kinds and operators.
set -uo pipefail
tool="$1" docs="$2"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

warnings="$(groff -man -ww -z "$docs/brimsel.1" 2>&1)"
[ -z "$warnings" ] || fail "groff warns about brimsel.1: $warnings"
page="$(groff -man -Tutf8 -P-cbou "$docs/brimsel.1" 2>/dev/null)"
for word in "brimsel check" "brimsel batch" "brimsel lint" "brimsel compare" "brimsel value" "brimsel help" \
            --explain --json --kind --version release-order part-layout value-cap option-state requirement-space \
            byte-outside-set malformed-text nameless-entry unknown-kind " 64 " " 65" " 66" " 70 " " 74 " _UPDATESCHECK; do
  [[ "$page" == *"$word"* ]] || fail "brimsel(1) does not mention [$word]"
done
version="$("$tool" --version)"
grep -q "^\.TH BRIMSEL 1 \"\" \"Brimsel ${version#brimsel }\"" "$docs/brimsel.1" ||
  fail "brimsel(1) does not carry the tool's version [$version]"

# shellcheck source=/dev/null
source "$docs/brimsel.bash"
complete_of() {  # complete_of WORD...: the completions of the last word
  COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
  _brimsel
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' ' -
}
expect_completion() {  # expect_completion WANT WORD...
  local want="$1"; shift
  local got; got="$(complete_of "$@")"
  [ "$got" = "$want" ] || fail "completion of [$*] gives [$got], expected [$want]"
}
expect_completion "--help --version batch check compare help lint value" brimsel ""
expect_completion "compare" brimsel co
expect_completion "--help --version" brimsel --
expect_completion "--explain --help" brimsel check --
expect_completion "SYSTEM SYSTEM_UPDATESCHECK" brimsel check "CORE 1.2" "CORE 1.0" SYS
expect_completion "ADD-IN ADD-IN_UPDATESCHECK" brimsel lint --kind A
expect_completion "--help --json --kind" brimsel lint --
expect_completion "ge gt" brimsel compare 1.2 g
expect_completion "lint" brimsel help li
[ "$(complete -p brimsel)" = "complete -o default -F _brimsel brimsel" ] || fail "brimsel has no completion"

[ "$failures" -eq 0 ] && echo "man page and completion: all checks passed"
exit $((failures > 0))
