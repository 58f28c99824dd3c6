#!/usr/bin/env bash
# wine_run_test.sh WINE-RUN: the runner passes a program's status and standard error through; forgives a SIGSEGV
# or Wine's client error only after the program marked that it returned 0; and runs a program that marks again,
# up to three times in all, only when Wine ended it before it marked that it began. A stand-in for wine plays
# each ending.
set -euo pipefail
runner="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/prefix"
# The stand-in: "wine PLAN" plays the next line of PLAN, "MARK|ENDING|ERROR": writes MARK (unless "-") to the
# marker and ERROR, if any, to standard error, then exits with ENDING or, for "segv", dies of SIGSEGV. A plan
# whose first line names the marker's variable stands for a program that writes the marker.
cat >"$scratch/bin/wine" <<'WINE'
#!/usr/bin/env bash
plan="$1"
count=$(($(cat "$plan.runs" 2>/dev/null || echo 0) + 1))
echo "$count" >"$plan.runs"
IFS='|' read -r mark ending error < <(grep -v '^#' "$plan" | sed -n "${count}p")
[ "$mark" = "-" ] || printf '%s\n' "$mark" >"${BRIMSEL_EXIT_MARKER#Z:}"
[ -z "$error" ] || printf 'the program spoke\n%s\n' "$error" >&2
[ "$ending" = "segv" ] && kill -SEGV $$
exit "$ending"
WINE
chmod +x "$scratch/bin/wine"
failures=0
endings=0
# check MARKS STATUS RUNS LINE...: a program that marks (MARKS "marks") or not ("plain") playing the lines
# ends the runner with STATUS after RUNS runs, every error it wrote passed on.
check() {
  local marks="$1" expected="$2" runs="$3" got=0 line error
  shift 3
  endings=$((endings + 1))
  local plan="$scratch/plan.$endings"
  { if [ "$marks" = marks ]; then echo "# BRIMSEL_EXIT_MARKER"; fi; printf '%s\n' "$@"; } >"$plan"
  PATH="$scratch/bin:$PATH" "$runner" win32 "$scratch/prefix" "$plan" 2>"$scratch/err" || got=$?
  if [ "$got" -ne "$expected" ] || [ "$(cat "$plan.runs")" -ne "$runs" ]; then
    echo "$marks $*: status $got after $(cat "$plan.runs") runs, expected $expected after $runs" >&2
    failures=$((failures + 1))
  fi
  for line in "$@"; do
    error="${line#*|*|}"
    if [ "$error" != "$line" ] && [ -n "$error" ] && ! grep -qxF "$error" "$scratch/err"; then
      echo "$marks $*: the program's standard error '$error' was not passed on" >&2
      failures=$((failures + 1))
    fi
  done
}
client="wine client error:254: write: Bad file descriptor"
# Wine's SIGSEGV, forgiven only after a clean return.
check marks 0 1 "returned 0|segv"
check marks 139 1 "started|segv"
check marks 139 1 "returned 1|segv"
check plain 139 1 "-|segv"
# A status of the program's own passes through.
check marks 1 1 "returned 0|1"
check marks 0 1 "returned 0|0"
check marks 5 1 "started|5"
check plain 0 1 "-|0"
check plain 5 1 "-|5"
# Wine's client error, forgiven only after a clean return.
check marks 0 1 "returned 0|1|$client"
check marks 0 1 "returned 0|5|$client"
check marks 1 1 "started|1|$client"
check marks 1 1 "returned 1|1|$client"
check plain 1 1 "-|1|$client"
check marks 1 1 "returned 0|1|not a client error: write: Bad file descriptor"
check marks 0 1 "returned 0|0|said in passing"
# Wine's failure before the program began: run again, three times at most, and only a program that marks.
check marks 0 2 "-|1|wine: could not start it" "returned 0|0"
check marks 0 3 "-|segv" "-|1" "returned 0|0"
check marks 1 3 "-|1" "-|1" "-|1" "returned 0|0"
check marks 139 3 "-|segv" "-|segv" "-|segv"
check plain 1 1 "-|1" "returned 0|0"
left="$(find "$scratch" -name 'marker.*' -o -name 'errors.*' | wc -l)"
[ "$left" -eq 0 ] || { echo "$left markers left behind" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "wine-run.sh: $endings endings, each with its status"
