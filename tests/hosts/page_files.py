#!/usr/bin/env python3
"""page_files.py PAGE DIR: writes every fenced block of PAGE whose info string holds file=NAME into DIR/NAME,
byte for byte, so that the hosts the tests build are the page's own recipes; names the files written."""
import pathlib
import re
import sys

FENCE = re.compile(r"^```(\S*)(.*)$")


def blocks(text):
    """(NAME, body) for each fenced block named by file=NAME, in page order."""
    name, body = None, None
    for line in text.splitlines(keepends=True):
        if body is None:
            match = FENCE.match(line.rstrip("\n"))
            if match:
                named = re.search(r"\bfile=(\S+)", match.group(2))
                name, body = (named.group(1) if named else None), []
        elif line.rstrip("\n") == "```":
            if name is not None:
                yield name, "".join(body)
            name, body = None, None
        else:
            body.append(line)
    if body is not None:
        sys.exit("the page ends inside a fenced block")


def main():
    page, into = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    into.mkdir(parents=True, exist_ok=True)
    written = []
    for name, body in blocks(page.read_text(encoding="utf-8")):
        (into / name).write_text(body, encoding="utf-8", newline="\n")
        written.append(name)
    if not written:
        sys.exit(f"{page}: no block names a file")
    print(" ".join(written))


if __name__ == "__main__":
    main()
