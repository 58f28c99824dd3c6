#!/usr/bin/env bash
# The command line: printed result, explanations, batches, exit status, usage errors and help.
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

# check --explain: the result line of check, then the reasoning; the same exit status.
expect_explained() {  # expect_explained STATUS FIRST-LINE TRACE-LINE... -- ARGS...
  local status="$1" first="$2"; shift 2
  local lines=()
  while [ "$1" != "--" ]; do lines+=("$1"); shift; done
  shift
  local got got_status line
  got="$("$tool" check --explain "$@" 2>/dev/null)"; got_status=$?
  if [ "$got_status" != "$status" ] || [ "$(printf '%s\n' "$got" | head -n 1)" != "$first" ]; then
    echo "FAIL: brimsel check --explain $* -> status $got_status, output [$got]" >&2
    failures=$((failures + 1))
  fi
  for line in "${lines[@]}"; do
    if ! printf '%s\n' "$got" | grep -qxF -- "  $line"; then
      echo "FAIL: brimsel check --explain $* does not say [$line]: [$got]" >&2
      failures=$((failures + 1))
    fi
  done
}

expect_explained 2 "RESULT_NOT_APPLICABLE -2" \
  'entry 2: name "OPTA", version "1.10" (110), state "OFF" (off), requires name "CORE", version "2.00" (200)' \
  "entry 2 decides" "rule: required version 250 is greater than the entry's 200" -- \
  "OPTA-1.20=ON&CORE 2.50" "OPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF&CORE 2.00" OPTION
expect_explained 0 "RESULT_APPLY 1" \
  'candidate: name "CORE", version "1.2.0" (120), requires name "BASE", version "1.1.0" (110)' \
  "rule: candidate version 120 is greater than the installed 115 and the requirement is met" -- \
  "CORE 1.2.0&BASE 1.1.0" "BASE 1.1.5" SYSTEM
expect_explained 1 "RESULT_SKIP -1" "no entry matches" "rule: no entry matches, update-check mode" -- \
  "Foo-1.2" "Bar-1.0,Baz-2.0" ADD-IN_UPDATESCHECK
expect_explained 3 "RESULT_INVALID 8388608" 'parsing entry 2 "&"' 'rule: malformed: the text holds only "&"' -- \
  "Foo-1.2" "Bar-1.0,&" ADD-IN

# batch: one answer a line, from standard input or a file, plain or JSON.
expect_batch() {  # expect_batch STATUS STDOUT STDERR INPUT ARGS...
  local status="$1" out="$2" err="$3" input="$4"; shift 4
  local scratch got_out got_err got_status
  scratch="$(mktemp -d)"
  printf '%b' "$input" >"$scratch/in.tsv"
  for source in stdin file; do
    if [ "$source" = stdin ]; then
      got_out="$("$tool" batch "$@" <"$scratch/in.tsv" 2>"$scratch/err")"; got_status=$?
    else
      got_out="$("$tool" batch "$scratch/in.tsv" "$@" 2>"$scratch/err")"; got_status=$?
    fi
    got_err="$(cat "$scratch/err")"
    [ "$source" = file ] && err="${err//<stdin>/$scratch/in.tsv}"
    if [ "$got_status" != "$status" ] || [ "$got_out" != "$(printf '%b' "$out")" ] || [ "$got_err" != "$err" ]; then
      echo "FAIL: brimsel batch ($source) $* on [$input] -> [$got_out] [$got_err] $got_status" >&2
      failures=$((failures + 1))
    fi
  done
  rm -rf "$scratch"
}

expect_batch 0 '1\tRESULT_APPLY\n-1\tRESULT_SKIP\n-2\tRESULT_NOT_APPLICABLE\n8388608\tRESULT_INVALID' "" \
  'CORE 1.2.0&BASE 1.1.0\tBASE 1.1.5\tSYSTEM\nCORE 1.2.0\tCORE 1.2.0\tSYSTEM_UPDATESCHECK\nOPTA-1.20\tOPTA-1.10\tOPTION\nFoo-1.2\tFoo-1.1\tadd-in\n'
expect_batch 0 '-1\tRESULT_SKIP\n1\tRESULT_APPLY\n8388608\tRESULT_INVALID' "" \
  '\\N\t\\N\t\\N\r\nFoo-1.2\t\\N\tADD\\x2dIN\nCORE 1.2\tCORE\\t1.0\tSYSTEM'
expect_batch 0 '{"line":1,"candidate":"Foo-1.2","installed":null,"kind":"ADD-IN","result":1,"name":"RESULT_APPLY"}' "" \
  'Foo-1.2\t\\N\tADD-IN\n' --json
expect_batch 65 '1\tRESULT_APPLY\n1\tRESULT_APPLY' \
  "brimsel: <stdin>:2: 2 fields, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND
brimsel: <stdin>:3: the candidate has \\x00, and a text holds no zero byte" \
  'Foo-1.2\t\tADD-IN\nFoo-1.2\tADD-IN\n\\x00\ta\tb\nCORE 1.2\t\tSYSTEM\n'
"$tool" batch does-not-exist.tsv >/dev/null 2>&1; status=$?
if [ "$status" != 66 ]; then
  echo "FAIL: brimsel batch on a missing file -> status $status, expected 66" >&2
  failures=$((failures + 1))
fi

for args in "" "check" "check a b" "check a b c d" "frobnicate a b c" "--nonsense" \
            "check --explain a b" "check --explain a b c d" "batch a b" "batch --jsn" "batch a --json b"; do
  # shellcheck disable=SC2086
  err="$("$tool" $args 2>&1 >/dev/null)"; status=$?
  if [ "$status" != 64 ] || [ "$(printf '%s\n' "$err" | wc -l)" != 1 ] || [[ "$err" != usage:* ]]; then
    echo "FAIL: brimsel $args -> status $status, stderr [$err]" >&2
    failures=$((failures + 1))
  fi
done

help="$("$tool" --help)"; status=$?
for word in "check CANDIDATE INSTALLED KIND" RESULT_APPLY RESULT_SKIP RESULT_NOT_APPLICABLE RESULT_INVALID 64 _UPDATESCHECK \
            "check --explain CANDIDATE INSTALLED KIND" "batch [FILE] [--json]" '\xHH' '\N' 65; do
  if [ "$status" != 0 ] || [[ "$help" != *"$word"* ]]; then
    echo "FAIL: --help (status $status) does not mention $word" >&2
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "command line: all checks passed"
exit $((failures > 0))
