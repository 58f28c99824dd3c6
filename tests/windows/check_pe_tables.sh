#!/usr/bin/env bash
# check_pe_tables.sh OBJDUMP WINDRES VERSION DLL [shipped]: fails unless the DLL's headers, exports, imports,
# entry code and version resource are what hosts bind to and read; a shipped DLL comes without its debug file.
set -euo pipefail
objdump="$1"
windres="$2"
version="$3"
dll="$4"
shipped="${5:-}"
headers="$("$objdump" -p "$dll")"
problems=0
fail() { echo "$dll: $*" >&2; problems=$((problems + 1)); }

# A 32-bit x86 or a 64-bit x64 DLL.
format="$(sed -n 's/.*file format \(pei-[a-z0-9-]*\)$/\1/p' <<<"$headers" | head -n 1)"
case "$format" in
  pei-i386 | pei-x86-64) ;;
  *) fail "not a PE image for i386 or x86-64: ${format:-no format}" ;;
esac
awk '/^Characteristics/{p=1; next} p && /^\t/{print; next} {p=0}' <<<"$headers" | grep -qx $'\tDLL' ||
  fail "the DLL characteristic is not set"

# What a security review reads of the image: ASLR and DEP on both targets, high-entropy ASLR on x64, and
# NO_SEH on x86, where the DLL has no structured exception handlers and so no SafeSEH table.
flags="$(awk '/^DllCharacteristics/{p=1; next} p && /^\t\t/{gsub(/\t/, ""); print; next} {p=0}' <<<"$headers")"
expected_flags=(DYNAMIC_BASE NX_COMPAT)
[ "$format" = pei-x86-64 ] && expected_flags+=(HIGH_ENTROPY_VA)
[ "$format" = pei-i386 ] && expected_flags+=(NO_SEH)
for flag in "${expected_flags[@]}"; do
  grep -qx "$flag" <<<"$flags" || fail "DllCharacteristics lacks $flag: $(echo $flags)"
done

# The export directory: its name, its ordinal base, three functions and three names.
exports="$(awk '/^The Export Tables/{p=1} /^PE File Base Relocations/{p=0} p' <<<"$headers")"
[ -n "$exports" ] || fail "no export table"
[ "$(awk -F'\t+' '$1 == "Name " {print $2}' <<<"$exports" | awk '{print $2}')" = "Brimsel.dll" ] ||
  fail "the export table does not name Brimsel.dll: $(grep '^Name' <<<"$exports" || true)"
[ "$(awk -F'\t+' '$1 == "Ordinal Base " {print $2}' <<<"$exports")" = "1" ] || fail "the ordinal base is not 1"
[ "$(awk '/Export Address Table[ \t]+[0-9a-f]+$/ && !/Table Addresses/ {print $NF; exit}' <<<"$exports")" = "00000003" ] ||
  fail "the export address table does not hold exactly three functions"
[ "$(awk '/\[Name Pointer\/Ordinal\] Table/ {print $NF}' <<<"$exports")" = "00000003" ] ||
  fail "the name table does not hold exactly three names"

# Each name with the ordinal it leads to (the index in the address table plus the base), in table order.
names="$(awk '/^\[Ordinal\/Name Pointer\] Table/{p=1; next} p && NF == 0 {p=0} p' <<<"$exports" |
  sed -E 's/^[[:space:]]*\[[[:space:]]*([0-9]+)\][[:space:]]+/\1 /' | awk '{print $2 "@" $1 + 1}')"
expected_names="$(printf '%s\n' Versioncheck@1 VersioncheckW@3 func01@2)"
if [ "$names" != "$expected_names" ]; then
  fail "the exported names and ordinals differ:"
  diff <(echo "$expected_names") <(echo "$names") >&2 || true
fi

# Imports from KERNEL32.dll and msvcrt.dll at most: no runtime of the compiler is needed beside it.
imports="$(awk -F': ' '/^\tDLL Name: /{print $2}' <<<"$headers")"
while read -r name; do
  [ -n "$name" ] || continue
  shopt -s nocasematch
  case "$name" in
    kernel32.dll | msvcrt.dll) ;;
    *) fail "imports from $name; only KERNEL32.dll and msvcrt.dll may be needed" ;;
  esac
  shopt -u nocasematch
done <<<"$imports"

# Lean: stripped, at most 64 KiB, its debug information in a file of its own beside it.
size="$(stat -c %s "$dll")"
[ "$size" -le 65536 ] || fail "the DLL is $size bytes, more than 64 KiB"
# The library answers and the tools word it: no words of an explanation (two words or more) beside the DOS stub's.
words="$("${objdump%objdump}strings" -n 6 "$dll" | grep -v '^!This program cannot be run in DOS mode\.$' | grep -E '[A-Za-z]{2,} [A-Za-z]{2,}|RESULT_' || true)"
[ -z "$words" ] || fail "the DLL carries words: $(head -3 <<<"$words" | tr '\n' '|')"
sections="$("$objdump" -h "$dll")"
! grep -q ' \.debug_' <<<"$sections" || fail "the DLL carries debug sections"
grep -q ' \.gnu_debuglink ' <<<"$sections" || fail "the DLL does not name its debug file"
[ "$shipped" = shipped ] || [ -f "$dll.debug" ] || fail "no debug file $dll.debug beside the DLL"

