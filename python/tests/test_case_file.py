"""The whole-call case file that every test host runs, answered by check and by check_many."""

from __future__ import annotations

import numpy as np
import pytest

import brimsel
from conftest import RESULT_CODES, ROOT, decode_field

CASE_FILE = ROOT / "tests" / "cases" / "versioncheck.tsv"


def read_cases() -> list[tuple[int, bytes | None, bytes | None, bytes | None, int]]:
    """(line, candidate, installed, kind, result) a call; a row with a fifth field is two calls, the
    second with the kind's _UPDATESCHECK keyword. Lines that hold no tab (headings, blank lines) and
    lines that begin with # are not rows."""
    cases = []
    for number, line in enumerate(CASE_FILE.read_text(encoding="utf-8").splitlines(), start=1):
        if line.startswith("#") or "\t" not in line:
            continue
        fields = line.split("\t")
        assert len(fields) in (4, 5), f"{CASE_FILE.name}:{number}: {len(fields)} fields"
        for name in fields[3:]:
            assert name in RESULT_CODES, f"{CASE_FILE.name}:{number}: {name!r} is no result name"
        candidate, installed, kind = (decode_field(field) for field in fields[:3])
        cases.append((number, candidate, installed, kind, RESULT_CODES[fields[3]]))
        if len(fields) == 5:
            cases.append((number, candidate, installed, kind + b"_UPDATESCHECK", RESULT_CODES[fields[4]]))
    return cases


CASES = read_cases()


def test_the_file_holds_rows_of_every_result():
    assert len(CASES) > 100
    assert {result for *_, result in CASES} == set(RESULT_CODES.values())


@pytest.mark.parametrize("line, candidate, installed, kind, result", CASES)
def test_check_answers_the_row(line, candidate, installed, kind, result):
    assert brimsel.check(candidate, installed, kind) == result


@pytest.mark.parametrize("threads", [1, 4])
@pytest.mark.parametrize("form", ["list", "bytes array"])
def test_check_many_answers_every_row(form, threads):
    # Each row many times over, so that several threads and blocks take part.
    columns = [[case[k] for case in CASES] * 800 for k in (1, 2, 3)]
    expected = np.array([case[4] for case in CASES] * 800, dtype=np.int32)
    if form == "bytes array":
        # NumPy's bytes hold no null text: those rows are left out.
        keep = [all(column[i] is not None for column in columns) for i in range(len(expected))]
        columns = [np.array([t for t, k in zip(column, keep) if k], dtype="S") for column in columns]
        expected = expected[np.array(keep)]
    answers = brimsel.check_many(*columns, threads=threads)
    assert answers.dtype == np.int32
    np.testing.assert_array_equal(answers, expected)
