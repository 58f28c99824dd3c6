"""The library's calls, compiled into this module from its own sources."""

from collections.abc import Sequence
from typing import Any, Optional, Union

import numpy as np
import numpy.typing as npt

from . import Result

_Text = Union[str, bytes, None]
# A column as the loop reads it: one text, a sequence of texts, a NumPy array of texts, or categorical codes.
_Column = Union[
    _Text, Sequence[_Text], npt.NDArray[np.object_], npt.NDArray[np.bytes_], npt.NDArray[np.str_],
    npt.NDArray[np.signedinteger[Any]],
]

RESULT_APPLY: int
RESULT_SKIP: int
RESULT_NOT_APPLICABLE: int
RESULT_INVALID: int
VALUE_MAX: int

def check(candidate: _Text, installed: _Text, kind: _Text) -> Result:
    """Judges candidate against installed for the kind keyword, as Versioncheck does."""

def value(text: Union[str, bytes]) -> int:
    """The digit value of a version text, as the checks compare versions."""

def compare(a: Union[str, bytes], op: str, b: Union[str, bytes]) -> bool:
    """Whether the digit value of a stands in the relation op (lt le eq ne ge gt) to that of b."""

def _check_many(
    candidates: _Column,
    installed: _Column,
    kinds: _Column,
    threads: int,
    categories: Optional[tuple[Optional[npt.NDArray[np.object_]], ...]] = None,
    signals: bool = True,
    /,
) -> npt.NDArray[np.int32]: ...
def _explain(candidate: _Text, installed: _Text, kind: _Text) -> tuple[int, list[str], dict[str, object]]: ...
def _lint(lines: bytes, kind: Union[str, None], file: str, /) -> list[tuple[object, ...]]: ...
def _kind_table() -> tuple[tuple[str, str, int], ...]: ...
def _bind_results(results: tuple[Result, Result, Result, Result], /) -> None: ...
def _noop() -> None: ...
