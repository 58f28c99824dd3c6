"""What mypy --strict must let through: every column form that check_many takes, and one text a column."""

from __future__ import annotations

import numpy as np
import numpy.typing as npt

import brimsel

texts: list[str] = ["CORE 1.2", "CORE 0.9"]
maybe: list[str | None] = ["CORE 1.0", None]
str_array: npt.NDArray[np.str_] = np.array(texts, dtype=np.str_)
bytes_array: npt.NDArray[np.bytes_] = np.array([b"CORE 1.2", b"CORE 0.9"], dtype=np.bytes_)
object_array: npt.NDArray[np.object_] = np.array(texts, dtype=object)

answers: npt.NDArray[np.int32] = brimsel.check_many(str_array, "CORE 1.0", "SYSTEM")
answers = brimsel.check_many(bytes_array, b"CORE 1.0", b"SYSTEM", threads=2)
answers = brimsel.check_many(object_array, maybe, ("SYSTEM", "SYSTEM_UPDATESCHECK"))
answers = brimsel.check_many(texts, None, "SYSTEM", threads=np.int64(4).item())
result: brimsel.Result = brimsel.check("CORE 1.2", None, "SYSTEM")
