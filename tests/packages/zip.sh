#!/usr/bin/env bash
# zip.sh ZIP ARCH VERSION SCRATCH WINE-PREFIX: unzips a Windows package (ARCH i686 or x86_64) into SCRATCH,
# checks what it holds (the tree's README and release guide among it), and runs an MSVC-ABI host linked
# against lib/Brimsel.lib, a mingw host linked against lib/libBrimsel.dll.a and the tool under Wine.
set -euo pipefail
zip="$1" arch="$2" version="$3" scratch="$4" wine_prefix="$5"
here="$(cd "$(dirname "$0")" && pwd)"
root="$scratch/root"
triplet="$arch-w64-mingw32"
wine_arch="$([ "$arch" = x86_64 ] && echo win64 || echo win32)"
run=("$here/../../cmake/wine-run.sh" "$wine_arch" "$wine_prefix")
rm -rf "$scratch"
mkdir -p "$root"
fail() { echo "FAIL: $*" >&2; exit 1; }

unzip -q "$zip" -d "$root"
expected="$(printf '%s\n' README.md doc/release-guide.md bin/Brimsel.dll bin/brimsel.exe include/brimsel.h lib/Brimsel.def \
  lib/Brimsel.lib lib/libBrimsel.dll.a | LC_ALL=C sort)"
held="$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
[ "$held" = "$expected" ] || { diff <(echo "$expected") <(echo "$held") >&2 || true; fail "$zip holds other files than expected"; }
for document in README.md doc/release-guide.md; do
  cmp -s "$here/../../$document" "$root/$document" || fail "$zip holds another $document than the tree's"
done
# The export table as hosts bind to it: plain names on x64, the stdcall alias on x86.
if [ "$arch" = x86_64 ]; then
  ! grep -q '[A-Za-z0-9_]@[0-9]' "$root/lib/Brimsel.def" || fail "the x64 Brimsel.def holds a decorated name"
else
  grep -Eq '^ *Versioncheck *= *Versioncheck@12 +@1$' "$root/lib/Brimsel.def" || fail "Brimsel.def lacks the stdcall alias"
fi
bash "$here/../windows/check_pe_tables.sh" "$triplet-objdump" "$triplet-windres" "$version" "$root/bin/Brimsel.dll" shipped

bash "$here/../windows/msvc_host.sh" clang lld-link llvm-dlltool llvm-readobj "$arch" "$root/include" "$root/lib" \
  "$root/bin/Brimsel.dll" "$scratch/msvc-host" "${run[@]}"

mingw="$scratch/mingw-host"
mkdir -p "$mingw"
"$triplet-gcc" -std=c99 -Wall -Wextra -Wpedantic -Werror -static -I"$root/include" -o "$mingw/consumer.exe" \
  "$here/../consumer/consumer.c" "$root/lib/libBrimsel.dll.a"
cp "$root/bin/Brimsel.dll" "$mingw/"
"${run[@]}" "$mingw/consumer.exe" || fail "the mingw host failed under Wine"

answer="$("${run[@]}" "$root/bin/brimsel.exe" check "Foo-1.2" "Foo-1.1" ADD-IN | tr -d '\r')"
[ "$answer" = "RESULT_APPLY 1" ] || fail "the packaged tool answers [$answer]"
echo "$(basename "$zip"): all checks passed"
