"""Brimsel from Python: whether a package version should be applied over what is installed.

The calls are the library's own code, compiled into this package:

- ``check(candidate, installed, kind)`` answers one call of ``Versioncheck`` as a :class:`Result`;
- ``check_many(candidates, installed, kinds, threads=1)`` answers many, in C without the
  interpreter's lock, as a NumPy ``int32`` array of result codes;
- ``value(text)`` and ``compare(a, op, b)`` read versions as the checks do, by their digit value;
- ``explain(candidate, installed, kind)`` judges one call with the command line's explanation and the
  records of the call, and ``lint(lines)`` yields the findings of ``brimsel lint``.

Texts are bytes to the library. ``bytes`` pass as they are; a ``str`` passes as its UTF-8
bytes (a character outside ASCII is outside every kind's bytes, so it answers as those bytes do in
``brimsel batch``); ``None`` is a null text, which counts as empty. A text that holds a zero byte
raises ValueError, since the library's texts end at their first zero byte.

The rollout preview over a fleet, on Dask, is in :mod:`brimsel.rollout`.
"""

from __future__ import annotations

import enum
from collections.abc import Sequence
from typing import TYPE_CHECKING, Union

import numpy as np

from . import _brimsel
from ._brimsel import check, compare, value
from ._version import __version__
from .report import Explanation, Finding, Note, explain, lint

if TYPE_CHECKING:
    import numpy.typing as npt
    import pandas

__all__ = [
    "KEYWORDS", "VALUE_MAX", "Explanation", "Finding", "Note", "Result", "check", "check_many", "compare", "explain",
    "lint", "value",
]

#: The largest digit value; a version with more digits counts the same.
VALUE_MAX: int = _brimsel.VALUE_MAX

#: The six kind keywords, in the order the library matches them.
KEYWORDS: tuple[str, ...] = tuple(keyword for keyword, _kind, _mode in _brimsel._kind_table())

Text = Union[str, bytes, None]
Texts = Union[Text, Sequence[Text], "npt.NDArray[np.object_]", "npt.NDArray[np.bytes_]", "pandas.Series"]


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


def _column(texts: object) -> object:
    """The form that the C loop reads: one text, a list or tuple, or a NumPy object or bytes array."""
    if texts is None or isinstance(texts, (str, bytes, list, tuple)):
        return texts
    if isinstance(texts, np.ndarray):
        return texts.astype(object) if texts.dtype.kind == "U" else texts
    to_numpy = getattr(texts, "to_numpy", None)  # a pandas Series, Index or array
    if callable(to_numpy):
        return to_numpy(dtype=object)
    if isinstance(texts, Sequence) and not isinstance(texts, (bytearray, memoryview)):
        return list(texts)
    return texts  # refused by the loop, which names its type


def check_many(candidates: Texts, installed: Texts, kinds: Texts, *, threads: int = 1) -> npt.NDArray[np.int32]:
    """Answers ``check`` for every row, as a NumPy ``int32`` array of result codes.

    Each argument is a column of texts (a list, tuple, NumPy array of dtype object or ``S``, or
    pandas Series) or one text (``str``, ``bytes`` or ``None``) that stands for every row; the columns
    must be of one length, and at least one argument must be a column. Rows are read as ``check``
    reads its texts, and a row that ``check`` would refuse raises the same error, naming the row:
    no answers are returned then.

    The loop runs in C without the interpreter's lock, split over ``threads`` threads (at most 256,
    and fewer where a thread would get less than 4096 rows).

    >>> check_many(["CORE 1.2", "CORE 0.9"], "CORE 1.0", "SYSTEM")
    array([ 1, -1], dtype=int32)
    """
    if isinstance(threads, bool) or not isinstance(threads, (int, np.integer)):
        raise TypeError(f"threads must be an int, not {type(threads).__name__}")
    return _brimsel._check_many(_column(candidates), _column(installed), _column(kinds), int(threads))

