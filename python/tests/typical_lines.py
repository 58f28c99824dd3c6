"""The typical lines of scripts/bench-batch, which the tests and the benchmark share: each kind and mode,
lists of two or three entries, in the order that bench-batch writes them."""

from __future__ import annotations

import numpy as np

TYPICAL = [
    ("CORE 1.2.0&BASE 1.1.0", "BASE 1.1.5", "SYSTEM"),
    ("CORE 2.10.3", "CORE 2.9.12", "SYSTEM_UPDATESCHECK"),
    ("OPTA-1.20=ON&CORE 2.50", "OPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF&CORE 2.00", "OPTION"),
    ("OPTC-2.00=OFF", "OPTA-1.10=ON,OPTB-1.00=ON,OPTC-2.00=ON", "OPTION_UPDATESCHECK"),
    ("Foo-1.2&Base 3", "Bar-1.0&Base 6,Foo-1.1&Base 4", "ADD-IN"),
    ("Qux-4.5.6", "Bar-1.0,Baz-2.0,Qux-4.5.5", "ADD-IN_UPDATESCHECK"),
]


def typical_order(count: int, kinds: int = len(TYPICAL)) -> np.ndarray:
    """Which of kinds rows each of count lines is: every one in turn, shifted by one every six lines."""
    i = np.arange(count)
    return (i * 7 + i // 6) % kinds
