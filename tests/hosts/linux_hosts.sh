#!/usr/bin/env bash
# linux_hosts.sh dotnet|python PAGE LIBRARY CASE-FILE WORK: runs the .NET recipe of PAGE (doc/hosts.md), compiled
# with mono's mcs, or its Python ctypes recipe, against LIBRARY as libBrimsel.so.1 alone, through every row of CASE-FILE.
set -euo pipefail
which="$1" page="$2" library="$3" cases="$4" work="$5"
here="$(cd "$(dirname "$0")" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/lib"
/usr/bin/python3 "$here/page_files.py" "$page" "$work" >/dev/null
# The runtime package's file and no development link beside it.
cp -L "$library" "$work/lib/libBrimsel.so.1"
export LD_LIBRARY_PATH="$work/lib"

case "$which" in
  dotnet)
    for tool in mcs mono; do
      command -v "$tool" >/dev/null || fail "no $tool: the .NET recipe needs Debian's mono-mcs and mono-runtime"
    done
    /usr/bin/python3 "$here/case_rows.py" "$cases" hex "$work/rows.tsv"
    mcs -warnaserror -out:"$work/CaseHost.exe" "$work/Brimsel.cs" "$here/CaseHost.cs" >"$work/mcs.log" 2>&1 ||
      { cat "$work/mcs.log" >&2; fail "mcs"; }
    mono "$work/CaseHost.exe" "$work/rows.tsv" || fail "the .NET host"
    ;;
  python) PYTHONPATH="$work:$here" /usr/bin/python3 "$here/python_host.py" "$cases" || fail "the Python host" ;;
  *) fail "no host $which" ;;
esac
