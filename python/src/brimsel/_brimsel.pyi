"""The library's calls, compiled into this module from its own sources."""

from typing import Union

import numpy as np
import numpy.typing as npt

from . import Result

_Text = Union[str, bytes, None]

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

def _check_many(candidates: object, installed: object, kinds: object, threads: int, /) -> npt.NDArray[np.int32]: ...
def _explain(candidate: _Text, installed: _Text, kind: _Text) -> tuple[int, list[str], dict[str, object]]: ...
def _lint(lines: bytes, kind: Union[str, None], file: str, /) -> list[tuple[object, ...]]: ...
def _kind_table() -> tuple[tuple[str, str, int], ...]: ...
def _bind_results(results: tuple[Result, Result, Result, Result], /) -> None: ...
def _noop() -> None: ...
