#!/usr/bin/env python3
"""python_host.py CASE-FILE: every row through both functions of brimsel_ctypes.py (doc/hosts.md), found on the
path; a byte past ASCII goes to the wide entry as an unpaired surrogate, which it counts outside every set."""
import sys

import brimsel_ctypes
import case_rows


def wide(text):
    return None if text is None else text.decode("utf-8", "surrogateescape")


def main():
    failed = calls = 0
    for line, candidate, installed, kind, expected in case_rows.calls(sys.argv[1]):
        narrow = brimsel_ctypes.versioncheck(candidate, installed, kind)
        wide_answer = brimsel_ctypes.versioncheck_wide(wide(candidate), wide(installed), wide(kind))
        calls += 2
        if narrow != expected or wide_answer != expected:
            failed += 1
            print(f"line {line}: expected {expected}, versioncheck {narrow}, versioncheck_wide {wide_answer}",
                  file=sys.stderr)
    print(f"ctypes: {calls} calls through Versioncheck and VersioncheckW: {calls - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
