#!/usr/bin/env python3
"""Runs the console examples of Markdown pages as transcripts and fails on any difference in output or status.

A ```console block holds commands, each on a line that starts with "$ " (continued on lines that start
with "> "), and below each the lines it prints, standard output and standard error together. A last line
"[N]" is the command's exit status when it is not 0; a command followed by "$ echo $?" shows its status
that way instead. The commands of one block run in order in one bash, in a scratch folder that holds the
files that the page set up above the block: a fenced block whose info string names "file=NAME" is the
file NAME, byte for byte (a later block of the same name replaces it). ```console blocks are the only
ones run; ```sh blocks show commands without their output.
"""
import argparse
import difflib
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^(```+|~~~+)\s*(.*)$")
STATUS = re.compile(r"^\[(\d+)\]$")
SALT = "BRIMSEL-DOC-EXAMPLE-7f3a"


class Example:
    """One command of a console block, with the output and status that the page shows for it."""

    def __init__(self, line, command):
        self.line = line
        self.command = command
        self.output = []
        self.status = 0
        self.shown_by_next = False

    def expected_text(self):
        return "".join(line + "\n" for line in self.output)


def read_blocks(path):
    """Yields (kind, line, info, text lines) for each fenced block of the page, kind "console" or "file"."""
    with open(path, encoding="utf-8", newline="") as page:
        lines = page.read().split("\n")
    i = 0
    while i < len(lines):
        opened = FENCE.match(lines[i])
        if not opened:
            i += 1
            continue
        fence, info = opened.group(1), opened.group(2).strip()
        start = i + 1
        i = start
        while i < len(lines) and not (lines[i].startswith(fence[0] * len(fence)) and
                                      lines[i].strip() == fence[0] * len(lines[i].strip())):
            i += 1
        if i == len(lines):
            raise SystemExit(f"{path}:{start}: a fenced block that is never closed")
        body = lines[start:i]
        i += 1
        words = info.split()
        names = [w[len("file="):] for w in words if w.startswith("file=")]
        if words and words[0] == "console":
            yield "console", start, None, body
        elif names:
            yield "file", start, names[0], body


def parse_console(path, start, body):
    """The examples of one console block; the block's first line is the line after its fence, start."""
    examples = []
    for offset, text in enumerate(body):
        number = start + 1 + offset
        if text.startswith("$ "):
            examples.append(Example(number, text[2:]))
        elif text.startswith("> ") and examples and not examples[-1].output:
            examples[-1].command += "\n" + text[2:]
        elif not examples:
            raise SystemExit(f"{path}:{number}: a console block must start with a command (\"$ \")")
        else:
            examples[-1].output.append(text)
    for example, following in zip(examples, examples[1:] + [None]):
        if example.output and STATUS.match(example.output[-1]):
            example.status = int(STATUS.match(example.output.pop()).group(1))
        example.shown_by_next = following is not None and following.command.startswith("echo $?")
    return examples


def run_block(examples, files, env, timeout):
    """Runs a block's commands in one bash and returns (output, status) of each, in order."""
    with tempfile.TemporaryDirectory(prefix="brimsel-doc-") as scratch:
        for name, data in files.items():
            with open(os.path.join(scratch, name), "wb") as out:
                out.write(data)
        script = []
        for example in examples:
            script.append(example.command)
            # The marker keeps $? for the next command, which may show it with echo $?.
            script.append(f'__s=$?; printf "\\n{SALT} %d\\n" "$__s"; (exit "$__s")')
        done = subprocess.run(["bash", "--noprofile", "--norc"], input="\n".join(script) + "\n",
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=scratch, env=env,
                              timeout=timeout, text=True, errors="backslashreplace")
    # Each marker closes the output of the command before it.
    results = []
    text = done.stdout
    for _ in examples:
        before, marker, after = text.partition(f"\n{SALT} ")
        if not marker:
            break
        status, _, text = after.partition("\n")
        results.append((before, int(status)))
    return results, text


def shown(text):
    """The output as the page would show it: lines, and a mark when the last one lacks its newline."""
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    elif text:
        lines[-1] += "  (no newline at the end)"
    return lines


def check_page(path, label, env, timeout):
    """Runs every console example of one page; returns the number of examples and the failures."""
    files, count, failures = {}, 0, []
    for kind, start, name, body in read_blocks(path):
        if kind == "file":
            files[name] = "".join(line + "\n" for line in body).encode("utf-8")
            continue
        examples = parse_console(path, start, body)
        count += len(examples)
        try:
            results, rest = run_block(examples, files, env, timeout)
        except subprocess.TimeoutExpired:
            failures.append(f"{label}:{examples[0].line}: the block did not finish in {timeout} s")
            continue
        for index, example in enumerate(examples):
            where = f"{label}:{example.line}: $ {example.command.splitlines()[0]}"
            if index >= len(results):
                failures.append(f"{where}\n  the shell ended before this command; it printed:\n"
                                + "".join(f"    {line}\n" for line in shown(rest)))
                break
            output, status = results[index]
            actual = output
            problems = []
            if actual != example.expected_text():
                diff = difflib.unified_diff(example.output, shown(actual), "the page", "the command", lineterm="")
                problems.append("output differs:\n" + "".join(f"    {line}\n" for line in diff))
            if not example.shown_by_next and status != example.status:
                problems.append(f"exit status {status}, the page shows {example.status}\n")
            if problems:
                failures.append(where + "\n" + "".join("  " + p for p in problems))
    return count, failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True, help="the brimsel program, found as brimsel by the examples")
    parser.add_argument("--cc", help="the C compiler, found as cc by the examples")
    parser.add_argument("--include", help="the folder of brimsel.h, for the C examples")
    parser.add_argument("--lib", help="the folder of libBrimsel.so, for the C examples")
    parser.add_argument("--root", required=True, help="the tree that the pages are named relative to")
    parser.add_argument("--timeout", type=int, default=120)
    parser.add_argument("pages", nargs="*", help="the pages to run (README.md and doc/*.md of the root without any)")
    args = parser.parse_args()
    if not args.pages:
        args.pages = [os.path.join(args.root, "README.md")] + sorted(glob.glob(os.path.join(args.root, "doc", "*.md")))

    with tempfile.TemporaryDirectory(prefix="brimsel-doc-bin-") as bin_dir:
        os.symlink(os.path.abspath(args.tool), os.path.join(bin_dir, "brimsel"))
        if args.cc:
            os.symlink(shutil.which(args.cc) or args.cc, os.path.join(bin_dir, "cc"))
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""), LC_ALL="C")
        for name, value in (("CPATH", args.include), ("LIBRARY_PATH", args.lib), ("LD_LIBRARY_PATH", args.lib)):
            if value:
                env[name] = os.path.abspath(value) + (os.pathsep + env[name] if env.get(name) else "")
        total, failures = 0, []
        for page in args.pages:
            label = os.path.relpath(page, args.root)
            count, found = check_page(page, label, env, args.timeout)
            total += count
            failures += found
    for failure in failures:
        print("FAIL: " + failure, end="" if failure.endswith("\n") else "\n")
    print(f"{len(args.pages)} pages, {total} examples, {len(failures)} failing")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
