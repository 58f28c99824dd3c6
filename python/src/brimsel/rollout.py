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

from . import Result, _brimsel, check_many

__all__ = ["CATALOGUE_COLUMNS", "INVENTORY_COLUMNS", "Preview", "preview"]

CATALOGUE_COLUMNS = ("package", "candidate", "kind")
INVENTORY_COLUMNS = ("machine", "kind", "installed")

Frame = Union[pd.DataFrame, dd.DataFrame]

# The kind that each keyword judges by (its install-mode keyword), from the library's own table.
_KIND_OF = {keyword.encode(): kind.encode() for keyword, kind, _mode in _brimsel._kind_table()}
_KINDS = tuple(dict.fromkeys(_KIND_OF.values()))


class Preview(NamedTuple):
    """The preview, as Dask collections to compute together or one at a time."""

    #: One row a machine (the index, ``machine``) and one int32 column a package: the result codes.
    table: dd.DataFrame
    #: The same answers one row a call: ``machine``, ``package``, ``answer``.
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
    missing = [column for column in columns if column not in frame.columns and column != frame.index.name]
    if missing:
        raise ValueError(f"the {what} lacks the column(s) {', '.join(missing)}; it needs {', '.join(columns)}")


def _table_partition(part: pd.DataFrame, catalogue: tuple, threads: int) -> pd.DataFrame:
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
        twice = pd.Series(keys).duplicated().to_numpy().argmax()
        raise ValueError(
            f"the inventory has more than one row for the machine {machines[machine_codes[twice]]!r} "
            f"and the kind {_KINDS[row_slots[twice]].decode()}"
        )
    installed = np.full((len(_KINDS) + 1, count), None, dtype=object)  # the last row: nothing installed
    installed[row_slots, machine_codes] = part["installed"].to_numpy(dtype=object)
    answers = np.empty((count, len(packages)), dtype=np.int32, order="F")  # a package's answers side by side
    for p, (candidate, kind, slot) in enumerate(zip(candidates, kinds, slots)):
        answers[:, p] = check_many(candidate, installed[slot], kind, threads=threads)
    index = pd.Index(machines, name="machine").astype(part["machine"].dtype, copy=False)
    return pd.DataFrame(answers, index=index, columns=pd.Index(packages, dtype=object), copy=False)


def _answers_partition(table: pd.DataFrame) -> pd.DataFrame:
    """A partition of the table, one row a call."""
    return pd.DataFrame(
        {
            "machine": np.tile(table.index.to_numpy(), table.shape[1]),
            "package": np.repeat(table.columns.to_numpy(dtype=object), table.shape[0]),
            "answer": table.to_numpy().ravel(order="F"),
        }
    )


_CODES = np.array([int(result) for result in Result], dtype=np.int32)


def _counts_partition(table: pd.DataFrame) -> pd.DataFrame:
    """The machines of a partition of the table for each package and answer."""
    answers = table.to_numpy()
    machines = np.stack([(answers == code).sum(axis=0) for code in _CODES], axis=1)  # a package a row
    package, code = np.nonzero(machines)
    return pd.DataFrame(
        {
            "package": table.columns.to_numpy(dtype=object)[package],
            "answer": _CODES[code],
            "machines": machines[package, code].astype(np.int64),
        }
    )


def _by_machine(inventory: Frame, partitions: int | None) -> dd.DataFrame:
    """The inventory's three columns, with all the rows of a machine in one partition."""
    if isinstance(inventory, pd.DataFrame):
        if inventory.index.name == "machine":
            inventory = inventory.reset_index()
        inventory = dd.from_pandas(inventory[list(INVENTORY_COLUMNS)], npartitions=partitions or 1, sort=False)
    elif inventory.index.name == "machine":
        if inventory.known_divisions and partitions is None:
            return inventory.reset_index()[list(INVENTORY_COLUMNS)]  # ranges of machines apart already
        inventory = inventory.reset_index()
    return inventory[list(INVENTORY_COLUMNS)].shuffle("machine", npartitions=partitions or inventory.npartitions)


def preview(catalogue: Frame, inventory: Frame, *, partitions: int | None = None, threads: int = 1) -> Preview:
    """Previews the rollout of every package of ``catalogue`` over every machine of ``inventory``.

    The inventory's ``machine`` may be a column or its index. A Dask inventory indexed by machine with
    known divisions (as ``set_index("machine")`` makes it) is read as it is partitioned; any other is
    first shuffled into ``partitions`` pieces (by default as many as it has), all of a machine's rows in
    one. ``threads`` is handed to :func:`brimsel.check_many` in each piece.

    Nothing is computed here: the table, the answers and the counts are Dask collections. A malformed
    inventory (a kind that is none of SYSTEM, OPTION, ADD-IN, two rows for one machine and kind, a row
    without a machine) raises ValueError when they are computed; a text that :func:`brimsel.check`
    refuses raises its error then.
    """
    _missing(catalogue, CATALOGUE_COLUMNS, "catalogue")
    _missing(inventory, INVENTORY_COLUMNS, "inventory")
    if isinstance(catalogue, dd.DataFrame):
        catalogue = catalogue.compute()
    if catalogue.index.name in CATALOGUE_COLUMNS:
        catalogue = catalogue.reset_index()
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
    fleet = _by_machine(inventory, partitions)
    machine = pd.Index([], name="machine", dtype=fleet["machine"].dtype)
    table = fleet.map_partitions(
        _table_partition,
        judged,
        threads,
        meta=pd.DataFrame({package: pd.Series(dtype=np.int32) for package in packages}, index=machine),
    )
    answers = table.map_partitions(
        _answers_partition,
        meta=pd.DataFrame({"machine": pd.Series(dtype=fleet["machine"].dtype), "package": pd.Series(dtype=object),
                           "answer": pd.Series(dtype=np.int32)}),
    )
    counts = (
        table.map_partitions(_counts_partition, meta={"package": object, "answer": np.int32, "machines": np.int64})
        .groupby(["package", "answer"])["machines"]
        .sum()
    )
    return Preview(table, answers, counts)
