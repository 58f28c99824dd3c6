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
# Under load Wine 8 now and then dies as a process exits: of SIGSEGV in its own code (ntdll's Unix side,
# NtTerminateProcess), or with a "wine client error" when its last request to the server finds the pipe
# closed. A fault of the program itself ends it with the exception's code instead, never by a signal or with
# Wine's client error; so either ending after the program wrote that it returned 0
# (tests/support/exit_marker.h) is its success. Standard error goes to a file, to be read, and then on.
markers="$(dirname "$WINEPREFIX")/exit-markers"
mkdir -p "$markers"
marker="$(mktemp "$markers/marker.XXXXXX")"
errors="$(mktemp "$markers/errors.XXXXXX")"
pass_errors() {
  if [ -f "$errors" ]; then
    cat "$errors" >&2
    rm -f "$errors"
  fi
}
trap 'pass_errors; rm -f "$marker"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
export BRIMSEL_EXIT_MARKER="Z:$marker"
status=0
"$loader" "$@" 2>"$errors" || status=$?
ending=""
if [ "$status" -ne 0 ] && [ "$(cat "$marker")" = "returned 0" ]; then
  if [ "$status" -eq 139 ]; then
    ending="died of SIGSEGV"
  elif grep -q '^wine client error:[0-9a-f]*: ' "$errors"; then
    ending="ended with its client error (status $status)"
  fi
fi
pass_errors
if [ -n "$ending" ]; then
  echo "wine-run.sh: Wine $ending after $1 returned 0: counted as its success" >&2
  status=0
fi
exit "$status"
