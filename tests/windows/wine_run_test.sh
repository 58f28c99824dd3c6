#!/usr/bin/env bash
# wine_run_test.sh WINE-RUN: the runner passes a program's status and standard error through, and forgives a
# SIGSEGV or Wine's client error only after the program marked that it returned 0. A stand-in for wine plays
# each ending.
set -euo pipefail
runner="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/prefix"
# The stand-in: "wine MARK STATUS [ERROR]" writes MARK (unless "-") to the marker and ERROR, if given, to
# standard error, then exits with STATUS or, for "segv", dies of SIGSEGV.
cat >"$scratch/bin/wine" <<'WINE'
#!/bin/sh
[ "$1" = "-" ] || printf '%s\n' "$1" >"${BRIMSEL_EXIT_MARKER#Z:}"
[ -z "${3:-}" ] || printf 'the program spoke\n%s\n' "$3" >&2
[ "$2" = "segv" ] && kill -SEGV $$
exit "$2"
WINE
chmod +x "$scratch/bin/wine"
failures=0
endings=0
check() {
  local mark="$1" ending="$2" expected="$3" error="${4:-}" got=0
  endings=$((endings + 1))
  PATH="$scratch/bin:$PATH" "$runner" win32 "$scratch/prefix" "$mark" "$ending" "$error" 2>"$scratch/err" || got=$?
  if [ "$got" -ne "$expected" ]; then
    echo "marker '$mark', ending $ending, error '$error': status $got, expected $expected" >&2
    failures=$((failures + 1))
  fi
  if [ -n "$error" ] && ! grep -qxF "$error" "$scratch/err"; then
    echo "marker '$mark', ending $ending: the program's standard error was not passed on" >&2
    failures=$((failures + 1))
  fi
}
client="wine client error:254: write: Bad file descriptor"
check "returned 0" segv 0
check - segv 139
check "returned 1" segv 139
check "returned 0" 1 1
check "returned 0" 0 0
check - 0 0
check - 5 5
check "returned 0" 1 0 "$client"
check "returned 0" 5 0 "$client"
check - 1 1 "$client"
check "returned 1" 1 1 "$client"
check "returned 0" 1 1 "not a client error: write: Bad file descriptor"
check "returned 0" 0 0 "said in passing"
left="$(find "$scratch" -name 'marker.*' -o -name 'errors.*' | wc -l)"
[ "$left" -eq 0 ] || { echo "$left markers left behind" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "wine-run.sh: $endings endings, each with its status"
