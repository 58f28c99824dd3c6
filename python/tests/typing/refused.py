"""What mypy --strict must refuse: each line marked refused is an error, and no other line."""

from __future__ import annotations

import numpy as np

import brimsel

brimsel.check_many([1], "CORE 1.0", "SYSTEM")  # refused
brimsel.check_many(["CORE 1.2"], [1.5], "SYSTEM")  # refused
brimsel.check_many(["CORE 1.2"], np.arange(3), "SYSTEM")  # refused
brimsel.check_many(["CORE 1.2"], "CORE 1.0", 3)  # refused
brimsel.check_many(["CORE 1.2"], "CORE 1.0", "SYSTEM", threads="2")  # refused
brimsel.check(1, None, "SYSTEM")  # refused
