#!/usr/bin/env python3
"""The rows of the whole-call case file for the hosts of doc/hosts.md: read as calls, and written for a host
that cannot read the file itself (case_rows.py CASE-FILE hex|nsis-ansi|nsis-unicode [OUT])."""
import re
import sys

RESULTS = {"RESULT_APPLY": 1, "RESULT_SKIP": -1, "RESULT_NOT_APPLICABLE": -2, "RESULT_INVALID": 0x800000}
_ESCAPE = re.compile(rb"\\x([0-9A-Fa-f]{2})|\\t|\\n|\\\\")


def decode_field(field):
    r"""\N alone is a null text; \t \n \\ \xHH are escapes."""
    if field == r"\N":
        return None

    def one(match):
        if match.group(1) is not None:
            return bytes([int(match.group(1), 16)])
        return {b"\\t": b"\t", b"\\n": b"\n", b"\\\\": b"\\"}[match.group(0)]

    return _ESCAPE.sub(one, field.encode("utf-8"))


def calls(path):
    """(line, candidate, installed, kind, expected) a call; a fifth field adds the _UPDATESCHECK call."""
    found = []
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source.read().splitlines(), start=1):
            if line.startswith("#") or "\t" not in line:
                continue
            fields = line.split("\t")
            if len(fields) not in (4, 5) or any(f not in RESULTS for f in fields[3:]):
                sys.exit(f"{path}:{number}: not a row")
            texts = [decode_field(f) for f in fields[:3]]
            found.append((number, *texts, RESULTS[fields[3]]))
            if len(fields) == 5:
                found.append((number, texts[0], texts[1], texts[2] + b"_UPDATESCHECK", RESULTS[fields[4]]))
    return found


def nsis_string(text):
    """A quoted NSIS string of the text: a null text as an empty one, which answers alike; a byte past ASCII as é."""
    out = []
    for byte in text or b"":
        char = chr(byte)
        out.append({"$": "$$", '"': '$\\"', "\t": "$\\t", "\n": "$\\n", "\r": "$\\r"}.get(char, char)
                   if byte < 0x80 else "\u00e9")
    return '"' + "".join(out) + '"'


def nsis_script(rows, unicode):
    """The installer's body: every call through every form of brimsel.nsh, one line of answers a call."""
    forms = ["BrimselVersioncheck", "BrimselVersioncheckByOrdinal", "BrimselVersioncheckText"]
    if unicode:
        forms.append("BrimselVersioncheckWideByOrdinal")
    lines = [f"Unicode {'true' if unicode else 'false'}", '!include "brimsel.nsh"', 'OutFile "cases.exe"',
             "RequestExecutionLevel user", "SilentInstall silent", "Section", "  !insertmacro BrimselLoad",
             '  FileOpen $9 "$EXEDIR\\answers.txt" w']
    for _, *texts, _ in rows:
        lines += [f"  StrCpy ${k + 1} {nsis_string(t)}" for k, t in enumerate(texts)]
        for n, form in enumerate(forms):
            lines += [f"  !insertmacro {form}", f'  FileWrite $9 "{" " if n else ""}$0"']
        lines.append('  FileWrite $9 "$\\n"')
    lines += ["  !insertmacro BrimselFunc01AndFree", '  FileWrite $9 "func01 $0$\\n"',
              "  System::Call 'kernel32::GetModuleHandle(t \"$PLUGINSDIR\\Brimsel.dll\") p .r0'",
              '  FileWrite $9 "loaded $0$\\n"', "  FileClose $9", "SectionEnd", ""]
    return "\n".join(lines)


def nsis_expected(rows, unicode):
    forms = 4 if unicode else 3
    return "".join(" ".join([str(expected)] * forms) + "\n" for *_, expected in rows) + "func01 1\nloaded 0\n"


def main():
    path, form = sys.argv[1], sys.argv[2]
    rows = calls(path)
    out = open(sys.argv[3], "w", encoding="utf-8-sig" if form.startswith("nsis") else "utf-8", newline="\n")
    if form == "hex":
        for _, *texts, expected in rows:
            out.write("\t".join("-" if t is None else t.hex() for t in texts) + f"\t{expected}\n")
    elif form in ("nsis-ansi", "nsis-unicode"):
        out.write(nsis_script(rows, form == "nsis-unicode"))
        with open(sys.argv[3] + ".expected", "w", encoding="utf-8", newline="\n") as expected:
            expected.write(nsis_expected(rows, form == "nsis-unicode"))
    else:
        sys.exit(f"no form {form}")
    out.close()


if __name__ == "__main__":
    main()
