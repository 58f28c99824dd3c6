#!/usr/bin/env bash
# The command line: printed result, explanations, batches, lint, compare, value, exit status, usage
# errors, help, and write failures. A second argument "sanitized" skips the memory-limit case.
set -uo pipefail
tool="$1"
sanitized="${2:-}"
failures=0
scratch_root="$(mktemp -d)"
trap 'rm -rf "$scratch_root"' EXIT

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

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
  "entry 2 decides" \
  "rule: the candidate is on and entry 2 is off: no version is compared, and required version 250 is greater than entry 2's 200" -- \
  "OPTA-1.20=ON&CORE 2.50" "OPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF&CORE 2.00" OPTION
expect_explained 0 "RESULT_APPLY 1" \
  'candidate: name "CORE", version "1.2.0" (120), requires name "BASE", version "1.1.0" (110)' \
  "rule: candidate version 120 is greater than the installed 115 and the requirement is met" -- \
  "CORE 1.2.0&BASE 1.1.0" "BASE 1.1.5" SYSTEM
expect_explained 1 "RESULT_SKIP -1" 'no entry matches; the last entry read is entry 2 "Baz-2.0"' \
  "rule: no entry matches, update-check mode: no version is compared, and no requirement is tested" -- \
  "Foo-1.2" "Bar-1.0,Baz-2.0" ADD-IN_UPDATESCHECK
expect_explained 3 "RESULT_INVALID 8388608" 'parsing entry 2 "&"' 'rule: entry 2: the text holds only "&"' -- \
  "Foo-1.2" "Bar-1.0,&" ADD-IN
expect_explained 0 "RESULT_APPLY 1" \
  'entry 2 "" has no name: it decides for every candidate, and the entry behind it is never read (from offset 9 on)' \
  "rule: candidate version 20 is greater than entry 2's 0, and the candidate has no required version" -- \
  "Foo-2.0" "Bar-1.0,,Foo-3.0" ADD-IN
expect_explained 3 "RESULT_INVALID 8388608" \
  'rule: the kind "add-in\x09" is none of SYSTEM, SYSTEM_UPDATESCHECK, OPTION, OPTION_UPDATESCHECK, ADD-IN, ADD-IN_UPDATESCHECK (whole, and case counts)' -- \
  "Foo-1.2" "Foo-1.1" "$(printf 'add-in\t')"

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
expect_batch 65 '1\tRESULT_APPLY\n0\tMALFORMED_LINE\n0\tMALFORMED_LINE\n1\tRESULT_APPLY' \
  "brimsel: <stdin>:2: 2 fields, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND
brimsel: <stdin>:3: the candidate has \\x00: a text ends at its first zero byte, so no call can pass the bytes behind it" \
  'Foo-1.2\t\tADD-IN\nFoo-1.2\tADD-IN\n\\x00\ta\tb\nCORE 1.2\t\tSYSTEM\n'
# Opening failures name the system's reason; a directory is not an input.
for case in "does-not-exist.tsv|No such file or directory" "$scratch_root|Is a directory"; do
  path="${case%|*}" reason="${case#*|}"
  for command in batch lint; do
    err="$("$tool" "$command" "$path" 2>&1 >/dev/null)"; status=$?
    [ "$status" = 66 ] && [ "$err" = "brimsel: cannot open $path: $reason" ] ||
      fail "brimsel $command $path -> status $status, stderr [$err]"
  done
done

# Usage errors: what was wrong, then the usage.
for args in "" "check" "check a b" "check a b c d" "frobnicate a b c" "--nonsense" \
            "check --explain a b" "check --explain a b c d" "batch a b" "batch --jsn" "batch a --json b" \
            "batch --jobs 0" "batch --jobs x" "batch --jobs 257" "batch --jobs -1" "batch --jobs" "lint --jobs 0" \
            "check -x a b c" "lint --kind" "lint --kind system" "lint --json=yes" "compare 1 lt" "compare 1 less 2" \
            "value" "value a b" "help frobnicate" "--version x"; do
  # shellcheck disable=SC2086
  err="$("$tool" $args 2>&1 >/dev/null)"; status=$?
  first="$(printf '%s\n' "$err" | head -n 1)"
  second="$(printf '%s\n' "$err" | sed -n 2p)"
  if [ "$status" != 64 ] || [[ "$first" != "brimsel: "?* ]] || [[ "$second" != "usage: brimsel "* ]]; then
    fail "brimsel $args -> status $status, stderr [$err]"
  fi
