"""explain and lint: the command line's explanation and findings, word for word, from the same report."""

from __future__ import annotations

import json
import subprocess

import pytest

import brimsel

from conftest import ROOT, decode_field


def case_rows():
    """The case file's calls: (candidate, installed, kind) as bytes or None."""
    rows = []
    for line in (ROOT / "tests" / "cases" / "versioncheck.tsv").read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        rows.append(tuple(decode_field(field) for field in fields[:3]))
    return rows


def tool_explanation(tool, candidate, installed, kind):
    """check --explain's lines, without the result line and the indent."""
    args = [tool, "check", "--explain", "--"] + [b"" if text is None else text for text in (candidate, installed, kind)]
    printed = subprocess.run(args, capture_output=True).stdout.decode("utf-8", "backslashreplace")
    return [line[2:] for line in printed.splitlines()[1:]]


def test_explain_lines_equal_the_command_lines_on_every_case_row(tool):
    rows = case_rows()
    assert len(rows) > 100
    for candidate, installed, kind in rows:
        if None in (candidate, installed, kind):
            continue  # the command line takes no null text as an argument
        explanation = brimsel.explain(candidate, installed, kind)
        assert explanation.result == brimsel.check(candidate, installed, kind)
        assert explanation.lines == tool_explanation(tool, candidate, installed, kind), (candidate, installed, kind)


EXPLAINED = [
    # candidate, installed, kind, result, rule, what the records hold
    ("CORE 1.2.0&BASE 1.1.0", "BASE 1.1.5", "SYSTEM", 1, "system-newer",
     lambda e: e.candidate["version"] == {"value": "1.2.0", "offset": 5} and e.installed["version_value"] == 115),
    ("OPTA-1.20=ON&CORE 2.00", "OPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF&CORE 2.00", "OPTION", 1, "option-entry-off",
     lambda e: e.decision["entry"] == 2 and e.entry["offset"] == 23 and e.entry["on"] is False
     and e.answer["requirement"] == "met-by-entry"),
    ("Foo-1.2", "Bar-1.0,,Foo-3.0", "ADD-IN", 1, "addin-newer",
     lambda e: e.decision == {"entry": 2, "text": "", "nameless": True, "hidden": 1, "hidden_from": 9}),
    ("Foo-1.2", "Bar-1.0,-1.0,QQé", "ADD-IN_UPDATESCHECK", brimsel.Result.INVALID, "byte-outside",
     lambda e: e.answer["role"] == "list" and e.answer["offset"] == 15 and e.candidate is None),
    ("-1.2", "Foo-1.0", "ADD-IN", brimsel.Result.INVALID, "malformed",
     lambda e: e.candidate["status"] == "empty-name" and "name" not in e.candidate),
    ("Foo-1.2", None, "ADD-IN", 1, "nothing-installed", lambda e: e.kind["mode"] == "install" and e.candidate is None),
    ("Foo-1.2", "Foo-1.1", "add-in", brimsel.Result.INVALID, "unknown-kind", lambda e: e.kind is None),
]


@pytest.mark.parametrize("candidate, installed, kind, result, rule, holds", EXPLAINED)
def test_explain_names_the_rule_and_keeps_the_records(candidate, installed, kind, result, rule, holds):
    explanation = brimsel.explain(candidate, installed, kind)
    assert explanation.result == result
    assert explanation.rule == rule
    assert explanation.lines[-1].startswith("rule: ")
    assert holds(explanation), explanation


CATALOGUE = (
    "CORE 2.9.12\tCORE 2.9.0\tSYSTEM\n"
    "CORE 2.10.3&BASE 1.0\tCORE 2.9.12\tSYSTEM\n"
    "OPTA-1.0=on\t\tOPTION\n"
    "Foo-1.2&Base 3\tBar-1.0,Foo 1.0,Foo-1.1&Base 99999999999\tADD-IN\n"
    "Foo-1.2\tBar-1.0,Foo--1.1\tADD-IN\n"
    "Foo-1.2\tFoo-1.1\tadd-in\n"
    "only one field\n"
    "CORE 1,2\tCORE 1.0\tSYSTEM\n"
)


def test_lint_equals_lint_json(tool):
    printed = subprocess.run([tool, "lint", "--json"], input=CATALOGUE.encode(), capture_output=True)
    assert printed.returncode == 65
    expected = [json.loads(line) for line in printed.stdout.decode().splitlines()]
    found = [finding.as_json() for finding in brimsel.lint(CATALOGUE)]
    assert len(found) > 8
    assert found == expected
    # Lines one by one, as str or bytes, read the same.
    by_line = [finding.as_json() for finding in brimsel.lint(line.encode() for line in CATALOGUE.splitlines())]
    assert by_line == expected


def test_lint_with_a_kind_reads_one_candidate_a_line(tool):
    lines = "Foo-2.9.12\nFoo-2.10.3\nFoo 1.0\n"
    printed = subprocess.run([tool, "lint", "--json", "--kind", "ADD-IN"], input=lines.encode(), capture_output=True)
    expected = [json.loads(line) for line in printed.stdout.decode().splitlines()]
    found = list(brimsel.lint(lines, "ADD-IN"))
    assert [finding.as_json() for finding in found] == expected
    assert [finding.name for finding in found] == ["release-order", "part-layout", "space-for-dash"]
    assert found[-1].note == brimsel.Note(column=4, offset=3, message='write "-" in place of this space')


def test_lint_places_each_finding_in_its_text():
    (finding,) = [f for f in brimsel.lint("Foo-1.2&Base 3\tBar-1,Foo-1.0&Base 99999999999\tADD-IN\n") if f.name == "value-cap"]
    assert (finding.role, finding.entry, finding.offset, finding.column) == ("installed", 2, 19, 35)


def test_lint_refuses_an_unknown_kind():
    with pytest.raises(ValueError, match="none of the six keywords"):
        list(brimsel.lint("Foo-1.2\n", "add-in"))
