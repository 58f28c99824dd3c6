"""check_many: many calls in C threads, on the column forms that Python users hold."""

from __future__ import annotations

import signal
import subprocess
import sys
import threading
import tracemalloc

import numpy as np
import pandas as pd
import pytest

import brimsel
from conftest import missing_values
from typical_lines import TYPICAL, typical_order

ROWS = TYPICAL + [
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


MIXED_FORMS = ["list", "bytes array", "str array", "categorical Series"]


@pytest.mark.parametrize("forms", [(a, b, c) for a in MIXED_FORMS for b in MIXED_FORMS for c in MIXED_FORMS],
                         ids="-".join)
def test_columns_of_different_forms_answer_as_check(forms):
    # Rows are answered by a loop built for the first column's form: the other columns' forms are read too.
    texts = columns()
    arguments = [FORMS[form](column) for form, column in zip(forms, texts)]
    np.testing.assert_array_equal(brimsel.check_many(*arguments), expected(*texts))
    arguments[0] = texts[0][0]
    np.testing.assert_array_equal(brimsel.check_many(*arguments), expected([texts[0][0]] * len(ROWS), *texts[1:]))


@pytest.mark.parametrize("first", ["list", "str array", "categorical Series"])
def test_a_refused_row_of_a_column_in_another_form_is_named(first):
    texts = columns()
    kinds = np.array(texts[2] + ["SYS\x00TEM"], dtype="S")
    arguments = [FORMS[first](column + [column[0]]) for column in texts[:2]]
    with pytest.raises(ValueError, match=rf"^kinds\[{len(ROWS)}\] holds a zero byte at offset 3;"):
        brimsel.check_many(*arguments, kinds)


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
    order = typical_order(rows, len(ROWS))
    if form == "str array":
        return [np.array([row[k] for row in ROWS], dtype=str)[order] for k in range(3)], order
    if form == "bytes array":
        return [np.array([row[k].encode() for row in ROWS], dtype="S")[order] for k in range(3)], order
    if form == "list":
        return [[ROWS[i][k][:1] + ROWS[i][k][1:] for i in order] for k in range(3)], order
    return [np.array([row[k] for row in ROWS], dtype=object)[order] for k in range(3)], order


@pytest.mark.parametrize("threads", [1, 2, 3, 8])
@pytest.mark.parametrize("form", ["object array", "bytes array", "str array", "list"])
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
        ((["a"], np.array([1]), "SYSTEM"), r"^installed is a NumPy array of dtype int64, which holds no texts; use dtype object, S or U$"),
        ((["a"], "b", 3), r"^kinds must be a sequence of texts .* or one text, not int$"),
        (({"a"}, "b", "SYSTEM"), r"^candidates must be a sequence of texts .* or one text, not set$"),
        ((bytearray(b"a"), ["b"], "SYSTEM"), r"^candidates must be a sequence of texts .* or one text, not bytearray$"),
        ((["a", 2], "b", "SYSTEM"), r"^candidates\[1\] must be str, bytes or None, not int$"),
        ((["a"], pd.Series([1.5], index=["m1"]), "SYSTEM"), r"^installed\['m1'\] must be str, bytes or None, not float$"),
        ((["a"], pd.Series([1], dtype="category"), "SYSTEM"), r"^installed\[0\] must be str, bytes or None, not int$"),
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
        # The same bytes before, copied already: a zero at the end makes another text, of another length.
        (["SYSTEM", "SYSTEM"[:1] + "YSTEM\x00"], 1, 6),
        (["OPT", "OPT"[:1] + "PT\x00"], 1, 3),
        (["", "\x00"], 1, 0),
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
def test_texts_of_every_size_are_copied_whole(threads):
    # Distinct texts fill the copies' memory chunk after chunk, and one longer than a chunk takes one of its own.
    sizes = [0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 4095, 4096, 300_000]
    candidates = [f"OPTA-1.{'1' * size}=ON" for size in sizes for _ in range(3)] * 200
    installed = [f"OPTA-1.{'1' * size}{row % 10}=ON" for row, size in enumerate(sizes * 600)]
    answers = brimsel.check_many(candidates, installed, "OPTION", threads=threads)
    np.testing.assert_array_equal(answers, expected(candidates, installed, ["OPTION"] * len(candidates)))


@pytest.mark.parametrize("dtype", ["S", "U"])
@pytest.mark.parametrize("width", range(1, 71))
def test_fixed_width_rows_of_every_length_answer_as_check(dtype, width):
    # Rows are read a word or sixteen lanes at a time: every length of text within every width, so the edges of
    # words and steps, the last step moved back over the one before it, and rows of more than 64 lanes.
    long = "CORE 1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17.18.19.20.21.22.23.24.25"
    candidates = [long[:length] for length in range(width + 1)]
    installed = [long[:length][::-1] for length in range(width + 1)]
    kinds = ["SYSTEM"[:length] + "SYSTEM_UPDATESCHECK"[6:length] for length in range(width + 1)]
    arrays = [np.array(column, dtype=f"{dtype}{width}") for column in (candidates, installed, kinds)]
    np.testing.assert_array_equal(brimsel.check_many(*arrays), expected(candidates, installed, kinds))
    np.testing.assert_array_equal(brimsel.check_many(arrays[0], "CORE 1", arrays[2][-1:].repeat(width + 1)),
                                  expected(candidates, ["CORE 1"] * (width + 1), [kinds[-1]] * (width + 1)))


@pytest.mark.parametrize("dtype", ["S", "U"])
@pytest.mark.parametrize("width", range(2, 71))
def test_a_zero_before_other_bytes_is_found_at_every_place_of_a_row(dtype, width):
    for at in range(width - 1):
        row = "S" * at + "\x00" + "Y" * (width - at - 1)
        kinds = np.array(["SYSTEM", row], dtype=f"{dtype}{width}")
        with pytest.raises(ValueError, match=rf"^kinds\[1\] holds a zero byte at offset {at};"):
            brimsel.check_many("CORE 1.2", "CORE 1.0", kinds)


@pytest.mark.parametrize("dtype", ["S", "U"])
@pytest.mark.parametrize("width", [2, 8, 9, 15, 16, 17, 24, 31, 32, 33, 47, 48, 49, 63, 64, 65, 70])
def test_one_other_byte_after_the_zeros_of_a_row_is_found_anywhere(dtype, width):
    # Only the steps after the text's end see the stray byte, the last one moved back over lanes already seen.
    for end in range(width - 1):
        for stray in range(end + 1, width):
            kinds = np.array(["SYSTEM", "S" * end + "\x00" * (stray - end) + "Y"], dtype=f"{dtype}{width}")
            with pytest.raises(ValueError, match=rf"^kinds\[1\] holds a zero byte at offset {end};"):
                brimsel.check_many("CORE 1.2", "CORE 1.0", kinds)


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
        (10**30, ValueError, r"^threads must be at most 9223372036854775807 \(check_many starts at most 256\), not 10{30}$"),
        (-(10**30), ValueError, r"^threads must be at least 1, not -10{30}$"),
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



MISSING_FORMS = {
    "list": list,
    "object array": lambda column: np.array(column, dtype=object),
    "many rows on threads": lambda column: column * 5000,
}


@pytest.mark.parametrize("form", MISSING_FORMS.values(), ids=MISSING_FORMS.keys())
@pytest.mark.parametrize("missing", missing_values(), ids=repr)
def test_missing_values_in_a_column_are_null_texts(form, missing):
    # pandas holds a missing text as NaN, NA or NaT: each answers as None does, in every column.
    texts = [["CORE 1.2", "CORE 1.2", None, "CORE 1.2"], [None, "CORE 1.0", "CORE 1.0", "CORE 1.0"],
             ["SYSTEM", "SYSTEM_UPDATESCHECK", "SYSTEM", None]]
    given = [[missing if text is None else text for text in column] for column in texts]
    answers = brimsel.check_many(*(form(column) for column in given), threads=4)
    np.testing.assert_array_equal(answers, expected(*(form(column) for column in texts)))


@pytest.mark.parametrize("dtype", ["category", "string", object])
def test_pandas_series_with_missing_texts(dtype):
    installed = pd.Series(["CORE 1.0", None, "CORE 1.3", np.nan], dtype=dtype)
    answers = brimsel.check_many(["CORE 1.2"] * 4, installed, "SYSTEM")
    np.testing.assert_array_equal(answers, [1, 1, -1, 1])


def test_categorical_rows_answer_as_their_categories_on_threads():
    texts, order = _large(300_000, "object array")
    categorical = [pd.Series(pd.Categorical(column)) for column in texts]
    single = expected(*zip(*ROWS))
    np.testing.assert_array_equal(brimsel.check_many(*categorical, threads=4), single[order])


def test_a_category_that_is_no_text_is_refused_at_the_first_row_of_it():
    kinds = pd.Series(pd.Categorical(["SYSTEM", "SYSTEM", 7, "SYSTEM", 7], categories=["SYSTEM", 7, 8]))
    with pytest.raises(TypeError, match=r"^kinds\[2\] must be str, bytes or None, not int$"):
        brimsel.check_many("CORE 1.2", "CORE 1.0", kinds)
    # A category that no row holds is never read.
    unused = pd.Series(pd.Categorical(["SYSTEM"], categories=["SYSTEM", 7]))
    np.testing.assert_array_equal(brimsel.check_many("CORE 1.2", "CORE 1.0", unused), [1])


def test_a_series_in_gives_a_series_out_with_its_index():
    index = pd.Index(["m1", "m2", "m3"], name="machine")
    answers = brimsel.check_many(pd.Series(["CORE 1.2", "CORE 0.9", ""], index=index), "CORE 1.0", "SYSTEM")
    assert isinstance(answers, pd.Series) and answers.dtype == np.int32
    assert answers.index.equals(index) and answers.to_dict() == {"m1": 1, "m2": -1, "m3": 0x800000}
    # Arrays, lists and an Index give an array.
    for column in (np.array(["CORE 1.2"], dtype=object), ["CORE 1.2"], pd.Index(["CORE 1.2"])):
        assert type(brimsel.check_many(column, "CORE 1.0", "SYSTEM")) is np.ndarray


def test_series_are_paired_by_label():
    candidates = pd.Series(["CORE 1.2", "CORE 0.9", "CORE 2.0"], index=[0, 1, 2])
    installed = pd.Series(["CORE 1.0", "CORE 1.0", "CORE 3.0"], index=[1, 2, 0])
    kinds = pd.Series(pd.Categorical(["SYSTEM", "SYSTEM", "nope"]), index=[2, 0, 1])
    answers = brimsel.check_many(candidates, installed, kinds)
    assert answers.index.equals(candidates.index)
    assert answers.to_dict() == {0: -1, 1: 0x800000, 2: 1}


@pytest.mark.parametrize(
    "installed, message",
    [
        (pd.Series(["CORE 1.0"] * 2, index=["m1", "m3"]),
         r"^the index of installed differs from that of candidates: candidates alone holds 'm2', installed alone 'm3';"),
        (pd.Series(["CORE 1.0"] * 3, index=["m1", "m2", "m3"]),
         r"^the index of installed differs from that of candidates: candidates alone holds no other label, "
         r"installed alone 'm3';"),
        (pd.Series(["CORE 1.0"] * 2, index=["m2", "m2"]),
         r"^the index of installed differs from that of candidates, and one of them holds a label more than once"),
    ],
)
def test_series_of_other_labels_are_refused(installed, message):
    candidates = pd.Series(["CORE 1.2", "CORE 1.2"], index=["m1", "m2"])
    with pytest.raises(ValueError, match=message):
        brimsel.check_many(candidates, installed, "SYSTEM")


@pytest.mark.parametrize("threads", [1, 4])
def test_an_error_in_a_series_names_the_row_by_its_label(threads):
    rows = 100_000
    index = pd.Index([f"m{i}" for i in range(rows)])
    installed = pd.Series(["CORE 1.0"] * rows, index=index, dtype=object)
    installed.iloc[70_001] = 5
    candidates = pd.Series(["CORE 1.2"] * rows, index=index[::-1]).iloc[::-1]  # the same labels, reversed
    with pytest.raises(TypeError, match=r"^installed\['m70001'\] must be str, bytes or None, not int$") as raised:
        brimsel.check_many(candidates, installed, "SYSTEM", threads=threads)
    assert raised.value.row == 70_001 and raised.value.label == "m70001"
    kinds = np.array(["SYSTEM"] * rows, dtype="S6")
    kinds[9] = b"SYS\x00TM"
    with pytest.raises(ValueError, match=r"^kinds\['m9'\] holds a zero byte at offset 3;"):
        brimsel.check_many(candidates, "CORE 1.0", pd.Series(kinds, index=index), threads=threads)


STR_ROWS = ["CORE 1.2", "CORE 1.2é", "CORE 1.2\U0001F600", "CORE \u20ac", "", "é"]


@pytest.mark.parametrize("text", STR_ROWS)
@pytest.mark.parametrize("position", range(3))
def test_str_array_rows_answer_as_check_on_the_str(text, position):
    # A U array is read in place as UTF-32: whatever its characters, a row answers as check on its str does.
    texts = [["CORE 1.2", "CORE 1.0", "SYSTEM"], ["CORE 1.2", "", "SYSTEM"], ["OPTA-1.20", "OPTB-1.00,OPTA-1.10", "OPTION"]]
    columns = [list(column) for column in zip(*texts)]
    columns[position] = [text] * len(texts)
    arrays = [np.array(column, dtype=str) for column in columns]
    np.testing.assert_array_equal(brimsel.check_many(*arrays), expected(*columns))


@pytest.mark.parametrize(
    "row, message",
    [
        ("SYS\x00TEM", r"^kinds?(\[1\])? holds a zero byte at offset 3;"),
        ("é\x00x", r"^kinds?(\[1\])? holds a zero byte at offset 2;"),
        ("OPT\ud800", r"^kinds?(\[1\])? holds U\+D800 at index 3, which UTF-8 cannot encode;"),
    ],
)
def test_str_array_rows_that_check_refuses_raise_its_error(row, message):
    with pytest.raises(ValueError, match=message):
        brimsel.check(None, None, row)
    with pytest.raises(ValueError, match=message.replace("?(\\[1\\])?", "\\[1\\]")):
        brimsel.check_many("CORE 1.2", "CORE 1.0", np.array(["SYSTEM", row], dtype=str))


def test_a_str_array_row_beyond_unicode_is_refused():
    kinds = np.array(["SYSTEM", "SYSTEM"], dtype="U6")
    kinds.view(np.uint32)[7] = 0x110000
    with pytest.raises(ValueError, match=r"^kinds\[1\] holds 0x110000 at index 1, which is no Unicode character$"):
        brimsel.check_many("CORE 1.2", "CORE 1.0", kinds)


WIDE_UNITS = [0x80, 0xE9, 0x7FF, 0x800, 0x20AC, 0xD7FF, 0xE000, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF]
UNITS_NO_STR_HOLDS = [0xD800, 0xDFFF, 0x110000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]
# Widths on either side of a word of units and of a step of sixteen, and past 64 units.
STR_ROW_WIDTHS = [7, 8, 9, 15, 16, 17, 20, 31, 32, 33, 47, 64, 65, 70]


def _rows_with_unit(text, width, at, unit):
    """A plain row, then text in a row of width with unit written over its place at."""
    rows = np.array(["SYSTEM", text], dtype=f"U{width}")
    rows.view(np.uint32)[width + at] = unit
    return rows


@pytest.mark.parametrize("width", STR_ROW_WIDTHS)
@pytest.mark.parametrize("unit", WIDE_UNITS, ids=hex)
def test_a_unit_beyond_ascii_anywhere_in_a_str_row_answers_as_check(width, unit):
    # A row is narrowed only while every unit of it is ASCII: one other unit anywhere, in any step, sends it to UTF-8.
    text = ("CORE 1." + "1" * width)[:width]
    candidates = np.concatenate([_rows_with_unit(text, width, at, unit)[1:] for at in range(width)])
    strs = [text[:at] + chr(unit) + text[at + 1:] for at in range(width)]
    assert candidates.tolist() == strs
    np.testing.assert_array_equal(brimsel.check_many(candidates, text, "SYSTEM"),
                                  expected(strs, [text] * width, ["SYSTEM"] * width))


@pytest.mark.parametrize("width", STR_ROW_WIDTHS)
@pytest.mark.parametrize("unit", UNITS_NO_STR_HOLDS, ids=hex)
def test_a_unit_no_str_holds_anywhere_in_a_str_row_is_refused(width, unit):
    # In the text or in the zeros after it: a unit that saturates to zero as it is narrowed is no zero.
    for length in (width, width // 2):
        for at in range(width):
            kinds = _rows_with_unit("S" * length, width, at, unit)
            with pytest.raises(ValueError, match=r"^kinds\[1\] holds (0x|U\+)"):
                brimsel.check_many("CORE 1.2", "CORE 1.0", kinds)


@pytest.mark.parametrize("width", STR_ROW_WIDTHS)
def test_a_unit_beyond_ascii_after_the_zeros_of_a_str_row_is_refused(width):
    end = width // 2
    for at in range(end + 1, width):
        kinds = _rows_with_unit("S" * end, width, at, 0xE9)
        with pytest.raises(ValueError, match=rf"^kinds\[1\] holds a zero byte at offset {end};"):
            brimsel.check_many("CORE 1.2", "CORE 1.0", kinds)


def test_str_arrays_are_read_in_place():
    # No column of str objects is made from a U array: Python's memory holds the answers and little more.
    texts, _ = _large(200_000, "str array")
    tracemalloc.start()
    try:
        answers = brimsel.check_many(*texts, threads=2)
        _, peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    assert peak < 2 * answers.nbytes + 100_000, f"{peak} bytes traced for {answers.nbytes} bytes of answers"


@pytest.mark.parametrize("form", ["bytes array", "list"])
def test_signals_are_handled_during_a_long_call(form):
    # Signals come every 10 ms and the handler raises at the second: only a call that lets handlers run while
    # it answers ends with the exception; one that let them run only at its end would see one signal.
    installed = ",".join(f"OPT{i}-1.00=ON&CORE 2.00" for i in range(40))
    rows = [f"OPTZ-{i % 10}.0" for i in range(1_000_000)]
    candidates = np.array(rows, dtype="S") if form == "bytes array" else rows
    seen = []

    class Stop(Exception):
        pass

    def handle(signum, frame):
        seen.append(signum)
        if len(seen) == 2:
            raise Stop

    previous = signal.signal(signal.SIGALRM, handle)
    try:
        signal.setitimer(signal.ITIMER_REAL, 0.01, 0.01)
        with pytest.raises(Stop):
            brimsel.check_many(candidates, installed, "OPTION")
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)


@pytest.mark.parametrize("threads", [1, 4])
def test_fresh_texts_alike_but_for_their_middle_are_told_apart(threads):
    # Equal texts in fresh objects are copied once; texts of one length and the same ends are still two.
    older, newer = "CORE 1.2.1.0.0.0.0", "CORE 1.2.9.0.0.0.0"
    candidates = [(older if i % 3 else newer)[:1] + (older if i % 3 else newer)[1:] for i in range(50_000)]
    answers = brimsel.check_many(candidates, "CORE 1.2.5.0.0.0.0", "SYSTEM", threads=threads)
    np.testing.assert_array_equal(answers, [-1 if i % 3 else 1 for i in range(50_000)])


@pytest.mark.parametrize("size", range(8, 41))
def test_fresh_texts_that_differ_in_one_byte_anywhere_are_told_apart(size):
    # Texts are compared a word at a time: a byte that differs in any word, the last overlapping one's included.
    base = "CORE 1." + "1" * (size - 7)
    variants = [base[:at] + "2" + base[at + 1:] for at in range(7, size)]
    candidates = [text[:1] + text[1:] for variant in variants for text in (base, variant, base)]
    answers = brimsel.check_many(candidates, base, "SYSTEM")
    np.testing.assert_array_equal(answers, expected(candidates, [base] * len(candidates), ["SYSTEM"] * len(candidates)))


def _fresh(text):
    """An equal str in an object of its own, as csv.reader and str.split make one a cell."""
    return text[:1] + text[1:]


@pytest.mark.parametrize("size", range(1, 41))
@pytest.mark.parametrize("objects", ["fresh", "shared"])
def test_texts_of_every_length_and_a_byte_changed_anywhere_in_lists(size, objects):
    # Short texts are read in one word from the end of the object, long ones a word at a time from both ends:
    # a text that differs from the ones before in one byte, or only in its length, is still its own.
    base = "C " + "1" * (size - 2) if size > 2 else "C1"[:size]
    variants = [base[:at] + "2" + base[at + 1:] for at in range(size)] + [base[:-1], base + "1"]
    make = _fresh if objects == "fresh" else (lambda text: text)
    candidates = [make(text) for variant in variants for text in (base, variant, base, variant)]
    installed = [make(text) for text in reversed(candidates)]
    answers = brimsel.check_many(candidates, installed, "SYSTEM")
    np.testing.assert_array_equal(answers, expected(candidates, installed, ["SYSTEM"] * len(candidates)))


class _Tag(str):
    """A str subclass, whose instances keep their text apart from their header."""


@pytest.mark.parametrize("threads", [1, 4])
@pytest.mark.parametrize(
    "wrap",
    [_Tag, lambda text: text.encode(), lambda text: text + "é", lambda text: _Tag(text + "é")],
    ids=["str subclass", "bytes", "non-ASCII", "non-ASCII subclass"],
)
def test_other_texts_among_plain_str_read_as_check_reads_them(threads, wrap):
    # Every third row is no plain ASCII str but holds a text of the same bytes as plain rows nearby, or more.
    kinds = ["SYSTEM", "OPTION", "ADD-IN", "SYSTEM_UPDATESCHECK", "OPTION_UPDATESCHECK", "system"]
    rows = 30_000
    column = [_fresh(kinds[i % len(kinds)]) if i % 3 else wrap(kinds[i % len(kinds)]) for i in range(rows)]
    candidates = [_fresh(ROWS[i // 5 % len(ROWS)][0]) for i in range(rows)]
    installed = [_fresh(ROWS[i // 5 % len(ROWS)][1]) for i in range(rows)]
    answers = brimsel.check_many(candidates, installed, column, threads=threads)
    np.testing.assert_array_equal(answers, expected(candidates, installed, column))


@pytest.mark.parametrize("cached", [False, True])
def test_non_ascii_str_rows_whose_utf8_is_cached_or_not(cached):
    texts = [_fresh(text) for text in ["CORE 1.2é", "CORE 1.0é", "CORE 1.2ü"] * 3000]
    if cached:
        for text in texts:
            brimsel.check(text, "CORE 1.0", "SYSTEM")  # reading a str's UTF-8 keeps it in the str
    answers = brimsel.check_many(texts, "CORE 1.0é", "SYSTEM")
    np.testing.assert_array_equal(answers, expected(texts, ["CORE 1.0é"] * len(texts), ["SYSTEM"] * len(texts)))


def test_calls_from_several_python_threads_at_once():
    # As Dask's worker threads call it: each call copies under the lock in turn and answers beside the others.
    from concurrent.futures import ThreadPoolExecutor

    texts, order = _large(300_000, "list")
    single = expected(*zip(*ROWS))[order]
    with ThreadPoolExecutor(4) as pool:
        for answers in pool.map(lambda threads: brimsel.check_many(*texts, threads=threads), [1, 2, 1, 3, 1, 2]):
            np.testing.assert_array_equal(answers, single)
