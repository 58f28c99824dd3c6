"""check_many: many calls in C threads, on the column forms that Python users hold."""

from __future__ import annotations

import subprocess
import sys
import threading

import numpy as np
import pandas as pd
import pytest

import brimsel

ROWS = [
    ("CORE 1.2.0&BASE 1.1.0", "BASE 1.1.5", "SYSTEM"),
    ("CORE 2.10.3", "CORE 2.9.12", "SYSTEM_UPDATESCHECK"),
    ("OPTA-1.20=ON&CORE 2.50", "OPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF&CORE 2.00", "OPTION"),
    ("OPTC-2.00=OFF", "OPTA-1.10=ON,OPTB-1.00=ON,OPTC-2.00=ON", "OPTION_UPDATESCHECK"),
    ("Foo-1.2&Base 3", "Bar-1.0&Base 6,Foo-1.1&Base 4", "ADD-IN"),
    ("Qux-4.5.6", "Bar-1.0,Baz-2.0,Qux-4.5.5", "ADD-IN_UPDATESCHECK"),
    ("CORE 1.2.0&CORE 1.1.0", "CORE 1.0.5", "SYSTEM"),
    ("", "", "SYSTEM"),
    ("", "CORE 1.0", "SYSTEM"),
    ("CORE 1.2", "", "SYSTEM"),
    ("CORE 1.2é", "CORE 1.0", "SYSTEM"),
    ("CORE 1.2", "CORE 1.0", "system"),
]


def expected(candidates, installed, kinds):
    return np.array([int(brimsel.check(*row)) for row in zip(candidates, installed, kinds)], dtype=np.int32)


def columns():
    return [list(column) for column in zip(*ROWS)]


FORMS = {
    "list": list,
    "tuple": tuple,
    "object array": lambda column: np.array(column, dtype=object),
    "bytes array": lambda column: np.array([text.encode() for text in column], dtype="S"),
    "str array": lambda column: np.array(column, dtype=str),
    "Series": lambda column: pd.Series(column),
    "string Series": lambda column: pd.Series(column, dtype="string"),
    "categorical Series": lambda column: pd.Series(column, dtype="category"),
    "Index": lambda column: pd.Index(column),
    "strided object array": lambda column: np.array([x for text in column for x in (text, 1)], dtype=object)[::2],
    "reversed bytes array": lambda column: np.array([text.encode() for text in column], dtype="S")[::-1][::-1],
    "range-like sequence": lambda column: _Sequence(column),
}


class _Sequence:
    """A sequence that is none of list, tuple or array."""

    def __init__(self, items):
        self._items = list(items)

    def __len__(self):
        return len(self._items)

    def __getitem__(self, index):
        return self._items[index]


from collections.abc import Sequence  # noqa: E402

Sequence.register(_Sequence)


@pytest.mark.parametrize("form", FORMS.values(), ids=FORMS.keys())
def test_every_form_answers_as_check(form):
    texts = columns()
    answers = brimsel.check_many(*(form(column) for column in texts))
    assert answers.dtype == np.int32 and answers.shape == (len(ROWS),)
    np.testing.assert_array_equal(answers, expected(*texts))


@pytest.mark.parametrize("one", [0, 1, 2])
@pytest.mark.parametrize("text", ["CORE 1.1", b"CORE 1.1", "SYSTEM", "", None])
def test_one_text_stands_for_every_row(one, text):
    texts = columns()
    arguments = list(texts)
    arguments[one] = text
    texts[one] = [text] * len(ROWS)
    np.testing.assert_array_equal(brimsel.check_many(*arguments), expected(*texts))


def test_null_texts_in_a_column():
    candidates = ["CORE 1.2", None, None, "CORE 1.2"]
    installed = [None, None, "CORE 1.0", "CORE 1.0"]
    kinds = ["SYSTEM", "SYSTEM", "SYSTEM", None]
    np.testing.assert_array_equal(brimsel.check_many(candidates, installed, kinds), [1, -1, 0x800000, 0x800000])