# The instructions from an address (relative to the image) up to the first return.
image_base=$((0x$(awk '$1 == "ImageBase" {print $2}' <<<"$headers")))
code_at() {
  local start=$((image_base + 0x$1))
  "$objdump" -d --no-show-raw-insn --start-address="$start" --stop-address=$((start + 256)) "$dll" |
    awk -F'\t' 'NF >= 2 {print $2} $2 ~ /^ret/ {exit}'
}
export_rva() {
  awk -v index_="$1" '/^Export Address Table -- Ordinal Base/{p=1; next} p && NF == 0 {p=0}
    p { gsub(/[\[\]+]/, " "); if ($1 == index_) print $4 }' <<<"$exports"
}
# A stdcall function of 12 bytes of arguments that realigns the stack before it calls anything.
check_realigning_stdcall() {
  local what="$1" rva="$2" code
  [ -n "$rva" ] && code="$(code_at "$rva")"
  [ -n "${code:-}" ] || { fail "cannot disassemble $what"; return; }
  awk '/^call/{exit} /^and +\$0xfffffff0,%esp/{found=1} END{exit !found}' <<<"$code" ||
    fail "$what does not realign the stack to 16 bytes before its first call"
  [ "$(tail -n 1 <<<"$code" | tr -s ' ')" = 'ret $0xc' ] ||
    fail "$what does not return with ret \$0xc (stdcall): $(tail -n 1 <<<"$code")"
}

# The entry point is DllMain itself: it answers TRUE to every notification, with no runtime start-up.
entry_code="$(code_at "$(awk '$1 == "AddressOfEntryPoint" {print $2}' <<<"$headers")" | tr -s ' ')"
expected_return='ret'
[ "$format" = pei-i386 ] && expected_return='ret $0xc'
[ "$entry_code" = "$(printf 'mov $0x1,%%eax\n%s' "$expected_return")" ] ||
  fail "the entry point is not DllMain answering TRUE: $(tr '\n' ';' <<<"$entry_code")"

if [ "$format" = pei-i386 ]; then
  check_realigning_stdcall Versioncheck "$(export_rva 0)"
  check_realigning_stdcall VersioncheckW "$(export_rva 2)"
  convention="Versioncheck@1 and VersioncheckW@3 (stdcall) and func01@2, realign on entry"
else
  # x64 has one convention, in which the caller removes the arguments: no callee-pops return.
  versioncheck_rva="$(export_rva 0)"
  [ -n "$versioncheck_rva" ] && versioncheck_code="$(code_at "$versioncheck_rva")" && [ -n "$versioncheck_code" ] ||
    fail "cannot disassemble Versioncheck"
  ! grep -Eq '^ret +\$' <<<"${versioncheck_code:-}" || fail "Versioncheck returns with $(grep -E '^ret' <<<"$versioncheck_code")"
  wide_rva="$(export_rva 2)"
  [ -n "$wide_rva" ] && wide_code="$(code_at "$wide_rva")" && [ -n "$wide_code" ] || fail "cannot disassemble VersioncheckW"
  ! grep -Eq '^ret +\$' <<<"${wide_code:-}" || fail "VersioncheckW returns with $(grep -E '^ret' <<<"$wide_code")"
  convention="Versioncheck@1, VersioncheckW@3 and func01@2 (x64 convention)"
fi
# func01 is plain C: the caller removes the (no) arguments.
func01_rva="$(export_rva 1)"
[ -n "$func01_rva" ] && [ "$(code_at "$func01_rva" | tail -n 1 | tr -d ' ')" = 'ret' ] ||
  fail "func01 does not return with a plain ret"

# The version resource carries the project's version, in numbers and in words.
resource="$("$windres" -J coff -O rc -i "$dll" 2>&1)" || fail "cannot read the resources: $resource"
IFS=. read -r major minor patch <<<"$version"
grep -Eq "^ FILEVERSION $major, $minor, $patch, 0\$" <<<"$resource" || fail "FILEVERSION is not $version"
grep -Eq "^ PRODUCTVERSION $major, $minor, $patch, 0\$" <<<"$resource" || fail "PRODUCTVERSION is not $version"
grep -Eq "^ FILETYPE 0x2\$" <<<"$resource" || fail "the version resource does not say DLL"
grep -Fq "VALUE \"FileVersion\", \"$version\"" <<<"$resource" || fail "the FileVersion text is not $version"
grep -Fq 'VALUE "OriginalFilename", "Brimsel.dll"' <<<"$resource" || fail "the OriginalFilename is not Brimsel.dll"

if [ "$problems" -ne 0 ]; then
  echo "$problems problems in $dll" >&2
  exit 1
fi
echo "Brimsel.dll $version ($format, $size bytes): exports $convention; imports from: $(tr '\n' ' ' <<<"$imports")"
