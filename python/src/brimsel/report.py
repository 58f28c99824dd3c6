"""explain and lint: the report of a call, as ``brimsel check --explain`` and ``brimsel lint`` give it."""

from __future__ import annotations

from collections.abc import Iterable, Iterator
from dataclasses import dataclass, field
from typing import Any, Optional, Union

from . import _brimsel

Text = Union[str, bytes, None]


@dataclass(frozen=True)
class Explanation:
    """One call judged and worded, from the report of the call.

    ``result`` is the result code, ``rule`` the name of the rule that gave it (``"system-newer"``,
    ``"byte-outside"``, ...), ``lines`` the lines of ``brimsel check --explain``, word for word and
    without their indent. The records: ``kind`` (``keyword``, ``kind``, ``mode``) or None for a kind
    that was not matched; ``candidate`` and ``installed`` (``SYSTEM``'s) as their kind read them, each
    with its ``role``, ``offset``, ``text``, ``status`` and, when it read, its fields (``value`` and
    ``offset``, None for what the rules supply) and digit values; ``entry``, the last entry of a list
    that the call read (the deciding one where one decides), ``entries_read``, ``decision`` and
    ``answer``. Texts are str, a byte that is not UTF-8 shown as its escape.
    """

    result: int
    rule: str
    lines: list[str]
    kind: Optional[dict[str, Any]] = None
    candidate: Optional[dict[str, Any]] = None
    installed: Optional[dict[str, Any]] = None
    entry: Optional[dict[str, Any]] = None
    entries_read: int = 0
    decision: Optional[dict[str, Any]] = None
    answer: Optional[dict[str, Any]] = field(default=None, repr=False)


def explain(candidate: Text, installed: Text, kind: Text) -> Explanation:
    """Judges the call as ``check`` does, with its explanation and records.

    >>> explain("CORE 1.2.0&BASE 1.1.0", "BASE 1.1.5", "SYSTEM").rule
    'system-newer'
    """
    result, lines, records = _brimsel._explain(candidate, installed, kind)
    return Explanation(result=result, rule=records["answer"]["rule"], lines=lines, **records)


@dataclass(frozen=True)
class Note:
    """A fix-it note: the column and byte offset to edit, and what to do there."""

    column: int
    offset: int
    message: str


@dataclass(frozen=True)
class Finding:
    """One finding of ``lint``: where it lies (``line`` and ``column`` of the input, ``role`` the text of
    the call, ``candidate``, ``installed`` or ``kind``, or ``line`` for a line that is no call, ``entry`` the
    entry of an installed list or None, ``offset`` the byte's in that text), its ``name`` and ``severity``,
    its ``message`` and its ``note``."""

    file: str
    line: int
    column: int
    severity: str
    name: str
    role: str
    entry: Optional[int]
    offset: int
    message: str
    note: Optional[Note] = None

    def as_json(self) -> dict[str, Any]:
        """The finding as ``brimsel lint --json`` writes it, key for key."""
        found: dict[str, Any] = {
            "file": self.file,
            "line": self.line,
            "column": self.column,
            "severity": self.severity,
            "name": self.name,
            "role": self.role,
            "entry": self.entry,
            "offset": self.offset,
            "message": self.message,
        }
        if self.note is not None:
            found["note"] = {"column": self.note.column, "offset": self.note.offset, "message": self.note.message}
        return found


def _catalogue(lines: Union[str, bytes, Iterable[Union[str, bytes]]]) -> bytes:
    if isinstance(lines, bytes):
        return lines
    if isinstance(lines, str):
        return lines.encode("utf-8")
    return b"".join((line.encode("utf-8") if isinstance(line, str) else bytes(line)).rstrip(b"\n") + b"\n" for line in lines)


def lint(
    lines: Union[str, bytes, Iterable[Union[str, bytes]]], kind: Optional[str] = None, *, file: str = "<stdin>"
) -> Iterator[Finding]:
    """Yields the findings of ``brimsel lint`` over lines of the batch format (``CANDIDATE TAB INSTALLED
    TAB KIND``), or, with ``kind``, of one candidate text of that kind a line, equal to ``lint --json``'s.

    ``lines`` is one text (str or bytes) or an iterable of lines; ``file`` names the input in the findings
    and in the places of earlier releases that they point to.

    >>> [f.name for f in lint("OPTA-1.0=on\\t\\tOPTION\\n")]
    ['option-state']
    """
    for line, column, severity, name, role, entry, offset, message, note in _brimsel._lint(_catalogue(lines), kind, file):
        yield Finding(file, line, column, severity, name, role, entry, offset, message, None if note is None else Note(*note))
