"""Brimsel from Python: whether a package version should be applied over what is installed.

The calls are the library's own code, compiled into this package:

- ``check(candidate, installed, kind)`` answers one call of ``Versioncheck`` as a :class:`Result`;
- ``check_many(candidates, installed, kinds, threads=1)`` answers many, in C without the
  interpreter's lock, as a NumPy ``int32`` array of result codes (a pandas Series for Series);
- ``value(text)`` and ``compare(a, op, b)`` read versions as the checks do, by their digit value;
- ``explain(candidate, installed, kind)`` judges one call with the command line's explanation and the
  records of the call, and ``lint(lines)`` yields the findings of ``brimsel lint``.

Texts are bytes to the library. ``bytes`` pass as they are; a ``str`` passes as its UTF-8
bytes (a character outside ASCII is outside every kind's bytes, so it answers as those bytes do in
``brimsel batch``); ``None`` is a null text, which counts as empty, and so is any other missing
value (``NaN``, ``NaT``, ``pd.NA``). A text that holds a zero byte raises ValueError, since the
library's texts end at their first zero byte.

The rollout preview over a fleet, on Dask, is in :mod:`brimsel.rollout`.
"""

from __future__ import annotations

import enum
import sys
import threading
from collections.abc import Sequence
from typing import TYPE_CHECKING, Any, Protocol, Union, overload

import numpy as np

from . import _brimsel
from ._brimsel import check, compare, value
from ._version import __version__
from .report import Explanation, Finding, Note, explain, lint

if TYPE_CHECKING:
    import numpy.typing as npt

__all__ = [
    "KEYWORDS", "VALUE_MAX", "Explanation", "Finding", "Note", "Result", "check", "check_many", "compare", "explain",
    "lint", "value",
]

#: The largest digit value; a version with more digits counts the same.
VALUE_MAX: int = _brimsel.VALUE_MAX

#: The six kind keywords, in the order the library matches them.
KEYWORDS: tuple[str, ...] = tuple(keyword for keyword, _kind, _mode in _brimsel._kind_table())

Text = Union[str, bytes, None]


class SeriesLike(Protocol):
    """What check_many reads of a pandas Series or Index: its values, and for a Series its index."""

    def to_numpy(self, dtype: Any = ..., copy: bool = ...) -> Any: ...


#: A column of texts, or one text for every row. A missing value (None, NaN, NaT, pandas' NA) in a
#: column, which pandas holds where a text is missing, reads as a null text.
Texts = Union[
    Text, Sequence[Text], "npt.NDArray[np.object_]", "npt.NDArray[np.bytes_]", "npt.NDArray[np.str_]", SeriesLike,
]

class Result(enum.IntEnum):
    """A result code of ``Versioncheck``; the values are the library's."""

    #: Apply the candidate.
    APPLY = _brimsel.RESULT_APPLY
    #: Nothing to apply.
    SKIP = _brimsel.RESULT_SKIP
    #: The candidate may not be applied over what is installed.
    NOT_APPLICABLE = _brimsel.RESULT_NOT_APPLICABLE
    #: The call cannot be judged.
    INVALID = _brimsel.RESULT_INVALID

    @property
    def code_name(self) -> str:
        """The name the command line prints: ``RESULT_APPLY`` and so on."""
        return "RESULT_" + self.name


_brimsel._bind_results((Result.APPLY, Result.SKIP, Result.NOT_APPLICABLE, Result.INVALID))


_NAMES = ("candidates", "installed", "kinds")


def _column(texts: object) -> tuple[Any, Any]:
    """The form that the C loop reads, and the categories that its codes name (None but for categoricals)."""
    if texts is None or isinstance(texts, (str, bytes, list, tuple)):
        return texts, None
    if isinstance(texts, np.ndarray):
        if texts.dtype.kind == "U" and not texts.dtype.isnative:
            return texts.astype(texts.dtype.newbyteorder("=")), None
        return texts, None
    if getattr(getattr(texts, "dtype", None), "name", None) == "category":  # read by code, each category once
        categorical: Any = getattr(texts, "array", texts)
        return np.asarray(categorical.codes), categorical.categories.to_numpy(dtype=object)
    to_numpy = getattr(texts, "to_numpy", None)  # a pandas Series, Index or array
    if callable(to_numpy):
        return to_numpy(dtype=object), None
    if isinstance(texts, Sequence) and not isinstance(texts, (bytearray, memoryview)):
        return list(texts), None
    return texts, None  # refused by the loop, which names its type


def _some(labels: Any) -> str:
    shown = ", ".join(repr(label) for label in list(labels[:3]))
    return shown + (f" and {len(labels) - 3} more" if len(labels) > 3 else "")


