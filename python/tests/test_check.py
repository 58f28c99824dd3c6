"""check: one call of Versioncheck, its texts as Python hands them over."""

from __future__ import annotations

import subprocess
import sys

import pytest

import brimsel
from brimsel import Result
from conftest import missing_values


def test_results_are_the_library_codes():
    assert [(member.name, int(member)) for member in Result] == [
        ("APPLY", 1),
        ("SKIP", -1),
        ("NOT_APPLICABLE", -2),
        ("INVALID", 0x800000),
    ]
    assert [member.code_name for member in Result] == [
        "RESULT_APPLY",
        "RESULT_SKIP",
        "RESULT_NOT_APPLICABLE",
        "RESULT_INVALID",
    ]


@pytest.mark.parametrize(
    "candidate, installed, kind, expected",
    [
        # every result code
        ("CORE 1.2", "CORE 1.0", "SYSTEM", Result.APPLY),
        ("CORE 1.0", "CORE 1.2", "SYSTEM", Result.SKIP),
        ("CORE 1.2.0&BASE 1.1.0", "CORE 1.0.5", "SYSTEM", Result.NOT_APPLICABLE),
        ("CORE 1.2", "CORE/1.0", "SYSTEM", Result.INVALID),
        ("OPTA-1.20=ON&CORE 2.00", "OPTA-1.10=OFF&CORE 2.00", "OPTION", Result.APPLY),
        ("Foo-1.2&Base 3", "Bar-1.0&Base 6,Foo-1.1&Base 4", "ADD-IN", Result.APPLY),
        # null and empty texts
        (None, None, None, Result.SKIP),
        ("", "", "SYSTEM", Result.SKIP),
        ("", None, "OTHER", Result.SKIP),
        ("", "CORE 1.0", "SYSTEM", Result.INVALID),
        (None, "CORE 1.0", "OPTION", Result.INVALID),
        ("CORE 1.2", None, "SYSTEM", Result.APPLY),
        ("CORE 1.2", "", "SYSTEM_UPDATESCHECK", Result.SKIP),
        ("CORE 1.2", "CORE 1.0", None, Result.INVALID),
        ("CORE 1.2", "CORE 1.0", "", Result.INVALID),
        # the keyword whole, byte for byte
        ("CORE 1.2", "CORE 1.0", "system", Result.INVALID),
        ("CORE 1.2", "CORE 1.0", "SYSTEM ", Result.INVALID),
        ("CORE 1.2", "CORE 1.0", "SYSTEM_UPDATE", Result.INVALID),
        # bytes as they are
        (b"CORE 1.2", b"CORE 1.0", b"SYSTEM", Result.APPLY),
        (b"CORE 1.2\xe9", b"CORE 1.0", b"SYSTEM", Result.INVALID),
        (b"CORE 1.2", "CORE 1.0", b"SYSTEM", Result.APPLY),
        # str outside ASCII: its UTF-8 bytes, outside every kind's bytes
        ("CORE 1.2é", "CORE 1.0", "SYSTEM", Result.INVALID),
        ("CORE 1.2", "CORE 1.0ß", "SYSTEM", Result.INVALID),
        ("OPTA-1.20=ÖN", "OPTA-1.10=ON", "OPTION", Result.INVALID),
        ("CORE 1.2", "CORE 1.0", "SYSTÈM", Result.INVALID),
        ("CORE 1.2 \U0001F600", None, "SYSTEM_UPDATESCHECK", Result.SKIP),  # nothing installed: not read
        ("CORE 1.2 \U0001F600", None, "SYSTEM", Result.APPLY),
    ],
)
def test_check(candidate, installed, kind, expected):
    answer = brimsel.check(candidate, installed, kind)
    assert answer is expected


@pytest.mark.parametrize(
    "text",
    ["CORE 1.2é", "Foo-1.2\u00a0", "Ünïcode 1.0", "CORE \U0001F600 1.2"],
)
@pytest.mark.parametrize("position", [0, 1])
def test_str_answers_as_its_utf8_bytes(text, position):
    for kind in brimsel.KEYWORDS:
        as_str = ["CORE 1.2", "CORE 1.0", kind]
        as_bytes = [b"CORE 1.2", b"CORE 1.0", kind.encode()]
        as_str[position] = text
        as_bytes[position] = text.encode("utf-8")
        assert brimsel.check(*as_str) is brimsel.check(*as_bytes)


def test_keywords_are_the_six_in_order():
    assert brimsel.KEYWORDS == (
        "SYSTEM",
        "SYSTEM_UPDATESCHECK",
        "OPTION",
        "OPTION_UPDATESCHECK",
        "ADD-IN",
        "ADD-IN_UPDATESCHECK",
    )


