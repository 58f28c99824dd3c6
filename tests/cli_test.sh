#!/usr/bin/env bash
# The command line: printed result, exit status, usage errors and help.
set -uo pipefail
tool="$1"
failures=0

expect() {  # expect STATUS STDOUT ARGS...
  local status="$1" out="$2"; shift 2
  local got_out got_status
  got_out="$("$tool" "$@" 2>/dev/null)"; got_status=$?
  if [ "$got_status" != "$status" ] || [ "$got_out" != "$out" ]; then
    echo "FAIL: brimsel $* -> [$got_out] $got_status, expected [$out] $status" >&2
    failures=$((failures + 1))
  fi
}

expect 0 "RESULT_APPLY 1" check "CORE 1.2.0&BASE 1.1.0" "BASE 1.1.5" SYSTEM
expect 1 "RESULT_SKIP -1" check "CORE 1.2.0" "CORE 1.2.0" SYSTEM_UPDATESCHECK
expect 2 "RESULT_NOT_APPLICABLE -2" check "OPTA-1.20" "OPTA-1.10" OPTION
expect 3 "RESULT_INVALID 8388608" check "&" "CORE 1.0" SYSTEM
expect 1 "RESULT_SKIP -1" check "" "" ""
expect 0 "RESULT_APPLY 1" check "Foo-1.2" "" ADD-IN
expect 3 "RESULT_INVALID 8388608" check "Foo-1.2" "Foo-1.1" add-in

for args in "" "check" "check a b" "check a b c d" "frobnicate a b c" "--nonsense"; do
  # shellcheck disable=SC2086
  err="$("$tool" $args 2>&1 >/dev/null)"; status=$?
  if [ "$status" != 64 ] || [ "$(printf '%s\n' "$err" | wc -l)" != 1 ] || [[ "$err" != usage:* ]]; then
    echo "FAIL: brimsel $args -> status $status, stderr [$err]" >&2
    failures=$((failures + 1))
  fi
done

help="$("$tool" --help)"; status=$?
for word in "check CANDIDATE INSTALLED KIND" RESULT_APPLY RESULT_SKIP RESULT_NOT_APPLICABLE RESULT_INVALID 64 _UPDATESCHECK; do
  if [ "$status" != 0 ] || [[ "$help" != *"$word"* ]]; then
    echo "FAIL: --help (status $status) does not mention $word" >&2
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "command line: all checks passed"
exit $((failures > 0))