@pytest.mark.parametrize("form", ["list", "object array", "bytes array"])
def test_empty_columns_answer_an_empty_array(form):
    empty = {"list": [], "object array": np.array([], dtype=object), "bytes array": np.array([], dtype="S1")}[form]
    answers = brimsel.check_many(empty, empty, "SYSTEM")
    assert answers.dtype == np.int32 and answers.shape == (0,)


def test_full_width_bytes_rows():
    # No zero byte ends a row that fills its width: the loop must not read past it.
    candidates = np.array([b"CORE 1.2", b"CORE 1.0"], dtype="S8")
    installed = np.array([b"CORE 1.1", b"CORE 1.1"], dtype="S8")
    np.testing.assert_array_equal(brimsel.check_many(candidates, installed, b"SYSTEM"), [1, -1])


def _large(rows, form="object array"):
    """Rows of every kind in a varying order, across several blocks of the loop: an object array holds
    a few objects many times over, a list a fresh object a row, a bytes array the texts' UTF-8."""
    order = (np.arange(rows) * 7 + np.arange(rows) // 6) % len(ROWS)
    if form == "bytes array":
        return [np.array([row[k].encode() for row in ROWS], dtype="S")[order] for k in range(3)], order
    if form == "list":
        return [[ROWS[i][k][:1] + ROWS[i][k][1:] for i in order] for k in range(3)], order
    return [np.array([row[k] for row in ROWS], dtype=object)[order] for k in range(3)], order


@pytest.mark.parametrize("threads", [1, 2, 3, 8])
@pytest.mark.parametrize("form", ["object array", "bytes array", "list"])
def test_threads_answer_as_one(threads, form):
    texts, order = _large(300_000, form)
    single = expected(*zip(*ROWS))
    np.testing.assert_array_equal(brimsel.check_many(*texts, threads=threads), single[order])


@pytest.mark.parametrize(
    "arguments, message",
    [
        ((["a", "b"], ["a"], "SYSTEM"), r"^the columns differ in length: len\(candidates\) == 2, len\(installed\) == 1$"),
        (("a", ["a", "b"], ["SYSTEM"]), r"^the columns differ in length: len\(installed\) == 2, len\(kinds\) == 1$"),
        ((np.array(["a"], dtype=object), pd.Series(["a", "b"]), "SYSTEM"), r"len\(candidates\) == 1, len\(installed\) == 2$"),
        ((np.array([["a"]], dtype=object), "b", "SYSTEM"), r"^candidates must be one-dimensional, not of 2 dimensions$"),
    ],
)
def test_wrong_lengths_and_shapes_raise_value_error(arguments, message):
    with pytest.raises(ValueError, match=message):
        brimsel.check_many(*arguments)


@pytest.mark.parametrize(
    "arguments, message",
    [
        (("a", "b", "SYSTEM"), r"^check_many needs at least one of candidates, installed, kinds as a sequence"),
        ((["a"], np.array([1]), "SYSTEM"), r"^installed is a NumPy array of dtype dtype\('int64'\), which holds no texts"),
        ((["a"], "b", 3), r"^kinds must be a sequence of texts .* or one text, not int$"),
        (({"a"}, "b", "SYSTEM"), r"^candidates must be a sequence of texts .* or one text, not set$"),
        ((bytearray(b"a"), ["b"], "SYSTEM"), r"^candidates must be a sequence of texts .* or one text, not bytearray$"),
        ((["a", 2], "b", "SYSTEM"), r"^candidates\[1\] must be str, bytes or None, not int$"),
        ((["a"], pd.Series(["b", np.nan][1:]), "SYSTEM"), r"^installed\[0\] must be str, bytes or None, not float$"),
        ((["a"], pd.Series([pd.NA], dtype="string"), "SYSTEM"), r"^installed\[0\] must be str, bytes or None, not NAType$"),
    ],
)
def test_wrong_types_raise_type_error(arguments, message):
    with pytest.raises(TypeError, match=message):
        brimsel.check_many(*arguments)


@pytest.mark.parametrize(
    "column, row, offset",
    [
        (["a", "b\x00c"], 1, 1),
        ([b"a", b"b", b"\x00"], 2, 0),
        (np.array([b"ab", b"a\x00b"], dtype="S3"), 1, 1),
        (np.array([b"\x00b"], dtype="S2"), 0, 0),
    ],
)
def test_zero_byte_in_a_row_raises_value_error(column, row, offset):
    with pytest.raises(ValueError, match=rf"^kinds\[{row}\] holds a zero byte at offset {offset};"):
        brimsel.check_many("CORE 1.2", "CORE 1.0", column)


def test_bytes_rows_drop_zero_bytes_at_their_end_as_numpy_does():
    column = np.array([b"SYSTEM\x00\x00", b"SYSTEM"], dtype="S8")
    assert column[0] == b"SYSTEM"
    np.testing.assert_array_equal(brimsel.check_many("CORE 1.2", "CORE 1.0", column), [1, 1])


@pytest.mark.parametrize("threads", [1, 4])
@pytest.mark.parametrize("form", ["object array", "bytes array"])
def test_the_first_wrong_row_is_named_across_blocks(threads, form):
    texts, _ = _large(400_000, form)
    kinds = texts[2]
    if form == "bytes array":
        kinds[390_000] = b"SYS\x00TEM"
        kinds[150_001] = b"S\x00X"
        message = r"^kinds\[150001\] holds a zero byte"
    else:
        kinds[390_000] = 5
        kinds[150_001] = 1.5
        message = r"^kinds\[150001\] must be str, bytes or None, not float$"
    with pytest.raises((TypeError, ValueError), match=message):
        brimsel.check_many(texts[0], texts[1], kinds, threads=threads)


class Text(str):
    pass


class Bytes(bytes):
    pass


@pytest.mark.parametrize("threads", [1, 4])
def test_rows_of_other_objects_among_plain_ones(threads):
    # Subclasses and non-ASCII texts are read apart from the plain rows around them, in every block.
    rows = 300_000
    others = [Text("CORE 1.3"), Bytes(b"CORE 1.3"), "CORE 1.3\u00e9", None, b"CORE 0.1", Text("\u20ac")]
    candidates = ["CORE 1.2" if i % 997 else others[i // 997 % len(others)] for i in range(rows)]
    installed = [b"CORE 1.0" if i % 13 else Bytes(b"CORE 1.0") for i in range(rows)]
    kinds = np.array(["SYSTEM" if i % 5 else Text("SYSTEM") for i in range(rows)], dtype=object)
    np.testing.assert_array_equal(brimsel.check_many(candidates, installed, kinds, threads=threads),
                                  expected(candidates, installed, kinds))


@pytest.mark.parametrize("threads", [1, 4])
@pytest.mark.parametrize(
    "zero_row, wrong_row, message",
    [
        (70_100, 70_200, r"^kinds\[70100\] holds a zero byte at offset 1;"),
        (70_200, 70_100, r"^candidates\[70100\] must be str, bytes or None, not int$"),
    ],
)
def test_the_first_wrong_row_is_named_across_column_forms(threads, zero_row, wrong_row, message):
    # A bytes array's zero byte is found while the rows are answered, a wrong object while they are
    # copied: within one block, the earlier row is still the one named.
    rows = 200_000
    candidates = ["CORE 1.2"] * rows
    candidates[wrong_row] = 5
    kinds = np.array([b"SYSTEM"] * rows, dtype="S6")
    kinds[zero_row] = b"S\x00STEM"
    with pytest.raises((TypeError, ValueError), match=message):
        brimsel.check_many(candidates, "CORE 1.0", kinds, threads=threads)


@pytest.mark.parametrize(
    "threads, error, message",
    [
        (0, ValueError, r"^threads must be at least 1, not 0$"),
        (-2, ValueError, r"^threads must be at least 1, not -2$"),
        (1.5, TypeError, r"^threads must be an int, not float$"),
        ("2", TypeError, r"^threads must be an int, not str$"),
        (True, TypeError, r"^threads must be an int, not bool$"),
        (None, TypeError, r"^threads must be an int, not NoneType$"),
    ],
)
def test_wrong_threads_raise(threads, error, message):
    with pytest.raises(error, match=message):
        brimsel.check_many(["CORE 1.2"], "CORE 1.0", "SYSTEM", threads=threads)


def test_many_threads_on_few_rows():
    np.testing.assert_array_equal(brimsel.check_many(["CORE 1.2"], "CORE 1.0", "SYSTEM", threads=10_000), [1])


def test_texts_replaced_by_another_thread_meanwhile():
    # While the loop runs without the interpreter's lock, another thread replaces the list's texts with
    # fresh equal ones, which frees the old ones: the loop must read copies, never the freed texts.
    rows = 400_000
    texts = ["CORE 1.2"] * rows
    done = threading.Event()

    def replace():
        i = 0
        while not done.is_set():
            texts[i % rows] = "".join(["CORE ", "1.2"])
            i += 1

    replacer = threading.Thread(target=replace)
    replacer.start()
    try:
        for _ in range(5):
            answers = brimsel.check_many(texts, "CORE 1.0", "SYSTEM", threads=4)
            assert (answers == 1).all()
    finally:
        done.set()
        replacer.join()


def test_other_python_threads_run_meanwhile():
    # The interpreter's lock is let go while the rows are answered.
    texts, _ = _large(2_000_000, "bytes array")
    ticks = []
    done = threading.Event()

    def tick():
        while not done.is_set():
            ticks.append(1)
            done.wait(0.001)

    ticker = threading.Thread(target=tick)
    ticker.start()
    ticks.clear()
    try:
        brimsel.check_many(*texts, threads=1)
        during = len(ticks)
    finally:
        done.set()
        ticker.join()
    assert during > 5


@pytest.mark.parametrize("threads", [2, 4, 8])
def test_returns_under_tracemalloc(threads):
    # tracemalloc hooks Python's allocators, and its hook takes the interpreter's lock, which the calling
    # thread holds while the other threads copy rows: those threads must take no memory from Python.
    script = (
        "import brimsel, sys\n"
        "rows = ['CORE 1.%d' % (i % 1000) for i in range(300000)]\n"
        f"answers = brimsel.check_many(rows, 'CORE 1.0', 'SYSTEM', threads={threads})\n"
        "sys.exit(0 if len(answers) == len(rows) and answers[5] == 1 else 3)\n"
    )
    done = subprocess.run([sys.executable, "-P", "-X", "tracemalloc", "-c", script], capture_output=True, timeout=60)
    assert done.returncode == 0, done.stderr.decode()


def test_bytes_rows_rewritten_by_another_thread_are_read_within_their_width():
    # Racing on one's own array gives answers of either text, or a refused row, but never a read past a row.
    short = np.array([b"CORE 1.2"] * 200_000, dtype="S16")
    full = np.array([b"CORE 1.23456789A"] * 200_000, dtype="S16")
    rows = short.copy()
    stop = threading.Event()

    def rewrite():
        while not stop.is_set():
            rows[:] = full
            rows[:] = short

    writer = threading.Thread(target=rewrite)
    writer.start()
    try:
        for _ in range(20):
            try:
                answers = brimsel.check_many(rows, "CORE 1.0", "SYSTEM", threads=4)
            except ValueError as refused:
                assert "zero byte" in str(refused)
                continue
            assert set(np.unique(answers)) <= {1}
    finally:
        stop.set()
        writer.join()

