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
if [ "$WINEARCH" = win64 ]; then
  # Debian's wine command prefers the 32-bit loader, which cannot start 64-bit programs.
  WINELOADER="$(command -v wine64 || echo /usr/lib/wine/wine64)"
  export WINELOADER
  exec "$WINELOADER" "$@"
fi
exec wine "$@"
