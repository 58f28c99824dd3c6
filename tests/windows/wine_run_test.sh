#!/usr/bin/env bash
# wine_run_test.sh WINE-RUN: the runner passes a program's status through, and forgives a SIGSEGV only after
# the program marked that it returned 0. A stand-in for wine plays each ending.
set -euo pipefail
runner="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/prefix"
# The stand-in: "wine MARK STATUS" writes MARK (unless "-") to the marker, then exits with STATUS or,
# for "segv", dies of SIGSEGV.
cat >"$scratch/bin/wine" <<'WINE'
#!/bin/sh
[ "$1" = "-" ] || printf '%s\n' "$1" >"${BRIMSEL_EXIT_MARKER#Z:}"
[ "$2" = "segv" ] && kill -SEGV $$
exit "$2"
WINE
chmod +x "$scratch/bin/wine"
failures=0
check() {
  local mark="$1" ending="$2" expected="$3" got=0
  PATH="$scratch/bin:$PATH" "$runner" win32 "$scratch/prefix" "$mark" "$ending" 2>/dev/null || got=$?
  if [ "$got" -ne "$expected" ]; then
    echo "marker '$mark', ending $ending: status $got, expected $expected" >&2
    failures=$((failures + 1))
  fi
}
check "returned 0" segv 0
check - segv 139
check "returned 1" segv 139
check "returned 0" 1 1
check "returned 0" 0 0
check - 0 0
check - 5 5
left="$(find "$scratch" -name 'marker.*' | wc -l)"
[ "$left" -eq 0 ] || { echo "$left markers left behind" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "wine-run.sh: 7 endings, each with its status"
