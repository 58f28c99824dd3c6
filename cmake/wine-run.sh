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
# Under load Wine 8 now and then dies of SIGSEGV in its own code (ntdll's Unix side, NtTerminateProcess) as a
# process exits. A fault of the program itself ends it with the exception's code instead, never by a signal;
# so only a SIGSEGV after the program wrote that it returned 0 (tests/support/exit_marker.h) is its success.
markers="$(dirname "$WINEPREFIX")/exit-markers"
mkdir -p "$markers"
marker="$(mktemp "$markers/marker.XXXXXX")"
trap 'rm -f "$marker"' EXIT
export BRIMSEL_EXIT_MARKER="Z:$marker"
status=0
"$loader" "$@" || status=$?
if [ "$status" -eq 139 ] && [ "$(cat "$marker")" = "returned 0" ]; then
  echo "wine-run.sh: Wine died of SIGSEGV after $1 returned 0: counted as its success" >&2
  status=0
fi
exit "$status"