done
err="$("$tool" check a b 2>&1)"
[[ "$err" == *"2 arguments given, but it takes 3"* ]] || fail "check a b does not say what was wrong: [$err]"
err="$("$tool" check -x a b c 2>&1)"
[[ "$err" == *'unknown option "-x"'* ]] || fail "check -x does not name the option: [$err]"

# -- ends the options; "-" alone is a text.
expect 0 "RESULT_APPLY 1" check -- "-" "" ADD-IN
expect 0 "" compare -- -2 gt -1
expect 1 "RESULT_SKIP -1" check -- "--explain" "x" SYSTEM

# compare: 0 when the comparison of the digit values holds, 1 when not; value prints the digit value.
for case in "2.10.3 lt 2.9.12 0" "2.10.3 gt 2.9.12 1" "1.10 eq 1.1.0 0" "1.10 ne 1.1.0 1" "2.0 le 1.10 0" \
            "2.0 ge 1.10 1" "2024.01.15.1234 eq 2023.12.31.0001 0"; do
  read -r a op b want <<<"$case"
  expect "$want" "" compare "$a" "$op" "$b"
done
expect 0 "2103" value 2.10.3
expect 0 "0 (no digits)" value ON
out="$("$tool" value 2024.01.15.1234)"
[[ "$out" == "2147483647 (the cap"* ]] || fail "value does not say that 2024.01.15.1234 is capped: [$out]"

# --version and help.
expect 0 "brimsel 1.0.0" --version
for command in check batch lint compare value help; do
  out="$("$tool" help "$command")"; status=$?
  [ "$status" = 0 ] && [[ "$out" == "usage: brimsel $command"* ]] && [[ "$out" == *"Exit status"* ]] ||
    fail "help $command -> status $status: [$out]"
  [ "$("$tool" "$command" --help)" = "$out" ] || fail "$command --help differs from help $command"
done

# batch and lint: empty lines, comments and a byte order mark are no calls.
expect_batch 0 '1\tRESULT_APPLY\n-1\tRESULT_SKIP' "" '\xEF\xBB\xBF# catalogue\n\nFoo-1.2\tFoo-1.1\tADD-IN\n\r\n#x\nFoo-1.2\tFoo-1.2\tADD-IN\n'

# lint: findings in the compilers' form, exit 1; 0 when clean, 65 with a malformed line.
printf 'CORE 2.9.12\tCORE 2.9.0\tSYSTEM\nCORE 2.10.3&BASE 1.0\tCORE 2.9.12\tSYSTEM\nOPTA-1.0=on\t\tOPTION\n' \
  >"$scratch_root/catalogue.tsv"
out="$("$tool" lint "$scratch_root/catalogue.tsv" 2>&1)"; status=$?
want="$scratch_root/catalogue.tsv:2:6: warning: SYSTEM \"CORE\" version \"2.10.3\" counts 2103, not above \"2.9.12\" (2912) at $scratch_root/catalogue.tsv:1: with that one installed, both modes answer RESULT_NOT_APPLICABLE [release-order]"
[ "$status" = 1 ] && [ "$(printf '%s\n' "$out" | head -n 1)" = "$want" ] &&
  [ "$(printf '%s\n' "$out" | wc -l)" = 4 ] || fail "lint catalogue.tsv -> status $status: [$out]"
