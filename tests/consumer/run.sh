#!/usr/bin/env bash
# Installs the build tree into a scratch prefix, then builds and runs a C host against it three
# ways: the CMake package, pkg-config from CMake, and pkg-config on a plain compiler line.
set -euo pipefail
build="$1" scratch="$2" cmake="$3" cc="$4"
here="$(cd "$(dirname "$0")" && pwd)"
prefix="$scratch/prefix"
rm -rf "$scratch"
mkdir -p "$scratch"

fail() { echo "FAIL: $*" >&2; exit 1; }
quietly() {  # quietly LOG COMMAND...: runs COMMAND, showing its output only when it fails
  local log="$1"; shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "$*"; }
}

quietly "$scratch/install.log" "$cmake" --install "$build" --prefix "$prefix"
for file in include/brimsel.h lib/libBrimsel.so lib/libBrimsel.so.1 bin/brimsel \
            lib/cmake/Brimsel/BrimselConfig.cmake lib/cmake/Brimsel/BrimselConfigVersion.cmake \
            lib/pkgconfig/brimsel.pc share/man/man1/brimsel.1 share/bash-completion/completions/brimsel; do
  [ -e "$prefix/$file" ] || fail "the installed tree lacks $file"
done
soname="$(readelf -d "$prefix/lib/libBrimsel.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
[ "$soname" = libBrimsel.so.1 ] || fail "SONAME is [$soname], expected libBrimsel.so.1"
[ "$("$prefix/bin/brimsel" check "Foo-1.2" "Foo-1.1" ADD-IN)" = "RESULT_APPLY 1" ] ||
  fail "the installed tool does not answer"

# Needs libBrimsel.so.1 and runs as expected.
check_host() {  # check_host WAY BINARY
  local needed
  needed="$(readelf -d "$2" | sed -n 's/.*(NEEDED).*\[\(libBrimsel[^]]*\)\]/\1/p')"
  [ "$needed" = libBrimsel.so.1 ] || fail "$1: the host needs [$needed], expected libBrimsel.so.1"
  LD_LIBRARY_PATH="$prefix/lib" "$2" >"$scratch/$1.out" 2>&1 || { cat "$scratch/$1.out" >&2; fail "$1: the host failed"; }
  echo "$1: $(cat "$scratch/$1.out")"
}

for way in package pkg-config; do
  quietly "$scratch/$way-configure.log" env PKG_CONFIG_PATH="$prefix/lib/pkgconfig" \
    "$cmake" -S "$here" -B "$scratch/$way" -DBRIMSEL_VIA="$way" -DCMAKE_C_COMPILER="$cc" \
    $([ "$way" = package ] && echo "-DCMAKE_PREFIX_PATH=$prefix")
  quietly "$scratch/$way-build.log" "$cmake" --build "$scratch/$way"
  check_host "$way" "$scratch/$way/consumer"
done

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
[ "$(pkg-config --modversion brimsel)" = "$(sed -n 's/^Version: //p' "$prefix/lib/pkgconfig/brimsel.pc")" ] ||
  fail "pkg-config does not read brimsel.pc"
# shellcheck disable=SC2046
quietly "$scratch/cc.log" "$cc" -Wall -Wextra -Wpedantic -Werror -o "$scratch/consumer-cc" "$here/consumer.c" \
  $(pkg-config --cflags --libs brimsel)
check_host cc "$scratch/consumer-cc"

# brimsel.pc finds the prefix from its own place: the moved tree still serves.
mv "$prefix" "$scratch/moved"
prefix="$scratch/moved"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
quietly "$scratch/moved-cc.log" "$cc" -o "$scratch/consumer-moved" "$here/consumer.c" $(pkg-config --cflags --libs brimsel)
check_host moved "$scratch/consumer-moved"
echo "installed tree: all checks passed"
