#!/usr/bin/env bash
# The man page brimsel(1) renders without a warning and covers every command, hazard and exit
# status; the bash completion offers commands, options, kinds and operators.
set -uo pipefail
tool="$1" docs="$2"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

warnings="$(groff -man -ww -z "$docs/brimsel.1" 2>&1)"
[ -z "$warnings" ] || fail "groff warns about brimsel.1: $warnings"
# Wide enough that no paragraph wraps, so that each phrase stands as written.
page="$(groff -man -Tutf8 -P-cbou -rLL=2000n "$docs/brimsel.1" 2>/dev/null)"
for word in "brimsel check" "brimsel batch" "brimsel lint" "brimsel compare" "brimsel value" "brimsel help" \
            --explain --json --kind --version release-order part-layout value-cap option-state requirement-space \
            byte-outside-set malformed-text nameless-entry unknown-kind " 64 " " 65" " 66" " 70 " " 74 " _UPDATESCHECK \
            --max-line MALFORMED_LINE LINE_TOO_LONG 67108864 malformed-line line-too-long wide-encoding "-h " \
            brimsel.exe "LF alone" --jobs sched_getaffinity; do
  [[ "$page" == *"$word"* ]] || fail "brimsel(1) does not mention [$word]"
done
version="$("$tool" --version)"
grep -q "^\.TH BRIMSEL 1 \"\" \"Brimsel ${version#brimsel }\"" "$docs/brimsel.1" ||
  fail "brimsel(1) does not carry the tool's version [$version]"

# shellcheck source=/dev/null
source "$docs/brimsel.bash"
# complete_of WORD...: the completions of the last word, the words as bash cuts them; COMP_LINE is the
# words joined by spaces unless the variable line gives it. It runs under set -e, as some users'
# shells do, and says so when it survived.
complete_of() {
  (
    set -e
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="${line:-$*}"; COMP_POINT=${#COMP_LINE}; COMPREPLY=()
    _brimsel
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' ' -
    echo "survived set -e"
  )
}
expect_completion() {  # expect_completion WANT WORD...
  local want="$1"; shift
  local got; got="$(complete_of "$@")"
  [ "$got" = "$want"$'\n'"survived set -e" ] || fail "completion of [${line:-$*}] gives [$got], expected [$want]"
}
expect_completion "--help --version -h batch check compare help lint value" brimsel ""
expect_completion "compare" brimsel co
expect_completion "" brimsel zz
expect_completion "--help --version" brimsel --
expect_completion "--explain --help" brimsel check --
expect_completion "SYSTEM SYSTEM_UPDATESCHECK" brimsel check "CORE 1.2" "CORE 1.0" SYS
expect_completion "" brimsel check "CORE 1.2" SYS
expect_completion "ADD-IN ADD-IN_UPDATESCHECK" brimsel lint --kind A
expect_completion "--help --jobs --json --kind --max-line" brimsel lint --
expect_completion "--jobs --json" brimsel batch --j
expect_completion "--help --jobs --json --max-line" brimsel batch --
expect_completion "" brimsel batch --jobs ""
expect_completion "" brimsel lint --jobs ""
line='brimsel batch --jobs=' expect_completion "" brimsel batch --jobs =
expect_completion "ge gt" brimsel compare 1.2 g
expect_completion "" brimsel compare g
expect_completion "lint" brimsel help li
expect_completion "" brimsel help lint li
# After --, every word is an operand, one that begins with - too.
expect_completion "ADD-IN ADD-IN_UPDATESCHECK" brimsel check -- -1.2 '""' ADD
expect_completion "" brimsel check -- --ex
expect_completion "ge gt" brimsel compare -- -2 g
# Bash cuts words at "=": a version text that holds one is still one operand, and --kind=KIND completes.
line='brimsel check OPTA-1.20=ON OPTB-1.00=ON O' \
  expect_completion "OPTION OPTION_UPDATESCHECK" brimsel check OPTA-1.20 = ON OPTB-1.00 = ON O
line='brimsel check OPTA-1.20=ON O' expect_completion "" brimsel check OPTA-1.20 = ON O
line='brimsel lint --kind=A' expect_completion "ADD-IN ADD-IN_UPDATESCHECK" brimsel lint --kind = A
line='brimsel lint --kind=' \
  expect_completion "ADD-IN ADD-IN_UPDATESCHECK OPTION OPTION_UPDATESCHECK SYSTEM SYSTEM_UPDATESCHECK" brimsel lint --kind =
line='brimsel lint --kind=OPTION --j' expect_completion "--jobs --json" brimsel lint --kind = OPTION --j
[ "$(complete -p brimsel)" = "complete -o default -F _brimsel brimsel" ] || fail "brimsel has no completion"

[ "$failures" -eq 0 ] && echo "man page and completion: all checks passed"
exit $((failures > 0))
