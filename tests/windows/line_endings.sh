#!/usr/bin/env bash
# line_endings.sh TOOL RUNNER...: brimsel.exe under Wine ends every line of every command with LF alone, on
# standard output and standard error, answers, explanations, findings, help and usage errors alike.
set -uo pipefail
tool="$1"
shift
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Wine now and then dies of SIGSEGV in its own exit path (see cmake/wine-run.sh): such a run is made again.
run() {  # run INPUT ARGS...: the tool's output in $scratch/out and $scratch/err
  local input="$1" attempt status
  shift
  for attempt in 1 2 3; do
    printf '%b' "$input" | "$@" >"$scratch/out" 2>"$scratch/err"; status=$?
    [ "$status" -eq 139 ] || return 0
  done
}

while IFS='|' read -r input want_out want_err args; do
  [ -n "$args" ] || continue
  # shellcheck disable=SC2086
  run "$input" "$@" "$tool" $args
  for stream in out err; do
    want="want_$stream"
    lines="$(wc -l <"$scratch/$stream")"
    if [ "${!want}" = yes ] && [ "$lines" -eq 0 ]; then fail "brimsel $args wrote no line on standard $stream"; fi
    if [ "${!want}" = no ] && [ -s "$scratch/$stream" ]; then fail "brimsel $args wrote on standard $stream"; fi
    if grep -q $'\r' "$scratch/$stream"; then fail "brimsel $args ends a line on standard $stream with CR LF"; fi
  done
done <<'TABLE'
|yes|no|check Foo-1.2 Foo-1.1 ADD-IN
|yes|no|check --explain Foo-1.2 Bar-1.0,Foo-1.1 ADD-IN
|no|yes|check Foo-1.2 Foo-1.1
|no|yes|frobnicate
|yes|no|--help
|yes|no|--version
|yes|no|help lint
|yes|no|value 2.10.3
Foo-1.2\tFoo-1.1\tADD-IN\r\nFoo-1.2\tADD-IN\r\n|yes|yes|batch
Foo-1.2\tFoo-1.1\tADD-IN\nFoo-1.2\n|yes|yes|batch --json
CORE 2.9.12\t\tSYSTEM\nCORE 2.10.3\t\tSYSTEM\nx\n|yes|no|lint
CORE 2.9.12\t\tSYSTEM\nCORE 2.10.3\t\tSYSTEM\n|yes|no|lint --json
TABLE

# The answers themselves come through as written, each a line.
run 'Foo-1.2\tFoo-1.1\tADD-IN\r\n' "$@" "$tool" batch
[ "$(cat "$scratch/out")" = $'1\tRESULT_APPLY' ] || fail "batch answers [$(cat -A "$scratch/out")]"

[ "$failures" -eq 0 ] && echo "brimsel.exe: every line ends with LF"
exit $((failures > 0))