def _aligned(series: Any, index: Any, name: str, first: str) -> Any:
    """series in the order of index, which holds the same labels; ValueError where they are not the same."""
    if index.is_unique and series.index.is_unique:
        positions = series.index.get_indexer(index)
        if len(series) == len(index) and (positions >= 0).all():
            return series.iloc[positions]
        raise ValueError(
            f"the index of {name} differs from that of {first}: {first} alone holds "
            f"{_some(index.difference(series.index)) or 'no other label'}, {name} alone "
            f"{_some(series.index.difference(index)) or 'no other label'}; check_many pairs the rows of Series by "
            "label and answers no row that one of them lacks"
        )
    raise ValueError(
        f"the index of {name} differs from that of {first}, and one of them holds a label more than once, so "
        "their rows cannot be paired by label: give them the same index, or pass their values (.to_numpy())"
    )


def _named(error: Exception, index: Any) -> Exception:
    """error, naming its row by the Series' label in place of its position."""
    column, row = getattr(error, "column"), getattr(error, "row")
    label = index[row]
    message, position = str(error), f"{column}[{row}]"
    if message.startswith(position):
        message = f"{column}[{label!r}]" + message[len(position):]
    named = type(error)(message)
    named.column, named.row, named.label = column, row, label  # type: ignore[attr-defined]
    return named


def _check_columns(columns: Sequence[Any], categories: Sequence[Any], threads: int) -> Any:
    """The C loop over the three columns in the forms that _column gives, each None in categories or the
    categories that its column's codes name (a code that names none is refused there)."""
    coded = any(column is not None for column in categories)
    # Only the main thread runs signal handlers: a call from another never takes the lock back for them.
    signals = threading.get_ident() == threading.main_thread().ident
    return _brimsel._check_many(columns[0], columns[1], columns[2], int(threads), tuple(categories) if coded else None,
                                signals)


@overload
def check_many(
    candidates: Union[Text, Sequence[Text], npt.NDArray[np.object_], npt.NDArray[np.bytes_], npt.NDArray[np.str_]],
    installed: Union[Text, Sequence[Text], npt.NDArray[np.object_], npt.NDArray[np.bytes_], npt.NDArray[np.str_]],
    kinds: Union[Text, Sequence[Text], npt.NDArray[np.object_], npt.NDArray[np.bytes_], npt.NDArray[np.str_]],
    *,
    threads: int = 1,
) -> npt.NDArray[np.int32]: ...


@overload
def check_many(candidates: Texts, installed: Texts, kinds: Texts, *, threads: int = 1) -> Any: ...


def check_many(candidates: Texts, installed: Texts, kinds: Texts, *, threads: int = 1) -> Any:
    """Answers ``check`` for every row: a NumPy ``int32`` array of result codes, or a pandas Series of
    them, with the same index, where a column is a Series.

    Each argument is a column of texts (a list, tuple, NumPy array of dtype object, ``S`` or ``U``, or
    pandas Series or Index, categorical and ``string`` ones among them) or one text (``str``, ``bytes``
    or ``None``) that stands for every row; the columns must be of one length, and at least one argument
    must be a column. Rows are read as ``check`` reads its texts, a missing value (``None``, ``NaN``,
    ``NaT``, ``pd.NA``) as a null text; a row that ``check`` would refuse raises the same error, naming
    the row (by its label, where it is a Series'): no answers are returned then. Series are paired by
    label: holding the same labels in another order, they are aligned to the first one's; holding other
    labels, they raise ValueError.

    The loop runs in C without the interpreter's lock, split over ``threads`` threads (at most 256,
    and fewer where a thread would get less than 4096 rows).

    >>> check_many(["CORE 1.2", "CORE 0.9"], "CORE 1.0", "SYSTEM")
    array([ 1, -1], dtype=int32)
    """
    if isinstance(threads, bool) or not isinstance(threads, (int, np.integer)):
        raise TypeError(f"threads must be an int, not {type(threads).__name__}")
    arguments: list[object] = [candidates, installed, kinds]
    pandas = sys.modules.get("pandas")
    index = None
    if pandas is not None:
        series = [k for k, argument in enumerate(arguments) if isinstance(argument, pandas.Series)]
        if series:
            index = arguments[series[0]].index  # type: ignore[attr-defined]
        for k in series[1:]:
            if not arguments[k].index.equals(index):  # type: ignore[attr-defined]
                arguments[k] = _aligned(arguments[k], index, _NAMES[k], _NAMES[series[0]])
    columns, categories = zip(*(_column(argument) for argument in arguments))
    try:
        answers = _check_columns(columns, categories, threads)
    except (TypeError, ValueError) as error:
        if index is None or getattr(error, "row", None) is None:
            raise
        raise _named(error, index) from None
    if index is None:
        return answers
    return pandas.Series(answers, index=index, copy=False)  # type: ignore[union-attr]
