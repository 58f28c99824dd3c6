#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARG...]: runs a Windows program under Wine in PREFIX, quietly and without a display.
set -eu
WINEPREFIX="$1"
shift
export WINEPREFIX
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Under load Wine 8 now and then dies of SIGSEGV in its own code (ntdll's Unix side, NtTerminateProcess) as a
# process exits. A fault of the program itself ends it with the exception's code instead, never by a signal;
# so only a SIGSEGV after the program wrote that it returned 0 (tests/support/exit_marker.h) is its success.
markers="$(dirname "$WINEPREFIX")/exit-markers"
mkdir -p "$markers"
marker="$(mktemp "$markers/marker.XXXXXX")"
trap 'rm -f "$marker"' EXIT
export BRIMSEL_EXIT_MARKER="Z:$marker"
status=0
wine "$@" || status=$?
if [ "$status" -eq 139 ] && [ "$(cat "$marker")" = "returned 0" ]; then
  echo "wine-run.sh: Wine died of SIGSEGV after $1 returned 0: counted as its success" >&2
  status=0
fi
exit "$status"
