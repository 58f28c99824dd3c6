#!/usr/bin/env bash
# windows_hosts.sh PAGE CC INCLUDE-DIR IMPORT-LIB DLL CASE-FILE NSIS-TARGETS WORK RUNNER...: builds the C hosts of
# PAGE (doc/hosts.md) against IMPORT-LIB and by LoadLibrary, and installers of its NSIS recipe for each of
# NSIS-TARGETS (x86-ansi,x86-unicode or amd64-unicode) from CASE-FILE, and runs them beside DLL with RUNNER (Wine).
set -euo pipefail
page="$1" cc="$2" include="$3" import_lib="$4" dll="$5" cases="$6" targets="$7" work="$8"
shift 8
here="$(cd "$(dirname "$0")" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v makensis >/dev/null || fail "no makensis: the NSIS recipe needs Debian's nsis"
rm -rf "$work"
mkdir -p "$work"
/usr/bin/python3 "$here/page_files.py" "$page" "$work" >/dev/null
cp "$dll" "$work/Brimsel.dll"
cd "$work"

# Each C host prints what the page says it prints.
for host in linked_host loaded_host; do
  extra=()
  [ "$host" = linked_host ] && extra=("$import_lib")
  "$cc" -std=c11 -O2 -Wall -Wextra -Wpedantic -Werror -I"$include" -o "$host.exe" "$host.c" "${extra[@]}"
  status=0
  "$@" "$work/$host.exe" >"$host.got" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$host.got" >&2; fail "$host exited with $status"; }
  tr -d '\r' <"$host.got" | diff -u "$host.out" - >&2 || fail "$host printed otherwise than the page says"
  echo "$host: as the page says"
done

# Every row of the case file through every call form of brimsel.nsh, and func01, then the DLL freed.
IFS=, read -ra nsis_targets <<<"$targets"
for target in "${nsis_targets[@]}"; do
  case "$target" in
    *-unicode) form=nsis-unicode ;;
    *-ansi) form=nsis-ansi ;;
    *) fail "no NSIS target $target" ;;
  esac
  mkdir -p "$target"
  cp brimsel.nsh Brimsel.dll "$target/"
  /usr/bin/python3 "$here/case_rows.py" "$cases" "$form" "$target/cases.nsi"
  sed -i "1a Target $target" "$target/cases.nsi"
  makensis -V2 -NOCD "$target/cases.nsi" >"$target/makensis.log" 2>&1 || { cat "$target/makensis.log" >&2; fail "makensis $target"; }
  [ -f cases.exe ] && mv cases.exe "$target/" || true
  status=0
  "$@" "$work/$target/cases.exe" /S >"$target/run.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$target/run.log" >&2; fail "the $target installer exited with $status"; }
  [ -f "$target/answers.txt" ] || fail "the $target installer wrote no answers"
  if ! diff -u "$target/cases.nsi.expected" "$target/answers.txt" >"$target/diff.log"; then
    head -40 "$target/diff.log" >&2
    fail "the $target installer's answers differ from the case file"
  fi
  echo "NSIS $target: $(($(wc -l <"$target/answers.txt") - 2)) calls, each through every form, as the case file says"
done