out="$("$tool" lint --json <"$scratch_root/catalogue.tsv")"; status=$?
[ "$status" = 1 ] && [ "$(printf '%s\n' "$out" | grep -c '^{"file":"<stdin>","line":[0-9]*,"column":[0-9]*,"severity":"warning","name":"[a-z-]*","role":"candidate","entry":null,"offset":[0-9]*,"message":".*}$')" = 3 ] ||
  fail "lint --json -> status $status: [$out]"
printf 'CORE 2.09.12\n\n# next\nCORE 2.10.03\n' | "$tool" lint --kind SYSTEM_UPDATESCHECK >/dev/null; status=$?
[ "$status" = 0 ] || fail "lint --kind on a clean history -> status $status"
# An unreadable line is an error in the findings' own form, plain and JSON; nothing goes to standard error.
for json in "" --json; do
  out="$(printf 'Foo-1.0\tFoo-0.9\tADD-IN\nFoo-1.1\n' | "$tool" lint $json 2>"$scratch_root/lint.err")"; status=$?
  if [ -z "$json" ]; then
    want='<stdin>:2:8: error: 1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND [malformed-line]'
  else
    want='{"file":"<stdin>","line":2,"column":8,"severity":"error","name":"malformed-line","role":"line","entry":null,"offset":7,"message":"1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND"}'
  fi
  [ "$status" = 65 ] && [ "$out" = "$want" ] && [ ! -s "$scratch_root/lint.err" ] ||
    fail "lint $json with a malformed line -> status $status [$out] [$(cat "$scratch_root/lint.err")]"
done

# Write failures: a message on standard error and exit 74, for every command.
for args in "--help" "--version" "help lint" "check a b SYSTEM" "check --explain a b SYSTEM" "value 1.2" \
            "batch $scratch_root/catalogue.tsv" "lint $scratch_root/catalogue.tsv"; do
  # shellcheck disable=SC2086
  err="$("$tool" $args 2>&1 >/dev/full)"; status=$?
  [ "$status" = 74 ] && [[ "$err" == "brimsel: cannot write "*": No space left on device" ]] &&
    [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || fail "brimsel $args >/dev/full -> status $status, stderr [$err]"
done
# A closed pipe, with SIGPIPE ignored: batch stops at the first failed write instead of reading on, one job or more.
for jobs in "" "--jobs 1" "--jobs 4"; do
  # shellcheck disable=SC2086
  statuses="$(trap '' PIPE; yes $'CORE 1.2\tCORE 1.0\tSYSTEM' 2>/dev/null | timeout 20 "$tool" batch $jobs 2>"$scratch_root/pipe.err" | head -n 1 >/dev/null;
              echo "${PIPESTATUS[1]}")"
  [ "$statuses" = 74 ] && [ "$(cat "$scratch_root/pipe.err")" = "brimsel: cannot write the answers: Broken pipe" ] ||
    fail "batch $jobs into a closed pipe -> status $statuses, stderr [$(cat "$scratch_root/pipe.err")]"
  # shellcheck disable=SC2086
  "$tool" batch $jobs <(yes $'a\tb\tSYSTEM' | head -n 3000000) >/dev/full 2>/dev/null; status=$?
  [ "$status" = 74 ] || fail "batch $jobs >/dev/full -> status $status"
done

