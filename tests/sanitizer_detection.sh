#!/usr/bin/env bash
# Each sanitizer that a compiler takes for this target turns the aligned reading of text/text_length.h off.
# Usage: sanitizer_detection.sh SOURCE-DIR CXX...
set -euo pipefail
src="$1"; shift
failed=0
for cxx in "$@"; do
  for sanitizer in none undefined address thread memory hwaddress; do
    flags=()
    [ "$sanitizer" = none ] || flags=("-fsanitize=$sanitizer")
    # A sanitizer the compiler does not take here (GCC has no memory sanitizer, hwaddress wants AArch64).
    if ! out="$(echo '#include "text/text_length.h"' |
                "$cxx" -std=c++20 -I"$src" "${flags[@]}" -x c++ -E -dM - 2>&1 >/dev/null)" || [ -n "$out" ]; then
      echo "skip: $cxx ${flags[*]}"
      continue
    fi
    defines="$(echo '#include "text/text_length.h"' | "$cxx" -std=c++20 -I"$src" "${flags[@]}" -x c++ -E -dM -)"
    if grep -q '^#define BRIMSEL_SANITIZED 1' <<<"$defines"; then got=plain; else got=aligned; fi
    case "$sanitizer" in none | undefined) want=aligned ;; *) want=plain ;; esac
    echo "$cxx ${flags[*]:-(no sanitizer)}: $got"
    [ "$got" = "$want" ] || { echo "  expected $want" >&2; failed=1; }
  done
done
exit "$failed"