def test_arguments_by_name():
    assert brimsel.check(kind="SYSTEM", installed="CORE 1.0", candidate="CORE 1.2") is Result.APPLY
    assert brimsel.check("CORE 1.0", kind="SYSTEM", installed="CORE 1.2") is Result.SKIP


WRONG_TYPES = [1, 1.5, float("inf"), bytearray(b"CORE 1.2"), memoryview(b"CORE 1.2"), ["CORE 1.2"], object()]
POSITIONS = ["candidate", "installed", "kind"]


@pytest.mark.parametrize("position", range(3))
@pytest.mark.parametrize("missing", missing_values(), ids=repr)
def test_a_missing_value_is_a_null_text(position, missing):
    for texts in (["CORE 1.2", "CORE 1.0", "SYSTEM"], ["", "CORE 1.0", "SYSTEM_UPDATESCHECK"], ["CORE 1.2", "", "OPTION"]):
        arguments = list(texts)
        arguments[position] = missing
        texts[position] = None
        assert brimsel.check(*arguments) is brimsel.check(*texts)


def test_pandas_missing_values_are_known_without_importing_pandas():
    # pandas' NA is told by its type once pandas is imported by the program, never by brimsel itself.
    script = (
        "import sys, brimsel\n"
        "assert brimsel.check(float('nan'), 'CORE 1.0', 'SYSTEM') is brimsel.Result.INVALID\n"
        "assert brimsel.check_many([None], 'CORE 1.0', 'SYSTEM')[0] == brimsel.Result.INVALID\n"
        "assert 'pandas' not in sys.modules, 'brimsel imported pandas'\n"
        "import pandas\n"
        "assert brimsel.check('CORE 1.2', pandas.NA, 'SYSTEM') is brimsel.Result.APPLY\n"
        "assert list(brimsel.check_many(['CORE 1.2'] * 5000, [pandas.NA] * 5000, 'SYSTEM', threads=2)) == [1] * 5000\n"
    )
    done = subprocess.run([sys.executable, "-P", "-c", script], capture_output=True, timeout=60)
    assert done.returncode == 0, done.stderr.decode()


@pytest.mark.parametrize("position", range(3))
@pytest.mark.parametrize("wrong", WRONG_TYPES, ids=lambda value: type(value).__name__)
def test_wrong_type_raises_type_error(position, wrong):
    arguments = ["CORE 1.2", "CORE 1.0", "SYSTEM"]
    arguments[position] = wrong
    with pytest.raises(TypeError, match=rf"^{POSITIONS[position]} must be str, bytes or None, not {type(wrong).__name__}$"):
        brimsel.check(*arguments)


@pytest.mark.parametrize("position", range(3))
@pytest.mark.parametrize(
    "text, offset",
    [("CORE\x001.2", 4), (b"CORE 1.2\x00", 8), ("\x00", 0), (b"SYS\x00TEM", 3)],
)
def test_zero_byte_raises_value_error(position, text, offset):
    arguments = ["CORE 1.2", "CORE 1.0", "SYSTEM"]
    arguments[position] = text
    with pytest.raises(ValueError, match=rf"^{POSITIONS[position]} holds a zero byte at offset {offset};"):
        brimsel.check(*arguments)


@pytest.mark.parametrize("position", range(3))
@pytest.mark.parametrize("text, at, code", [("CORE 1.2\ud800", 8, "D800"), ("\udfff", 0, "DFFF")])
def test_str_that_utf8_cannot_encode_raises_value_error(position, text, at, code):
    arguments = ["CORE 1.2", "CORE 1.0", "SYSTEM"]
    arguments[position] = text
    with pytest.raises(ValueError, match=rf"^{POSITIONS[position]} holds U\+{code} at index {at}, which UTF-8 cannot encode"):
        brimsel.check(*arguments)


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: brimsel.check("CORE 1.2", "CORE 1.0"), r"check\(\) missing required argument 'kind'"),
        (lambda: brimsel.check("a", "b", "c", "d"), r"check\(\) takes 3 arguments \(4 given\)"),
        (lambda: brimsel.check("a", "b", kinds="c"), r"check\(\) got an unexpected keyword argument 'kinds'"),
        (lambda: brimsel.check("a", "b", "c", candidate="a"), r"check\(\) got multiple values for argument 'candidate'"),
        (lambda: brimsel.check("a", "b", candidate="a"), r"check\(\) got multiple values for argument 'candidate'"),
    ],
)
def test_wrong_arguments_raise_type_error(call, message):
    with pytest.raises(TypeError, match=message):
        call()


def test_subclasses_of_str_and_bytes_are_texts():
    class Name(str):
        pass

    class Raw(bytes):
        pass

    assert brimsel.check(Name("CORE 1.2"), Raw(b"CORE 1.0"), Name("SYSTEM")) is Result.APPLY