# A coprocess: each call line written gets one line back while the pipe stays open, a malformed one
# included, in both forms, with the processors' jobs, four or one; a comment gets none.
for jobs in "" "--jobs 4" "--jobs 1"; do
for json in "" --json; do
  # shellcheck disable=SC2086
  coproc batch_pipe { "$tool" batch $json $jobs 2>/dev/null; }
  # Bash unsets the coprocess's variables once it has ended, which may be before the wait.
  batch_pid="$batch_pipe_PID"
  answers=()
  for line in $'CORE 1.2\tCORE 1.0\tSYSTEM' "# a comment" $'one field' $'a\tb\tc\td' $'x\\q\tb\tc' $'Foo-1.2\tFoo-1.2\tADD-IN'; do
    printf '%s\n' "$line" >&"${batch_pipe[1]}"
    [[ "$line" == "#"* ]] && continue
    answer=""
    IFS= read -t 10 -r answer <&"${batch_pipe[0]}"
    answers+=("$answer")
  done
  exec {batch_pipe[1]}>&-
  wait "$batch_pid"; status=$?
  if [ -z "$json" ]; then
    want=$'1\tRESULT_APPLY 0\tMALFORMED_LINE 0\tMALFORMED_LINE 0\tMALFORMED_LINE -1\tRESULT_SKIP'
  else
    want='{"line":1,"candidate":"CORE 1.2","installed":"CORE 1.0","kind":"SYSTEM","result":1,"name":"RESULT_APPLY"}'
    want+=' {"line":3,"error":"1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND","result":null,"name":"MALFORMED_LINE"}'
    want+=' {"line":4,"error":"4 fields or more, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND","result":null,"name":"MALFORMED_LINE"}'
    want+=' {"line":5,"error":"the candidate has an unknown escape (only \\t \\n \\\\ \\xHH and \\N): \\q","result":null,"name":"MALFORMED_LINE"}'
    want+=' {"line":6,"candidate":"Foo-1.2","installed":"Foo-1.2","kind":"ADD-IN","result":-1,"name":"RESULT_SKIP"}'
  fi
  [ "${answers[*]}" = "$want" ] && [ "$status" = 65 ] || fail "batch $json $jobs as a coprocess -> [${answers[*]}] status $status"
done
done

# With any number of jobs, from a file or a pipe, batch writes what one job writes: the answers, the
# reports, their order on a shared stream, the status; a file that cannot be opened alike.
{ printf '\xEF\xBB\xBF# catalogue\n\n'
  for i in $(seq 3000); do
    printf 'CORE 1.%d\tCORE 1.5\tSYSTEM\nOPTA-1.%d=ON\tOPTA-1.10=ON,OPTB-1.00\tOPTION_UPDATESCHECK\r\n' "$i" "$i"
    [ $((i % 97)) = 0 ] && printf 'one field %d\na\\q\tb\tc\nFoo-1.2\t\\N\tADD-IN\n' "$i"
    [ $((i % 1000)) = 0 ] && { printf 'Foo-1.2\tFoo-1.1,'; head -c 700000 /dev/zero | tr '\0' 'B'; printf -- '-1\tADD-IN\n'; }
  done
  printf 'Foo-1.2\tFoo-1.1\tADD-IN'; } >"$scratch_root/jobs.tsv"
for args in "" "--json" "--max-line 40"; do
  for source in file pipe; do
    for jobs in "--jobs 1" "" "--jobs 3"; do
      # shellcheck disable=SC2086
      if [ "$source" = file ]; then
        "$tool" batch $args $jobs "$scratch_root/jobs.tsv" >"$scratch_root/jobs.out" 2>"$scratch_root/jobs.err"; status=$?
        "$tool" batch $args $jobs "$scratch_root/jobs.tsv" >"$scratch_root/jobs.both" 2>&1
      else
        cat "$scratch_root/jobs.tsv" | "$tool" batch $args $jobs >"$scratch_root/jobs.out" 2>"$scratch_root/jobs.err"; status=$?
        cat "$scratch_root/jobs.tsv" | "$tool" batch $args $jobs >"$scratch_root/jobs.both" 2>&1
      fi
      got="$status $(cksum <"$scratch_root/jobs.out") $(cksum <"$scratch_root/jobs.err") $(cksum <"$scratch_root/jobs.both")"
      [ "$jobs" = "--jobs 1" ] && want="$got"
      [ "$got" = "$want" ] || fail "batch $args $jobs ($source) differs from one job: [$got], one job [$want]"
    done
  done
