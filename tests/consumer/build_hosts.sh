#!/usr/bin/env bash
# build_hosts.sh PREFIX LIBDIR SCRATCH CMAKE CC: builds and runs a C host against the Brimsel under PREFIX
# (its libraries in PREFIX/LIBDIR) four ways: the CMake package, pkg-config from CMake, pkg-config on a plain
# compiler line, and a plain line with an rpath; then once more from the tree moved elsewhere.
set -euo pipefail
prefix="$1" libdir="$2" scratch="$3" cmake="$4" cc="$5"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$scratch"

fail() { echo "FAIL: $*" >&2; exit 1; }
quietly() {  # quietly LOG COMMAND...: runs COMMAND, showing its output only when it fails
  local log="$1"; shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "$*"; }
}

# Needs libBrimsel.so.1 and runs as expected, finding it on the loader's path or, with no path, by its rpath.
check_host() {  # check_host WAY BINARY [LIBRARY-PATH]
  local needed
  needed="$(readelf -d "$2" | sed -n 's/.*(NEEDED).*\[\(libBrimsel[^]]*\)\]/\1/p')"
  [ "$needed" = libBrimsel.so.1 ] || fail "$1: the host needs [$needed], expected libBrimsel.so.1"
  env ${3+LD_LIBRARY_PATH="$3"} "$2" >"$scratch/$1.out" 2>&1 || { cat "$scratch/$1.out" >&2; fail "$1: the host failed"; }
  echo "$1: $(cat "$scratch/$1.out")"
}

for way in package pkg-config; do
  quietly "$scratch/$way-configure.log" env PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" \
    "$cmake" -S "$here" -B "$scratch/$way" -DBRIMSEL_VIA="$way" -DCMAKE_C_COMPILER="$cc" \
    $([ "$way" = package ] && echo "-DCMAKE_PREFIX_PATH=$prefix")
  quietly "$scratch/$way-build.log" "$cmake" --build "$scratch/$way"
  check_host "$way" "$scratch/$way/consumer" "$prefix/$libdir"
done

export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
[ "$(pkg-config --modversion brimsel)" = "$(sed -n 's/^Version: //p' "$prefix/$libdir/pkgconfig/brimsel.pc")" ] ||
  fail "pkg-config does not read brimsel.pc"
# shellcheck disable=SC2046
quietly "$scratch/cc.log" "$cc" -Wall -Wextra -Wpedantic -Werror -o "$scratch/consumer-cc" "$here/consumer.c" \
  $(pkg-config --cflags --libs brimsel)
check_host cc "$scratch/consumer-cc" "$prefix/$libdir"
# shellcheck disable=SC2046
quietly "$scratch/rpath.log" "$cc" -o "$scratch/consumer-rpath" "$here/consumer.c" $(pkg-config --cflags --libs brimsel) \
  -Wl,-rpath,"$(pkg-config --variable=libdir brimsel)"
check_host rpath "$scratch/consumer-rpath"

# brimsel.pc finds the prefix from its own place: the moved tree still serves.
moved="$scratch/moved"
rm -rf "$moved"
mv "$prefix" "$moved"
export PKG_CONFIG_PATH="$moved/$libdir/pkgconfig"
# shellcheck disable=SC2046
quietly "$scratch/moved-cc.log" "$cc" -o "$scratch/consumer-moved" "$here/consumer.c" $(pkg-config --cflags --libs brimsel)
check_host moved "$scratch/consumer-moved" "$moved/$libdir"
mv "$moved" "$prefix"
