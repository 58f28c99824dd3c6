#!/usr/bin/env bash
# debs.sh PACKAGE-DIR VERSION SCRATCH CMAKE CC: unpacks libbrimsel1, libbrimsel-dev, brimsel and the -dbgsym packages
# into SCRATCH (no install), checks what each holds (the tree's README and release guide among it) and says of itself,
# that the library and the tool are hardened and their symbols name their code, then builds and runs hosts against
# the tree.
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

# No package has maintainer scripts: a postrm would keep a removed package in state "rc", and ldconfig runs by trigger.
for name in libbrimsel1 libbrimsel-dev brimsel; do
  rm -rf "$scratch/control-$name"
  dpkg-deb -e "$packages/${name}_${version}_${arch}.deb" "$scratch/control-$name"
  for script in preinst postinst prerm postrm; do
    [ ! -e "$scratch/control-$name/$script" ] || fail "$name ships a $script: $(tr '\n' ' ' <"$scratch/control-$name/$script")"
  done
done

# The copyright file in the machine-readable form, with the licence of LICENSE word for word.
license="$here/../../LICENSE"
license_body="$(sed '1,/^Copyright (c) /d' "$license" | sed '/./,$!d')"
for name in libbrimsel1 libbrimsel-dev brimsel; do
  copyright="$root/usr/share/doc/$name/copyright"
  [ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "$name: the copyright file is not in the machine-readable form"
  grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$license")" "$copyright" || fail "$name: the copyright line differs from LICENSE"
  [ "$(grep -c '^License: Expat$' "$copyright")" = 2 ] || fail "$name: the copyright file does not name the licence Expat (MIT)"
  stated="$(sed '1,/^License: Expat$/d' "$copyright" | sed '1,/^License: Expat$/d' | sed 's/^ //; s/^\.$//')"
  [ "$stated" = "$license_body" ] || { fail "$name: the licence text differs from LICENSE"; diff <(echo "$license_body") <(echo "$stated") >&2 || true; }
done

# Installed and removed in a root of their own, the packages leave nothing behind: no file, no state "rc".
target="$scratch/dpkg-root"
admin="$target/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
dpkg_in_target() { dpkg --root="$target" --admindir="$admin" --log=/dev/null --force-not-root --force-script-chrootless "$@"; }
dpkg_in_target --force-depends -i "$packages"/{libbrimsel1,libbrimsel-dev,brimsel}_"${version}_${arch}.deb" >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log" >&2; fail "the packages do not install"; }
[ -x "$target/usr/bin/brimsel" ] || fail "dpkg -i installed no tool"
dpkg_in_target -r brimsel libbrimsel-dev libbrimsel1 >>"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log" >&2; fail "the packages do not remove"; }
for name in libbrimsel1 libbrimsel-dev brimsel; do
  state="$(dpkg-query --admindir="$admin" -W -f='${db:Status-Abbrev}' "$name" 2>/dev/null || true)"
  [ -z "$state" ] || [ "$state" = "un " ] || fail "$name is in state [$state] after dpkg -r"
done
left="$(cd "$target" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*' | LC_ALL=C sort)"
[ -z "$left" ] || fail "dpkg -r left behind: $(echo $left)"

# Hardened as Debian's own packages: hardening-check finds each protection it can see, and the compiler's record in
# the symbols shows the flags it cannot, on every unit. Debian 12's start files (crti.o) carry no control-flow
# marks, so that no program or library linked there is marked as a whole, and hardening-check never finds them.
library="$root/$lib/libBrimsel.so.$version"
tool="$root/usr/bin/brimsel"
hardening="$(hardening-check --nocfprotection "$library" "$tool" 2>&1)" || fail "hardening-check finds a protection missing:
$hardening"
expect_hardening() {  # expect_hardening FILE LINE...: the lines that hardening-check prints of FILE
  local file="$1" line report
  report="$(sed -n "\|^${file}:\$|,/^[^ ]/{/^ /p}" <<<"$hardening")"
  shift
  for line in "$@"; do
    grep -Fqx " $line" <<<"$report" || fail "hardening-check of ${file#"$root"/} does not say [$line]:
$report"
  done
}
expect_hardening "$library" "Stack protected: yes" "Read-only relocations: yes" "Immediate binding: yes" \
  "Fortify Source functions: unknown, no protectable libc functions used"