done
[ "${want%% *}" = 65 ] && [ "$(wc -l <"$scratch_root/jobs.out")" -ge 1 ] || fail "batch --max-line 40 on jobs.tsv -> [$want]"
# lint alike, its releases filed in the order of the lines whatever the jobs: part-layout from 1.9 to 1.10 on.
for args in "" "--json" "--max-line 40"; do
  for source in file pipe; do
    for jobs in "--jobs 1" "" "--jobs 3"; do
      # shellcheck disable=SC2086
      if [ "$source" = file ]; then
        "$tool" lint $args $jobs "$scratch_root/jobs.tsv" >"$scratch_root/jobs.out" 2>"$scratch_root/jobs.err"; status=$?
      else
        cat "$scratch_root/jobs.tsv" | "$tool" lint $args $jobs >"$scratch_root/jobs.out" 2>"$scratch_root/jobs.err"; status=$?
      fi
      got="$status $(cksum <"$scratch_root/jobs.out") $(cksum <"$scratch_root/jobs.err")"
      [ "$jobs" = "--jobs 1" ] && want="$got"
      [ "$got" = "$want" ] || fail "lint $args $jobs ($source) differs from one job: [$got], one job [$want]"
    done
  done
  [ "$args" = "" ] && { grep -q 'part-layout' "$scratch_root/jobs.out" || fail "lint on jobs.tsv finds no part-layout"; }
done
for jobs in "--jobs 1" "--jobs 4"; do
  # shellcheck disable=SC2086
  err="$("$tool" batch $jobs "$scratch_root/none.tsv" 2>&1)"; status=$?
  [ "$status" = 66 ] && [ "$err" = "brimsel: cannot open $scratch_root/none.tsv: No such file or directory" ] ||
    fail "batch $jobs of a missing file -> status $status [$err]"
done
# The same through a fifo held open by the test, for lint.
mkfifo "$scratch_root/fifo"
timeout 20 "$tool" lint --kind OPTION <"$scratch_root/fifo" >"$scratch_root/fifo.out" &
lint_pid=$!
exec {fifo}>"$scratch_root/fifo"
printf 'OPTA-1.0=On\n' >&"$fifo"
for _ in $(seq 100); do [ -s "$scratch_root/fifo.out" ] && break; sleep 0.1; done
grep -q '^<stdin>:1:10: warning: .*\[option-state\]$' "$scratch_root/fifo.out" ||
  fail "lint on an open fifo answered nothing: [$(cat "$scratch_root/fifo.out")]"
exec {fifo}>&-
wait "$lint_pid"; status=$?
[ "$status" = 1 ] || fail "lint on a fifo -> status $status"

# A line longer than the limit (64 MiB, or --max-line) is answered LINE_TOO_LONG and ends the run, from a
# file and from a pipe; /dev/zero ends so too, refused at its first bytes, in little memory.
{ printf 'Foo-1.2\tFoo-1.1\tADD-IN\n'; printf 'Foo-1.2\t'; head -c 100000000 /dev/zero | tr '\0' 'A'; printf '\tADD-IN\n'
  printf 'Foo-1.2\tFoo-1.1\tADD-IN\n'; } >"$scratch_root/long.tsv"
limit_words="the line is longer than 67108864 bytes, the limit (--max-line raises it); no line after it is read"
for source in file pipe; do
  for json in "" --json; do
    if [ "$source" = file ]; then
      out="$("$tool" batch $json "$scratch_root/long.tsv" 2>"$scratch_root/long.err")"; status=$?; name="$scratch_root/long.tsv"
    else
      out="$(cat "$scratch_root/long.tsv" | "$tool" batch $json 2>"$scratch_root/long.err")"; status=$?; name="<stdin>"
    fi
    if [ -z "$json" ]; then want=$'1\tRESULT_APPLY\n0\tLINE_TOO_LONG'
    else want="$(printf '%s\n%s' '{"line":1,"candidate":"Foo-1.2","installed":"Foo-1.1","kind":"ADD-IN","result":1,"name":"RESULT_APPLY"}' \
      "{\"line\":2,\"error\":\"$limit_words\",\"result\":null,\"name\":\"LINE_TOO_LONG\"}")"
    fi
    [ "$status" = 65 ] && [ "$out" = "$want" ] && [ "$(cat "$scratch_root/long.err")" = "brimsel: $name:2: $limit_words" ] ||
      fail "batch $json ($source) of a 100 MB line -> status $status [$out] [$(cat "$scratch_root/long.err")]"
  done
