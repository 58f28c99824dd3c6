#!/usr/bin/env bash
# Installs the build tree into a scratch prefix, checks what it holds, then builds and runs C hosts against it.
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

"$here/build_hosts.sh" "$prefix" lib "$scratch" "$cmake" "$cc"
echo "installed tree: all checks passed"
