#!/usr/bin/env bash
# msvc_host.sh CLANG LLD-LINK LLVM-DLLTOOL LLVM-READOBJ ARCH INCLUDE-DIR LIB-DIR DLL WORK RUNNER...: builds
# msvc_host.c for Microsoft's ABI (ARCH i686 or x86_64) against LIB-DIR/Brimsel.lib, checks what the program
# imports, and runs it beside the DLL with RUNNER (Wine).
set -euo pipefail
clang="$1" lld_link="$2" dlltool="$3" readobj="$4" arch="$5" include="$6" lib_dir="$7" dll="$8" work="$9"
shift 9
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# No SDK: KERNEL32.dll's import library comes from the three functions the host calls.
case "$arch" in
  i686) machine=i386 linker_machine=x86 kernel32="GetStdHandle@4 WriteFile@20 ExitProcess@4" kill_at=--kill-at ;;
  x86_64) machine=i386:x86-64 linker_machine=x64 kernel32="GetStdHandle WriteFile ExitProcess" kill_at="" ;;
  *) fail "ARCH is i686 or x86_64, not $arch" ;;
esac
printf 'LIBRARY KERNEL32.dll\nEXPORTS\n' >"$work/kernel32.def"
printf '    %s\n' $kernel32 >>"$work/kernel32.def"
"$dlltool" -m "$machine" $kill_at -d "$work/kernel32.def" -l "$work/kernel32.lib"

"$clang" --target="$arch-pc-windows-msvc" -std=c89 -O2 -ffreestanding -fno-stack-protector -Wall -Wextra -pedantic \
  -Werror -I"$include" -c "$here/msvc_host.c" -o "$work/msvc_host.obj"
"$lld_link" /nologo /machine:"$linker_machine" /subsystem:console /entry:brimsel_host_start /nodefaultlib \
  /out:"$work/msvc_host.exe" "$work/msvc_host.obj" "$lib_dir/Brimsel.lib" "$work/kernel32.lib"

# By name from Brimsel.dll, the plain names only; nothing else but KERNEL32.dll.
imports="$("$readobj" --coff-imports "$work/msvc_host.exe")"
libraries="$(awk '/^  Name: /{print $2}' <<<"$imports" | LC_ALL=C sort | tr '\n' ' ')"
[ "$libraries" = "Brimsel.dll KERNEL32.dll " ] || fail "the host imports from $libraries"
brimsel_symbols="$(awk '/^  Name: /{p = ($2 == "Brimsel.dll")} p && /^  Symbol: /{print $2}' <<<"$imports" |
  LC_ALL=C sort | tr '\n' ' ')"
[ "$brimsel_symbols" = "Versioncheck VersioncheckW func01 " ] || fail "the host imports from Brimsel.dll: $brimsel_symbols"

cp "$dll" "$work/Brimsel.dll"
"$@" "$work/msvc_host.exe" || fail "the host failed under Wine"
