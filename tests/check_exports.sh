#!/usr/bin/env bash
# Fails unless the shared object's dynamic symbol table defines exactly Versioncheck, VersioncheckW and func01.
set -euo pipefail
library="$1"
defined="$(nm -D --defined-only "$library" | awk '{print $NF}' | sort)"
expected="$(printf '%s\n' Versioncheck VersioncheckW func01 | sort)"
if [ "$defined" != "$expected" ]; then
  echo "unexpected exports of $library:" >&2
  diff <(echo "$expected") <(echo "$defined") >&2 || true
  exit 1
fi
for name in Versioncheck VersioncheckW func01; do
  nm -D --defined-only "$library" | grep -Eq "^[0-9a-f]+ T ${name}\$" || { echo "$name is not a function" >&2; exit 1; }
done
echo "exports: Versioncheck VersioncheckW func01"
