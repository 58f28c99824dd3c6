#!/bin/sh
# wine-run.sh ARCH PREFIX PROGRAM [ARG...]: runs a Windows program under Wine in PREFIX, a win32 or a win64
# one as ARCH says, quietly and without a display.
set -eu
WINEARCH="$1"
WINEPREFIX="$2"
shift 2
export WINEARCH WINEPREFIX
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
loader=wine
if [ "$WINEARCH" = win64 ]; then
  # Debian's wine command prefers the 32-bit loader, which cannot start 64-bit programs.
  loader="$(command -v wine64 || echo /usr/lib/wine/wine64)"
  WINELOADER="$loader"
  export WINELOADER
fi
# Under load Wine 8 now and then fails a process it did not cause to fail. As it exits: of SIGSEGV in its own code
# (ntdll's Unix side, NtTerminateProcess), or with a "wine client error" when its last request to the server
# finds the pipe closed. A fault of the program itself ends it with the exception's code instead, never by a
# signal or with Wine's client error; so either ending after the program wrote that it returned 0
# (tests/support/exit_marker.h) is its success. And now and then before the program starts: a program that
# writes the marker and wrote nothing, not even that main began, is run again, up to three times in all.
# Standard error goes to a file, to be read, and then on.
program="$1"
marks=false
if [ -f "$program" ] && grep -qa BRIMSEL_EXIT_MARKER "$program"; then marks=true; fi
markers="$(dirname "$WINEPREFIX")/exit-markers"
mkdir -p "$markers"
marker="$(mktemp "$markers/marker.XXXXXX")"
errors="$(mktemp "$markers/errors.XXXXXX")"
pass_errors() {
  if [ -f "$errors" ]; then cat "$errors" >&2; fi
}
trap 'pass_errors; rm -f "$marker" "$errors"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
export BRIMSEL_EXIT_MARKER="Z:$marker"
attempt=1
while :; do
  status=0
  "$loader" "$@" 2>"$errors" || status=$?
  marked="$(cat "$marker")"
  if [ "$status" -eq 0 ] || [ "$marks" = false ] || [ -n "$marked" ] || [ "$attempt" -eq 3 ]; then break; fi
  pass_errors
  : >"$errors"
  echo "wine-run.sh: Wine ended with status $status before $program began: run again" >&2
  attempt=$((attempt + 1))
done
ending=""
if [ "$status" -ne 0 ] && [ "$marked" = "returned 0" ]; then
  if [ "$status" -eq 139 ]; then
    ending="died of SIGSEGV"
  elif grep -q '^wine client error:[0-9a-f]*: ' "$errors"; then
    ending="ended with its client error (status $status)"
  fi
fi
pass_errors
rm -f "$errors"
if [ -n "$ending" ]; then
  echo "wine-run.sh: Wine $ending after $program returned 0: counted as its success" >&2
  status=0
elif [ "$status" -ne 0 ] && [ "$marks" = true ]; then
  echo "wine-run.sh: $program ended with status $status, its marker saying \"${marked:-nothing}\"" >&2
fi
exit "$status"