expect_hardening "$tool" "Position Independent Executable: yes" "Stack protected: yes" "Read-only relocations: yes" \
  "Immediate binding: yes" "Fortify Source functions: yes (some protected functions found)"

# Each -dbgsym package holds the symbols of its package's file by build id, which names it by debug link, and they
# name the function and the line at an export's address.
check_symbols() {  # check_symbols PACKAGE FILE
  local name="$1" file="$2" deb id held debug frame address
  deb="$packages/${name}-dbgsym_${version}_${arch}.deb"
  [ -f "$deb" ] || { fail "no $deb"; return; }
  [ "$(dpkg-deb -f "$deb" Section)" = debug ] || fail "$name-dbgsym: section $(dpkg-deb -f "$deb" Section)"
  [ "$(dpkg-deb -f "$deb" Depends)" = "$name (= $version)" ] || fail "$name-dbgsym: Depends is [$(dpkg-deb -f "$deb" Depends)]"
  id="$(readelf -n "$file" | sed -n 's/^ *Build ID: \([0-9a-f]*\)$/\1/p')"
  [ "$(dpkg-deb -f "$deb" Build-Ids)" = "$id" ] || fail "$name-dbgsym: Build-Ids [$(dpkg-deb -f "$deb" Build-Ids)], the file's is $id"
  debug="usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  held="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6 ($7 ? " " $7 " " $8 : "")}' | sed 's|^\./||')"
  [ "$held" = "$(printf '%s\n%s' "$debug" "usr/share/doc/$name-dbgsym -> $name")" ] || fail "$name-dbgsym holds [$(echo $held)]"
  dpkg-deb -x "$deb" "$root"
  ! readelf -S "$file" | grep -Eq ' \.(comment|symtab|debug_info) ' || fail "${file#"$root"/} keeps a section that strip drops"
  objcopy --dump-section .gnu_debuglink="$scratch/debuglink" "$file"
  cmp -s -n $((${#id} + 5)) "$scratch/debuglink" <(printf '%s\0' "${id:2}.debug") || fail "${file#"$root"/} does not link $debug"
  [ "$(tail -c 4 "$scratch/debuglink" | od -An -tx1)" = "$(gzip -c "$root/$debug" | tail -c 8 | head -c 4 | od -An -tx1)" ] ||
    fail "the debug link of ${file#"$root"/} holds another CRC than its symbols'"
  # The flags reached every unit of the file.
  local units flag
  units="$(readelf --debug-dump=info "$root/$debug" 2>/dev/null | grep 'DW_AT_producer' || true)"
  [ -n "$units" ] || fail "the symbols of ${file#"$root"/} hold no unit"
  for flag in -fstack-protector-strong -fstack-clash-protection -fcf-protection; do
    ! grep -v -- " $flag" <<<"$units" >/dev/null ||
      fail "${file#"$root"/}: a unit was compiled without $flag"
  done
  # The recipe of doc/release-guide.md: Versioncheck's address (the library's export, the tool's own symbol), read
  # with addr2line and with gdb.
  address="0x$( (nm -D --defined-only "$file"; nm --defined-only "$root/$debug") 2>/dev/null |
    awk '$3 == "Versioncheck" && !found {print $1; found = 1}')"
  frame="$(addr2line -f -e "$root/$debug" "$address" | tr '\n' ' ')"
  grep -Eq '^Versioncheck /usr/src/brimsel-[0-9.]+/src/entry/versioncheck\.cpp:[0-9]+ $' <<<"$frame" ||
    fail "the symbols of ${file#"$root"/} name [$frame] at Versioncheck's address"
  frame="$(gdb -nx -batch -iex "set debug-file-directory $root/usr/lib/debug" -ex "info line *$address" "$file" 2>&1 || true)"
  grep -Eq '^Line [0-9]+ of "/usr/src/brimsel-[0-9.]+/src/entry/versioncheck\.cpp" starts at address .*<Versioncheck' \
    <<<"$frame" || fail "gdb does not find the symbols of ${file#"$root"/}: $frame"
}
check_symbols libbrimsel1 "$library"
check_symbols brimsel "$tool"

[ "$problems" -eq 0 ] || { echo "$problems problems in the Debian packages" >&2; exit 1; }
"$here/../consumer/build_hosts.sh" "$root/usr" "lib/$multiarch" "$scratch/hosts" "$cmake" "$cc"
echo "Debian packages: all checks passed"
