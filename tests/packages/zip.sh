#!/usr/bin/env bash
# zip.sh ZIP ARCH VERSION SCRATCH WINE-PREFIX [CA]: unzips a Windows package (ARCH i686 or x86_64) and its symbols
# archive into SCRATCH, checks what they hold (the tree's README and release guide, SHA256SUMS, the DLL's symbols and
# version resource; signed by a certificate of CA, or unsigned without CA), and runs an MSVC-ABI host linked
# against lib/Brimsel.lib, a mingw host linked against lib/libBrimsel.dll.a and the tool under Wine.
set -euo pipefail
zip="$1" arch="$2" version="$3" scratch="$4" wine_prefix="$5" ca="${6:-}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$scratch/root"
triplet="$arch-w64-mingw32"
wine_arch="$([ "$arch" = x86_64 ] && echo win64 || echo win32)"
run=("$here/../../cmake/wine-run.sh" "$wine_arch" "$wine_prefix")
rm -rf "$scratch"
mkdir -p "$root"
fail() { echo "FAIL: $*" >&2; exit 1; }

unzip -q "$zip" -d "$root"
expected="$(printf '%s\n' LICENSE README.md SHA256SUMS doc/release-guide.md bin/Brimsel.dll bin/brimsel.exe include/brimsel.h \
  lib/Brimsel.def lib/Brimsel.lib lib/libBrimsel.dll.a | LC_ALL=C sort)"
held="$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
[ "$held" = "$expected" ] || { diff <(echo "$expected") <(echo "$held") >&2 || true; fail "$zip holds other files than expected"; }
for document in LICENSE README.md doc/release-guide.md; do
  cmp -s "$here/../../$document" "$root/$document" || fail "$zip holds another $document than the tree's"
done
# The export table as hosts bind to it: plain names on x64, the stdcall alias on x86.
if [ "$arch" = x86_64 ]; then
  ! grep -q '[A-Za-z0-9_]@[0-9]' "$root/lib/Brimsel.def" || fail "the x64 Brimsel.def holds a decorated name"
else
  grep -Eq '^ *Versioncheck *= *Versioncheck@12 +@1$' "$root/lib/Brimsel.def" || fail "Brimsel.def lacks the stdcall alias"
fi
# Signed by the given certificate, or not at all: the size of the certificate table.
for binary in bin/Brimsel.dll bin/brimsel.exe; do
  table="$("$triplet-objdump" -p "$root/$binary" | sed -n 's/^Entry 4 [0-9a-f]* \([0-9a-f]*\) Security Directory$/\1/p')"
  if [ -z "$ca" ]; then
    [ "$((0x${table:-1}))" -eq 0 ] || fail "$binary of an unsigned package carries a certificate table"
  elif ! osslsigncode verify -CAfile "$ca" -in "$root/$binary" >"$scratch/verify.log" 2>&1; then
    cat "$scratch/verify.log" >&2
    fail "$binary does not verify against $ca"
  fi
done

# The tables of the image that was signed: a certificate's names are words, but not the DLL's.
image="$root/bin/Brimsel.dll"
if [ -n "$ca" ]; then
  image="$scratch/image/Brimsel.dll"
  mkdir -p "$scratch/image"
  osslsigncode remove-signature -in "$root/bin/Brimsel.dll" -out "$image" >/dev/null || fail "the DLL holds no signature"
fi
bash "$here/../windows/check_pe_tables.sh" "$triplet-objdump" "$triplet-windres" "$version" "$image" shipped

# SHA256SUMS names every other file of the zip, with its sum.
summed="$(sed 's/^[0-9a-f]\{64\}  //' "$root/SHA256SUMS")"
[ "$summed" = "$(grep -vx SHA256SUMS <<<"$held")" ] || fail "SHA256SUMS names [$(echo $summed)]"
(cd "$root" && sha256sum --quiet --strict -c SHA256SUMS) || fail "a file of $zip differs from its SHA256SUMS line"

# The version resource names the licence holder as LICENSE does.
copyright="$(sed -n 's/^Copyright (c) //p' "$here/../../LICENSE")"
resource="$("$triplet-windres" -J coff -O rc -i "$root/bin/Brimsel.dll")"
grep -Fqx "      VALUE \"LegalCopyright\", \"Copyright (c) $copyright\"" <<<"$resource" ||
  fail "the LegalCopyright is not LICENSE's: $(grep LegalCopyright <<<"$resource" || echo none)"
grep -Fqx "      VALUE \"CompanyName\", \"${copyright#* }\"" <<<"$resource" ||
  fail "the CompanyName is not LICENSE's holder: $(grep CompanyName <<<"$resource" || echo none)"

# The symbols archive: Brimsel.dll.debug, which the DLL names with its CRC and shares its build id with, and which
# names the function at Versioncheck's address.
symbols="${zip%.zip}-symbols.zip"
unzip -q "$symbols" -d "$scratch/symbols"
[ "$(cd "$scratch/symbols" && find . -type f)" = ./Brimsel.dll.debug ] || fail "$symbols holds other files than Brimsel.dll.debug"
debug="$scratch/symbols/Brimsel.dll.debug"
"$triplet-objcopy" --dump-section .gnu_debuglink="$scratch/debuglink" "$root/bin/Brimsel.dll"
cmp -s -n 18 "$scratch/debuglink" <(printf 'Brimsel.dll.debug\0') ||
  fail "the DLL's debug link names $(head -c 17 "$scratch/debuglink")"
# The link's CRC is the file's CRC-32, which gzip writes too.
[ "$(tail -c 4 "$scratch/debuglink" | od -An -tx1)" = "$(gzip -c "$debug" | tail -c 8 | head -c 4 | od -An -tx1)" ] ||
  fail "the DLL's debug link holds another CRC than Brimsel.dll.debug's"
build_id() { "$triplet-objdump" -p "$1" | sed -n 's/.*(format RSDS signature \([0-9a-f]*\) age.*/\1/p'; }
dll_id="$(build_id "$root/bin/Brimsel.dll")"
[ -n "$dll_id" ] || fail "the DLL has no CodeView record in a debug directory"
[ "$dll_id" = "$(build_id "$debug")" ] || fail "the DLL's build id $dll_id is not that of Brimsel.dll.debug"
# The recipe of doc/release-guide.md: the offset in the module plus its ImageBase, read with addr2line.
headers="$("$triplet-objdump" -p "$root/bin/Brimsel.dll")"
image_base="$(sed -n 's/^ImageBase[[:space:]]*\([0-9a-f]*\)$/\1/p' <<<"$headers")"
for export in "0 Versioncheck" "1 func01"; do
  rva="$(sed -n "s/^[[:space:]]*\[ *${export% *}\] +base\[ *[0-9]*\] \([0-9a-f]*\) Export RVA\$/\1/p" <<<"$headers")"
  frame="$("$triplet-addr2line" -f -e "$debug" "$(printf '0x%x' $((0x$image_base + 0x$rva)))")"
  grep -Eqx "${export#* }(@[0-9]+)?" <<<"$(head -n 1 <<<"$frame")" ||
    fail "Brimsel.dll.debug names [$(echo $frame)] at the address of ${export#* }"
  grep -Eq '/src/entry/versioncheck\.cpp:[0-9]+$' <<<"$(tail -n 1 <<<"$frame")" ||
    fail "Brimsel.dll.debug places ${export#* } at [$(tail -n 1 <<<"$frame")]"
done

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
