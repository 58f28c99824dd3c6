"""Rollout preview: what every machine of a fleet would answer to every package of a catalogue.

The catalogue has the columns ``package``, ``candidate`` and ``kind`` (one of the six keywords, one row a
package); the inventory has ``machine``, ``kind`` and ``installed``, one row for each kind that a machine
has installed, where ``kind`` is SYSTEM, OPTION or ADD-IN. A package is judged on every machine of the
inventory against that machine's installed text of the package's kind (SYSTEM for both SYSTEM and
SYSTEM_UPDATESCHECK, and so on), or against a null text where the machine has none of that kind; a
package whose kind is none of the keywords is judged against a null text too, which the library answers.

Both may be pandas or Dask data frames. The work runs on Dask with ``map_partitions`` over
:func:`brimsel.check_many`, so it runs wherever the current Dask scheduler runs it: a
``distributed.Client`` on a ``LocalCluster`` or on a cluster of many machines.
"""

from __future__ import annotations

from typing import NamedTuple, Union

import dask
import dask.dataframe as dd
import numpy as np
import pandas as pd

from . import _brimsel, check_many

__all__ = ["CATALOGUE_COLUMNS", "INVENTORY_COLUMNS", "Preview", "preview"]

CATALOGUE_COLUMNS = ("package", "candidate", "kind")
INVENTORY_COLUMNS = ("machine", "kind", "installed")

Frame = Union[pd.DataFrame, dd.DataFrame]

# The kind that each keyword judges by (its install-mode keyword), from the library's own table.
_KIND_OF = {keyword.encode(): kind.encode() for keyword, kind, _mode in _brimsel._kind_table()}
_KINDS = tuple(dict.fromkeys(_KIND_OF.values()))


class Preview(NamedTuple):
    """The preview, as Dask collections to compute together or one at a time."""

    #: One row for every machine and package: ``machine``, ``package``, ``answer`` (the result code, int32).
    answers: dd.DataFrame
    #: The number of machines for each ``(package, answer)``, named ``machines``.
    counts: dd.Series


def _as_bytes(text: object) -> bytes | None:
    if isinstance(text, bytes):
        return text
    if isinstance(text, str):
        return text.encode("utf-8", "surrogatepass")
    return None


def _kind_names() -> str:
    return ", ".join(kind.decode() for kind in _KINDS)


def _missing(frame: Frame, columns: tuple[str, ...], what: str) -> None:
    missing = [column for column in columns if column not in frame.columns]
    if missing:
        raise ValueError(f"the {what} lacks the column(s) {', '.join(missing)}; it needs {', '.join(columns)}")


def _answer_partition(part: pd.DataFrame, catalogue: tuple, threads: int) -> pd.DataFrame:
    """Every package of the catalogue on every machine of one partition, which holds all of a machine's rows."""
    packages, candidates, kinds, slots = catalogue
    machine_codes, machines = pd.factorize(part["machine"])
    if (machine_codes < 0).any():
        raise ValueError("the inventory has a row without a machine")
    kind_codes, kind_values = pd.factorize(part["kind"], use_na_sentinel=False)
    kind_slots = []
    for value in kind_values:
        kind = _as_bytes(value)
        if kind not in _KINDS:
            raise ValueError(f"the inventory names the kind {value!r}, which is none of {_kind_names()}")
        kind_slots.append(_KINDS.index(kind))
    row_slots = np.asarray(kind_slots, dtype=np.intp)[kind_codes] if len(part) else np.empty(0, np.intp)
    count = len(machines)
    keys = machine_codes * len(_KINDS) + row_slots
    if len(np.unique(keys)) != len(keys):
        seen = pd.Series(keys).duplicated().to_numpy().argmax()
        raise ValueError(
            f"the inventory has more than one row for the machine {machines[machine_codes[seen]]!r} "
            f"and the kind {_KINDS[row_slots[seen]].decode()}"
        )
    installed = np.full((len(_KINDS) + 1, count), None, dtype=object)  # the last row: nothing installed
    installed[row_slots, machine_codes] = part["installed"].to_numpy(dtype=object)
    answers = np.empty(len(packages) * count, dtype=np.int32)
    for p, (candidate, kind, slot) in enumerate(zip(candidates, kinds, slots)):
        answers[p * count : (p + 1) * count] = check_many(candidate, installed[slot], kind, threads=threads)
    return pd.DataFrame(
        {
            "machine": np.tile(np.asarray(machines, dtype=object), len(packages)),
            "package": np.repeat(np.asarray(packages, dtype=object), count),
            "answer": answers,
        }
    ).astype({"machine": part["machine"].dtype}, copy=False)


def preview(catalogue: Frame, inventory: Frame, *, partitions: int | None = None, threads: int = 1) -> Preview:
    """Previews the rollout of every package of ``catalogue`` over every machine of ``inventory``.

    ``partitions`` sets how many pieces the inventory is cut into, by machine (by default as many as it
    has); ``threads`` is handed to :func:`brimsel.check_many` in each piece. Nothing is computed here:
    the answers and the counts are Dask collections. A malformed inventory (a kind that is none of
    SYSTEM, OPTION, ADD-IN, two rows for one machine and kind, a row without a machine) raises
    ValueError when they are computed; a text that :func:`brimsel.check` refuses raises its error then.
    """
    _missing(catalogue, CATALOGUE_COLUMNS, "catalogue")
    _missing(inventory, INVENTORY_COLUMNS, "inventory")
    if isinstance(catalogue, dd.DataFrame):
        catalogue = catalogue.compute()
    packages = catalogue["package"].to_numpy(dtype=object)
    if len(pd.unique(packages)) != len(packages):
        twice = pd.Series(packages)[pd.Series(packages).duplicated()].iloc[0]
        raise ValueError(f"the catalogue names the package {twice!r} more than once")
    kinds = catalogue["kind"].to_numpy(dtype=object)
    slots = [
        _KINDS.index(_KIND_OF[keyword]) if (keyword := _as_bytes(kind)) in _KIND_OF else len(_KINDS)
        for kind in kinds
    ]
    judged = dask.delayed((packages, catalogue["candidate"].to_numpy(dtype=object), kinds, slots), pure=True)

    if isinstance(inventory, dd.DataFrame):
        fleet = inventory[list(INVENTORY_COLUMNS)]
    else:
        fleet = dd.from_pandas(inventory[list(INVENTORY_COLUMNS)], npartitions=partitions or 1, sort=False)
    # All the rows of one machine in one partition.
    fleet = fleet.shuffle("machine", npartitions=partitions or fleet.npartitions)
    meta = pd.DataFrame(
        {
            "machine": pd.Series(dtype=fleet["machine"].dtype),
            "package": pd.Series(dtype=object),
            "answer": pd.Series(dtype=np.int32),
        }
    )
    answers = fleet.map_partitions(_answer_partition, judged, threads, meta=meta)
    counts = answers.groupby(["package", "answer"]).size().rename("machines")
    return Preview(answers, counts)
