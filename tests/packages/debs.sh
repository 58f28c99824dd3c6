#!/usr/bin/env bash
# debs.sh PACKAGE-DIR VERSION SCRATCH CMAKE CC: unpacks libbrimsel1, libbrimsel-dev and brimsel into SCRATCH
# (no install), checks what each holds (the tree's README and release guide among it) and says of itself,
# then builds and runs hosts against the tree.
set -euo pipefail
packages="$1" version="$2" scratch="$3" cmake="$4" cc="$5"
here="$(cd "$(dirname "$0")" && pwd)"
arch="$(dpkg --print-architecture)"
multiarch="$("$cc" -print-multiarch)"
lib="usr/lib/$multiarch"
root="$scratch/root"
rm -rf "$scratch"
mkdir -p "$root"
problems=0
fail() { echo "FAIL: $*" >&2; problems=$((problems + 1)); }
docs() { printf 'usr/share/doc/%s/changelog.gz\nusr/share/doc/%s/copyright\n' "$1" "$1"; }

# PACKAGE SECTION DEPENDS-PATTERN FILE...: the files each package holds, exactly.
check_package() {
  local name="$1" section="$2" depends="$3" deb
  shift 3
  deb="$packages/${name}_${version}_${arch}.deb"
  [ -f "$deb" ] || { fail "no $deb"; return; }
  [ "$(dpkg-deb -f "$deb" Package)" = "$name" ] || fail "$name: the package names itself $(dpkg-deb -f "$deb" Package)"
  [ "$(dpkg-deb -f "$deb" Section)" = "$section" ] || fail "$name: section $(dpkg-deb -f "$deb" Section), expected $section"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$name: version $(dpkg-deb -f "$deb" Version)"
  grep -Eqx "$depends" <<<"$(dpkg-deb -f "$deb" Depends)" ||
    fail "$name: Depends is [$(dpkg-deb -f "$deb" Depends)], expected to match [$depends]"
  local expected held
  expected="$( (printf '%s\n' "$@"; docs "$name") | LC_ALL=C sort)"
  held="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort)"
  if [ "$held" != "$expected" ]; then
    fail "$name holds other files than expected:"
    diff <(echo "$expected") <(echo "$held") >&2 || true
  fi
  dpkg-deb -x "$deb" "$root"
}

# The library needs only the C library; the tool also the C++ runtime.
check_package "libbrimsel1" libs 'libc6 \(>= [0-9.]+\)' "$lib/libBrimsel.so.1" "$lib/libBrimsel.so.$version"
check_package libbrimsel-dev libdevel "libbrimsel1 \(= ${version//./\\.}\)" usr/include/brimsel.h "$lib/libBrimsel.so" \
  "$lib/cmake/Brimsel/BrimselConfig.cmake" "$lib/cmake/Brimsel/BrimselConfigVersion.cmake" \
  "$lib/cmake/Brimsel/BrimselTargets.cmake" "$lib/cmake/Brimsel/BrimselTargets-release.cmake" "$lib/pkgconfig/brimsel.pc" \
  usr/share/doc/libbrimsel-dev/README.md.gz
check_package brimsel utils 'libc6 \(>= [0-9.]+\), libgcc-s1 \(>= [0-9.]+\), libstdc\+\+6 \(>= [0-9.]+\)' usr/bin/brimsel usr/share/bash-completion/completions/brimsel \
  usr/share/man/man1/brimsel.1.gz usr/share/doc/brimsel/release-guide.md.gz
# The documents are the tree's own.
same_document() {  # same_document PACKED SOURCE
  zcat "$root/$1" 2>/dev/null | cmp -s "$here/../../$2" - || fail "$1 is not the tree's $2"
}
same_document usr/share/doc/libbrimsel-dev/README.md.gz README.md
same_document usr/share/doc/brimsel/release-guide.md.gz doc/release-guide.md

# The library's users get their dependency from shlibs; ldconfig runs through libc's trigger.
control="$scratch/libbrimsel1-control"
dpkg-deb -e "$packages/libbrimsel1_${version}_${arch}.deb" "$control"
[ "$(cat "$control/shlibs" 2>/dev/null)" = "libBrimsel 1 libbrimsel1 (>= $version)" ] ||
  fail "libbrimsel1: shlibs is [$(cat "$control/shlibs" 2>/dev/null)]"
grep -qx 'activate-noawait ldconfig' "$control/triggers" 2>/dev/null || fail "libbrimsel1: no ldconfig trigger"
[ "$(head -n 1 "$control/symbols" 2>/dev/null)" = "libBrimsel.so.1 libbrimsel1 #MINVER#" ] ||
  fail "libbrimsel1: the symbols file does not start with its library and package"
listed="$(sed -n 's/^ \([^@ ]*\)@Base [0-9.]*$/\1/p' "$control/symbols" 2>/dev/null | LC_ALL=C sort)"
exported="$(nm -D --defined-only "$root/$lib/libBrimsel.so.$version" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' | LC_ALL=C sort)"
[ -n "$exported" ] && [ "$listed" = "$exported" ] ||
  fail "libbrimsel1: the symbols file lists [$(echo $listed)], the library exports [$(echo $exported)]"
[ "$(readlink "$root/$lib/libBrimsel.so")" = libBrimsel.so.1 ] || fail "libBrimsel.so does not lead to libBrimsel.so.1"
soname="$(readelf -d "$root/$lib/libBrimsel.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
[ "$soname" = libBrimsel.so.1 ] || fail "SONAME is [$soname], expected libBrimsel.so.1"
[ "$("$root/usr/bin/brimsel" check "Foo-1.2" "Foo-1.1" ADD-IN)" = "RESULT_APPLY 1" ] || fail "the packaged tool does not answer"

[ "$problems" -eq 0 ] || { echo "$problems problems in the Debian packages" >&2; exit 1; }
"$here/../consumer/build_hosts.sh" "$root/usr" "lib/$multiarch" "$scratch/hosts" "$cmake" "$cc"
echo "Debian packages: all checks passed"