done
out="$("$tool" lint "$scratch_root/long.tsv" 2>&1)"; status=$?
[ "$status" = 65 ] && [ "$out" = "$scratch_root/long.tsv:2:67108865: error: $limit_words [line-too-long]" ] ||
  fail "lint of a 100 MB line -> status $status [$out]"
for command in batch lint; do
  for args in "--max-line 0" "--max-line 12X" "--max-line=-1" "--max-line 99999999999G" "--max-line"; do
    # shellcheck disable=SC2086
    err="$("$tool" $command $args /dev/null 2>&1)"; status=$?
    [ "$status" = 64 ] && [[ "$err" == "brimsel: $command: "*"--max-line"* ]] || fail "$command $args -> status $status [$err]"
  done
done
if [ "$sanitized" != sanitized ]; then
  for command in batch lint; do
    out="$(ulimit -v 60000; "$tool" $command /dev/zero 2>&1)"; status=$?
    [ "$status" = 65 ] && [[ "$out" == *"$limit_words"* ]] || fail "$command /dev/zero in 60 MB -> status $status [$out]"
  done
  # Out of memory names the line and is exit 70; a long line under a raised limit takes about its own size once more.
  err="$(ulimit -v 100000; "$tool" batch --max-line 200M "$scratch_root/long.tsv" 2>&1 >/dev/null)"; status=$?
  [ "$status" = 70 ] && [ "$err" = "brimsel: $scratch_root/long.tsv:2: out of memory for the line: Cannot allocate memory" ] ||
    fail "batch of a 100 MB line in 100 MB -> status $status, stderr [$err]"
  for json in "" --json; do
    out="$(ulimit -v 200000; "$tool" batch --max-line=100000100 "$scratch_root/long.tsv" $json 2>&1 | tail -c 40)"; status=$?
    [ "$status" = 0 ] && [[ "$out" == *"RESULT_APPLY"* ]] || fail "batch $json of a 100 MB line in 200 MB -> status $status [$out]"
  done
  err="$(ulimit -v 100000; "$tool" lint --max-line 1G "$scratch_root/long.tsv" 2>&1 >/dev/null)"; status=$?
  [ "$status" = 70 ] || fail "lint of a 100 MB line in 100 MB -> status $status, stderr [$err]"
fi

# -h wherever --help works.
for command in check batch lint compare value help; do
  [ "$("$tool" "$command" -h)" = "$("$tool" "$command" --help)" ] || fail "$command -h differs from $command --help"
done
[ "$("$tool" -h)" = "$("$tool" --help)" ] || fail "-h differs from --help"

# A command with nothing to write answers by its status with standard output closed; one that writes fails.
for case in "0 compare 1 lt 2" "1 compare 2 lt 1" "0 lint /dev/null" "0 batch /dev/null"; do
  read -r want args <<<"$case"
  # shellcheck disable=SC2086
  err="$("$tool" $args 2>&1 >&-)"; status=$?
  [ "$status" = "$want" ] && [ -z "$err" ] || fail "brimsel $args >&- -> status $status [$err]"
done
err="$("$tool" check a b SYSTEM 2>&1 >&-)"; status=$?
[ "$status" = 74 ] && [ "$err" = "brimsel: cannot write to standard output: Bad file descriptor" ] ||
  fail "check >&- -> status $status [$err]"

# File names and words given reach a terminal escaped, and long texts shortened with their length.
esc=$'\e'
name="$scratch_root/${esc}[31mred.tsv"
printf 'x\n' >"$name"
err="$("$tool" batch "$name" 2>&1 >/dev/null)"
[ "$err" = "brimsel: $scratch_root/\\x1B[31mred.tsv:1: 1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND" ] ||
  fail "batch shows a file name raw: [$err]"
