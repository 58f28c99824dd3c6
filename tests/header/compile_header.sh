#!/usr/bin/env bash
# compile_header.sh COMPILER LANGUAGE STANDARD[|OLDER-NAME] SOURCE INCLUDE-DIR: compiles SOURCE, which
# includes brimsel.h, as that standard with every warning an error; a compiler that predates the
# standard's final name is given the older one.
set -euo pipefail
compiler="$1" language="$2" names="$3" source="$4" include="$5"
standard=""
for name in ${names//|/ }; do
  if "$compiler" -std="$name" -x "$language" -fsyntax-only /dev/null 2>/dev/null; then
    standard="$name"
    break
  fi
done
[ -n "$standard" ] || { echo "$compiler accepts none of -std=${names//|/, -std=}" >&2; exit 1; }
"$compiler" -std="$standard" -x "$language" -Wall -Wextra -pedantic -Werror -fsyntax-only -I"$include" "$source"
echo "brimsel.h compiles cleanly as $language -std=$standard with $compiler"
