"""Shared pieces of the package's tests: where the repository and the command line are, and the
readers and writers of the command line's batch format."""

from __future__ import annotations

import os
import re
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]

RESULT_CODES = {"RESULT_APPLY": 1, "RESULT_SKIP": -1, "RESULT_NOT_APPLICABLE": -2, "RESULT_INVALID": 0x800000}


def tool_path() -> Path | None:
    """The command line: BRIMSEL_TOOL, else the release or test build of this checkout."""
    named = os.environ.get("BRIMSEL_TOOL")
    if named:
        return Path(named)
    for preset in ("release", "test"):
        path = ROOT / "build" / preset / "bin" / "brimsel"
        if path.is_file():
            return path
    return None


@pytest.fixture(scope="session")
def tool() -> Path:
    path = tool_path()
    if path is None:
        pytest.skip("no brimsel command line: build the release or test preset, or set BRIMSEL_TOOL")
    assert path.is_file(), f"BRIMSEL_TOOL names {path}, which is no file"
    return path


_ESCAPE = re.compile(rb"\\(?:t|n|\\|x([0-9A-Fa-f]{2}))")


def decode_field(field: str) -> bytes | None:
    r"""A field of the batch format: \N alone is a null text; \t \n \\ \xHH are escapes."""
    if field == r"\N":
        return None

    def one(match: re.Match) -> bytes:
        text = match.group(0)
        if match.group(1) is not None:
            return bytes([int(match.group(1), 16)])
        return {b"\\t": b"\t", b"\\n": b"\n", b"\\\\": b"\\"}[text]

    return _ESCAPE.sub(one, field.encode("utf-8"))


def encode_field(text: str | bytes | None) -> str:
    """The batch field that stands for a text; every byte outside printable ASCII, and #, escaped."""
    if text is None:
        return r"\N"
    data = text.encode("utf-8") if isinstance(text, str) else text
    out = []
    for byte in data:
        if byte == 0x5C:
            out.append("\\\\")
        elif byte < 0x20 or byte >= 0x7F or byte == 0x23:
            out.append(f"\\x{byte:02x}")
        else:
            out.append(chr(byte))
    return "".join(out)


def missing_values() -> list:
    """What pandas and NumPy hold where a text is missing: each reads as a null text, as None does."""
    import numpy as np
    import pandas as pd

    return [None, float("nan"), np.float64("nan"), np.float32("nan"), pd.NA, pd.NaT, np.datetime64("NaT"),
            np.timedelta64("NaT")]