out="$("$tool" lint "$name")"
[[ "$out" == "$scratch_root/\\x1B[31mred.tsv:1:2: error: "* ]] || fail "lint shows a file name raw: [$out]"
err="$("$tool" lint "$scratch_root/${esc}]0;x${esc}\\.tsv" 2>&1)"
[ "$err" = "brimsel: cannot open $scratch_root/\\x1B]0;x\\x1B\\.tsv: No such file or directory" ] ||
  fail "a file that cannot be opened is named raw: [$err]"
for args in "frob${esc}[2J" "check -x${esc}[2J a b c" "lint --kind ${esc}[2J" "compare 1 ${esc}[2J 2" "help ${esc}[2J"; do
  # shellcheck disable=SC2086
  err="$("$tool" $args 2>&1)"
  [[ "$err" != *"$esc"* ]] && [[ "$err" == *'\x1B[2J'* ]] || fail "brimsel $args echoes a raw escape byte: [$err]"
done
printf 'Foo-2.0\tBar-1.0,%s,Foo-1.0\tADD-IN\n' "$(head -c 100000 /dev/zero | tr '\0' '7')" >"$scratch_root/wide-entry.tsv"
out="$("$tool" lint "$scratch_root/wide-entry.tsv")"
[ "${#out}" -lt 400 ] && [[ "$out" == *'"777777777777777777777777777777777777777777777777"... (100000 bytes)'* ]] ||
  fail "lint does not shorten a long text: [${out:0:400}]"

# A UTF-16 or UTF-32 catalogue gets a hint at its encoding.
printf 'Foo-1.2\tFoo-1.1\tADD-IN\n' | iconv -f UTF-8 -t UTF-16 >"$scratch_root/utf16.tsv"
err="$("$tool" batch "$scratch_root/utf16.tsv" 2>&1 >/dev/null)"
[[ "$(printf '%s\n' "$err" | head -n 1)" == "brimsel: $scratch_root/utf16.tsv: the input begins as UTF-16"?"E text does"*"iconv -f UTF-16"?"E -t UTF-8" ]] ||
  fail "batch gives no hint at UTF-16: [$err]"
printf 'Foo-1.2\n' | iconv -f UTF-8 -t UTF-32LE >"$scratch_root/utf32.tsv"
out="$("$tool" lint --kind ADD-IN "$scratch_root/utf32.tsv")"; status=$?
[ "$status" = 65 ] && [[ "$out" == "$scratch_root/utf32.tsv:1:1: error: the input begins as UTF-32LE text does"*"[wide-encoding]"* ]] ||
  fail "lint gives no hint at UTF-32: status $status [$out]"

help="$("$tool" --help)"; status=$?
for word in "check CANDIDATE INSTALLED KIND" RESULT_APPLY RESULT_SKIP RESULT_NOT_APPLICABLE RESULT_INVALID 64 _UPDATESCHECK \
            "check --explain CANDIDATE INSTALLED KIND" "batch [FILE] [--json]" '\xHH' '\N' 65; do
  if [ "$status" != 0 ] || [[ "$help" != *"$word"* ]]; then
    echo "FAIL: --help (status $status) does not mention $word" >&2
    failures=$((failures + 1))
  fi
done
for word in "lint [FILE ...] [--kind KIND] [--json] [--max-line BYTES]" "batch [FILE] [--json] [--max-line BYTES] [--jobs N]" \
            MALFORMED_LINE LINE_TOO_LONG 67108864 malformed-line line-too-long wide-encoding -h "compare A OP B" "value TEXT" "help [COMMAND]" --version 70 74 \
            release-order part-layout value-cap option-state requirement-space byte-outside-set malformed-text \
            nameless-entry; do
  [[ "$help" == *"$word"* ]] || fail "--help does not mention $word"
done
[ "$("$tool" help)" = "$help" ] || fail "help differs from --help"

[ "$failures" -eq 0 ] && echo "command line: all checks passed"
exit $((failures > 0))
