"""value and compare: versions read by their digit value, as the command line's value and compare."""

from __future__ import annotations

import subprocess

import pytest

import brimsel

VALUES = [
    ("1.2.0", 120),
    ("1.10", 110),
    ("1.1.0", 110),
    ("2.10.3", 2103),
    ("2.0", 20),
    ("V1R3", 13),
    ("0001.0", 10),
    ("", 0),
    ("abc", 0),
    ("-5", 5),
    ("2147483647", 2147483647),
    ("2147483648", brimsel.VALUE_MAX),
    ("99999999999", brimsel.VALUE_MAX),
    ("1.2é3", 123),
    ("١٢٣", 0),  # digits outside ASCII are no digits
    ("１２", 0),
    (b"1.2\xff3", 123),
    (b"4.5", 45),
]


@pytest.mark.parametrize("text, expected", VALUES)
def test_value(text, expected):
    assert brimsel.value(text) == expected


def test_value_max_is_the_largest_32_bit_value():
    assert brimsel.VALUE_MAX == 2**31 - 1


COMPARISONS = [
    ("1.10", "lt", "2.0", False),  # 110 against 20
    ("1.10", "gt", "2.0", True),
    ("1.1.0", "eq", "1.10", True),
    ("1.1.0", "ne", "1.10", False),
    ("1.2", "le", "1.2.0", True),
    ("1.2.0", "le", "1.2", False),
    ("1.2", "ge", "0.12", True),
    ("abc", "eq", "", True),
    ("99999999999", "eq", "2147483647", True),
    (b"1.2", "lt", "1.3", True),
]


@pytest.mark.parametrize("a, op, b, expected", COMPARISONS)
def test_compare(a, op, b, expected):
    assert brimsel.compare(a, op, b) is expected


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda: brimsel.value(None), TypeError, r"^text must be str or bytes, not NoneType$"),
        (lambda: brimsel.value(12), TypeError, r"^text must be str or bytes, not int$"),
        (lambda: brimsel.value("1\x002"), ValueError, r"^text holds a zero byte at offset 1;"),
        (lambda: brimsel.value("1\ud8002"), ValueError, r"^text holds U\+D800 at index 1"),
        (lambda: brimsel.compare("1", "<", "2"), ValueError, r"^op '<' is none of lt le eq ne ge gt$"),
        (lambda: brimsel.compare("1", "LT", "2"), ValueError, r"^op 'LT' is none of lt le eq ne ge gt$"),
        (lambda: brimsel.compare("1", b"lt", "2"), TypeError, r"^op must be str, one of lt le eq ne ge gt, not bytes$"),
        (lambda: brimsel.compare(None, "lt", "2"), TypeError, r"^a must be str or bytes, not NoneType$"),
        (lambda: brimsel.compare("1", "lt", 2), TypeError, r"^b must be str or bytes, not int$"),
        (lambda: brimsel.compare("1", "lt", "2\x00"), ValueError, r"^b holds a zero byte at offset 1;"),
        (lambda: brimsel.compare("1", "lt"), TypeError, r"^compare\(\) missing required argument 'b'$"),
    ],
)
def test_wrong_arguments(call, error, message):
    with pytest.raises(error, match=message):
        call()


@pytest.mark.parametrize("text, expected", [(t, v) for t, v in VALUES if isinstance(t, str)])
def test_value_as_the_command_line(tool, text, expected):
    printed = subprocess.run([tool, "value", "--", text], capture_output=True, check=True).stdout
    assert int(printed.split()[0]) == brimsel.value(text) == expected


@pytest.mark.parametrize("a, op, b, expected", [row for row in COMPARISONS if isinstance(row[0], str)])
def test_compare_as_the_command_line(tool, a, op, b, expected):
    status = subprocess.run([tool, "compare", "--", a, op, b], capture_output=True).returncode
    assert status in (0, 1)
    assert (status == 0) is brimsel.compare(a, op, b) is expected
