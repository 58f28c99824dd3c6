"""Rollout preview: what every machine of a fleet would answer to every package of a catalogue.

The catalogue has the columns ``package``, ``candidate`` and ``kind`` (one of the six keywords, one row a
package); the inventory has ``machine``, ``kind`` and ``installed``, one row for each kind that a machine
has installed, where ``kind`` is SYSTEM, OPTION or ADD-IN. A package is judged on every machine of the
inventory against that machine's installed text of the package's kind (SYSTEM for both SYSTEM and
SYSTEM_UPDATESCHECK, and so on), or against a null text where the machine has none of that kind or its
installed text is missing (``None``, ``NaN``, ``pd.NA``: what ``read_csv`` gives for an empty field); a
package whose kind is none of the keywords, or missing, is judged with a null kind, which the library
answers as ``INVALID``.

Both may be pandas or Dask data frames. The work runs on Dask, a task a partition of the inventory over
:func:`brimsel.check_many`, so it runs wherever the current Dask scheduler runs it: a
``distributed.Client`` on a ``LocalCluster`` or on a cluster of many machines.
"""

from __future__ import annotations

import ctypes
import math
import threading
import uuid
from typing import Any, NamedTuple, Union

import dask
import dask.dataframe as dd
import dask.system
import numpy as np
import pandas as pd

from . import Result, _brimsel, _check_columns, check, check_many

__all__ = ["CATALOGUE_COLUMNS", "INVENTORY_COLUMNS", "RESULTS", "Preview", "preview"]

CATALOGUE_COLUMNS = ("package", "candidate", "kind")
INVENTORY_COLUMNS = ("machine", "kind", "installed")

#: The results as the preview names them, a category each, in the order of :class:`brimsel.Result`.
RESULTS = pd.CategoricalDtype([result.name for result in Result])

Frame = Union[pd.DataFrame, dd.DataFrame]

# The kind that each keyword judges by (its install-mode keyword), from the library's own table.
_KIND_OF = {keyword.encode(): kind.encode() for keyword, kind, _mode in _brimsel._kind_table()}
_KINDS = tuple(dict.fromkeys(_KIND_OF.values()))

_CODES = np.array([int(result) for result in Result], dtype=np.int32)  # a result's code by its category
_kept = threading.local()  # each thread's arrays for the passing values of its partitions (_buffer)
_KEPT_MOST = 1 << 22  # elements: up to 32 MB an array a thread keeps, partitions of some 170,000 machines by 24 packages


class Preview(NamedTuple):
    """The preview, as Dask collections to compute together or one at a time."""

    #: One row a machine (the index, ``machine``, sorted), one column a package (sorted), each a result of
    #: :data:`RESULTS`.
    table: dd.DataFrame
    #: One row a call, sorted by machine and package, under a unique index (the row's place in that order):
    #: ``machine``, ``package`` (a category a package), ``answer`` (a result of :data:`RESULTS`) and ``code``
    #: (its int32 result code).
    answers: dd.DataFrame
    #: The number of machines for each ``(package, answer)`` that any machine answers, named ``machines``, the
    #: answer by its name (``unstack(fill_value=0)`` makes it one column a result).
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


def _absent(value: object) -> bool:
    """Whether a cell holds no value: None, NaN, pd.NA, NaT."""
    return value is None or (pd.api.types.is_scalar(value) and bool(pd.isna(value)))


def _categories(codes: np.ndarray, out: np.ndarray, mask: np.ndarray, step: np.ndarray) -> np.ndarray:
    """The category of each result code into out, -1 for none; mask (bool) and step (int8) of the same shape are
    for passing values. By sums of the tests, as NumPy's copyto(where=) and masked assignment cost ten times as much."""
    out.fill(-1)
    for category, code in enumerate(_CODES):
        np.equal(codes, code, out=mask)
        np.multiply(mask.view(np.int8), np.int8(category + 1), out=step)
        np.add(out, step, out=out)
    return out


class _Catalogue(NamedTuple):
    """The catalogue as each partition reads it, sorted by package."""

    packages: np.ndarray
    candidates: np.ndarray
    kinds: list
    slots: list  # the slot of each package's kind among _KINDS, len(_KINDS) for none
    #: Each package's candidate and kind as categorical codes, for one call of check_many over all of them.
    candidate_codes: np.ndarray
    candidate_texts: np.ndarray
    kind_codes: np.ndarray
    kind_texts: np.ndarray


def _coded(texts: list) -> tuple[np.ndarray, np.ndarray]:
    """Each text's code among the texts, each once; None is -1."""
    found: dict = {}
    codes = [-1 if text is None else found.setdefault(text, len(found)) for text in texts]
    return np.asarray(codes, dtype=np.int32), np.array(list(found), dtype=object)


def _judged(catalogue: pd.DataFrame) -> _Catalogue:
    """The catalogue sorted by package, each row's texts checked, and the slot of its kind's installed texts."""
    if catalogue.index.name in CATALOGUE_COLUMNS:
        catalogue = catalogue.reset_index()
    for label, package, candidate in zip(catalogue.index, catalogue["package"], catalogue["candidate"]):
        if _absent(package) or _absent(candidate):
            lacks = "package" if _absent(package) else "candidate"
            raise ValueError(f"the catalogue's row {label!r} (the package {package!r}) has no {lacks}")
    packages = catalogue["package"]
    if packages.duplicated().any():
        raise ValueError(f"the catalogue names the package {packages[packages.duplicated()].iloc[0]!r} more than once")
    catalogue = catalogue.sort_values("package", kind="stable")
    kinds = [None if _absent(kind) else kind for kind in catalogue["kind"]]
    candidates = catalogue["candidate"].to_numpy(dtype=object)
    for label, package, candidate, kind in zip(catalogue.index, catalogue["package"], candidates, kinds):
        try:
            check(candidate, None, kind)
        except (TypeError, ValueError) as error:
            raise type(error)(f"the catalogue's row {label!r} (the package {package!r}): {error}") from error
    slots = [_KINDS.index(_KIND_OF[keyword]) if (keyword := _as_bytes(kind)) in _KIND_OF else len(_KINDS)
             for kind in kinds]
    return _Catalogue(catalogue["package"].to_numpy(dtype=object), candidates, kinds, slots,
                      *_coded(list(candidates)), *_coded(kinds))


def _refused(error: Exception, machines: pd.Index, texts: np.ndarray, candidate: object, kind: object,
             slot: int, package: object) -> Exception:
    """The error of check_many, naming the machine, the kind and the package of the first text refused."""
    for machine, text in zip(machines, texts):
        try:
            check(candidate, text, kind)
        except (TypeError, ValueError) as one:
            return type(one)(f"the inventory's {_KINDS[slot].decode()} text of the machine {machine!r}, judged for "
                             f"the package {package!r}: {one}")
    return error


#: The inventory's kinds as str and as bytes, at their slot modulo len(_KINDS).
_KIND_TEXTS = pd.Index([kind.decode() for kind in _KINDS] + list(_KINDS), dtype=object)


def _machine_codes(index: pd.Index) -> tuple[np.ndarray, pd.Index]:
    """Each row's machine as its place among the partition's machines, and the machines, sorted."""
    if len(index) and index.is_monotonic_increasing:  # as set_index and the bench's inventories leave it
        values = index.to_numpy()
        first = np.empty(len(values), dtype=bool)
        first[0] = True
        np.not_equal(values[1:], values[:-1], out=first[1:])
        codes = np.cumsum(first, out=_buffer("machine codes", (len(values),), np.intp))
        codes -= 1
        return codes, index[first]
    codes, machines = pd.factorize(index, sort=True)
    if (codes < 0).any():
        raise ValueError("the inventory has a row without a machine")
    return codes, machines


def _factorized(values: np.ndarray) -> tuple[np.ndarray, np.ndarray]:
    """pd.factorize of an object array (codes, -1 for a missing value, and the values each once), through the
    objects' addresses first where objects repeat, as read_csv and pyarrow leave them: a table of addresses costs
    a tenth of one of texts, whose every row pandas hashes byte by byte, holding the interpreter's lock."""
    values = np.ascontiguousarray(values, dtype=object)
    codes: np.ndarray
    uniques: np.ndarray
    if len(values):
        # The array's own pointers read as integers, while it holds their objects; nothing is written through them.
        pointers = (ctypes.c_size_t * len(values)).from_address(values.ctypes.data)
        same, objects = pd.factorize(np.frombuffer(memoryview(pointers), dtype=np.uintp))
        if len(objects) <= len(values) // 4:  # else mostly objects of their own: the addresses save nothing
            where = np.empty(len(objects), dtype=np.intp)
            where[same] = _rows(len(same))  # a row of each object
            codes, uniques = pd.factorize(values[where])
            return codes[same], uniques
    codes, uniques = pd.factorize(values)
    return codes, uniques


def _row_slots(kinds: pd.Series) -> np.ndarray:
    """Each inventory row's slot among _KINDS; ValueError for a kind that is none of them."""
    if isinstance(kinds.dtype, pd.CategoricalDtype):  # each category looked up once
        codes, values = np.asarray(kinds.array.codes), kinds.array.categories.to_numpy(dtype=object)
    else:
        codes, values = _factorized(kinds.to_numpy(dtype=object))
    # Each value's slot found once, not each row's: -1 for none, and the last for a missing kind.
    by_code = np.append(_KIND_TEXTS.get_indexer(values), -1)
    np.remainder(by_code, len(_KINDS), out=by_code, where=by_code >= 0)
    found = np.take(by_code, codes, out=_buffer("slots", codes.shape, np.intp))
    if len(found) and found.min() < 0:
        value = kinds.iloc[int(np.argmax(found < 0))]
        raise ValueError(f"the inventory names the kind {value!r}, which is none of {_kind_names()}")
    return found


def _installed_codes(installed: pd.Series) -> tuple[np.ndarray, np.ndarray] | None:
    """The installed texts as codes into the texts, each once (a missing text -1), or None for a text that
    cannot be hashed, which check_many refuses with its own words."""
    if isinstance(installed.dtype, pd.CategoricalDtype):
        return np.asarray(installed.array.codes), installed.array.categories.to_numpy(dtype=object)
    try:
        codes, texts = _factorized(installed.to_numpy(dtype=object))
    except TypeError:
        return None
    return codes, np.asarray(texts, dtype=object)


def _code_type(categories: int) -> type[np.signedinteger[Any]]:
    """The least integer type that pandas holds the codes of so many categories in: a byte a code for most."""
    kinds: tuple[type[np.signedinteger[Any]], ...] = (np.int8, np.int16, np.int32)
    return next((kind for kind in kinds if categories < np.iinfo(kind).max), np.int64)


def _one_by_one(catalogue: _Catalogue, machines: pd.Index, installed: np.ndarray, threads: int) -> np.ndarray:
    """The answers as one check_many a package over object texts, each error naming the machine, kind and package."""
    answers = np.empty((len(catalogue.packages), len(machines)), dtype=np.int32)
    for row, (package, candidate, kind, slot) in enumerate(
            zip(catalogue.packages, catalogue.candidates, catalogue.kinds, catalogue.slots)):
        try:
            answers[row] = check_many(candidate, installed[slot], kind, threads=threads)
        except (TypeError, ValueError) as error:
            raise _refused(error, machines, installed[slot], candidate, kind, slot, package) from error
    return answers


def _buffer(name: str, shape: tuple[int, ...], dtype: type) -> np.ndarray:
    """An array of this thread's, kept from one partition to the next for a partition's passing values. Fresh
    memory costs the kernel a page fault for every 4 KB, and the faults of a worker's threads wait on one another:
    they cost a partition more than its pandas work. Above _KEPT_MOST elements the array is fresh each time."""
    size = math.prod(shape)
    key: tuple[str, np.dtype[Any]] = (name, np.dtype(dtype))
    arrays: dict[tuple[str, np.dtype[Any]], np.ndarray] = _kept.__dict__.setdefault("arrays", {})
    kept = arrays.get(key)
    if kept is None or len(kept) < size:
        if size > _KEPT_MOST:
            return np.empty(shape, dtype=dtype)
        kept = arrays[key] = np.empty(size, dtype=dtype)
    array: np.ndarray = kept[:size].reshape(shape)
    return array


def _rows(count: int) -> np.ndarray:
    """0 to count - 1, kept by each thread as _buffer keeps arrays."""
    kept = getattr(_kept, "rows", None)
    if kept is None or len(kept) < count:
        if count > _KEPT_MOST:
            return np.arange(count)
        kept = np.arange(count)
        _kept.rows = kept
    return kept[:count]


class _Answered(NamedTuple):
    """A partition's answers, which its table, its answers and its counts are each made from."""

    machines: pd.Index  # sorted, named machine, of the inventory index's dtype
    results: np.ndarray  # int8, the category of each call among RESULTS, one row a package


def _answered_partition(part: pd.DataFrame, catalogue: _Catalogue, threads: int) -> _Answered:
    """Every package of the catalogue on every machine of one partition, which holds all of a machine's rows."""
    machine_codes, machines = _machine_codes(part.index)
    row_slots = _row_slots(part["kind"])
    count, slots = len(machines), len(_KINDS) + 1  # the last slot: nothing installed
    # Each (kind, machine) cell's row of the partition, -1 for none; a cell given twice is a malformed inventory.
    cells = _buffer("cells", (slots * count,), np.intp)
    cells.fill(-1)
    keys = np.multiply(row_slots, count, out=_buffer("keys", row_slots.shape, np.intp))
    keys += machine_codes
    cells[keys] = _rows(len(keys))
    if np.count_nonzero(np.greater_equal(cells, 0, out=_buffer("filled", cells.shape, np.bool_))) != len(keys):
        twice = pd.Series(keys).duplicated().to_numpy().argmax()
        raise ValueError(
            f"the inventory has more than one row for the machine {machines[machine_codes[twice]]!r} "
            f"and the kind {_KINDS[row_slots[twice]].decode()}"
        )
    cells = cells.reshape(slots, count)
    package_slots = np.asarray(catalogue.slots, dtype=np.intp)
    shape = (len(package_slots), count)
    coded = _installed_codes(part["installed"])
    if coded is None:
        answers = _one_by_one(catalogue, machines, _texts_by_cell(part, cells), threads)
    else:
        # One call for every package on every machine, each column codes into texts read once: check_many reads
        # codes without the interpreter's lock, which the other threads of a worker want meanwhile.
        codes, texts = coded
        code_type = _code_type(len(texts))
        by_cell = np.take(np.append(codes.astype(code_type), -1), cells, out=_buffer("by cell", cells.shape, code_type))
        installed = _buffer("installed", shape, by_cell.dtype)
        np.take(by_cell, package_slots, axis=0, out=installed)
        candidates = _buffer("candidates", shape, _code_type(len(catalogue.candidate_texts)))
        candidates[...] = catalogue.candidate_codes[:, None]
        kinds = _buffer("kinds", shape, _code_type(len(catalogue.kind_texts)))
        kinds[...] = catalogue.kind_codes[:, None]
        try:
            # The codes as they are, without pandas' checks of them in a Categorical: the loop checks each one.
            answers = _check_columns((candidates.ravel(), installed.ravel(), kinds.ravel()),
                                     (catalogue.candidate_texts, texts, catalogue.kind_texts), threads).reshape(shape)
        except (TypeError, ValueError):
            answers = _one_by_one(catalogue, machines, _texts_by_cell(part, cells), threads)
    # The results outlive the task: fresh memory, not a kept buffer.
    results = _categories(answers, np.empty(shape, dtype=np.int8), _buffer("mask", shape, np.bool_),
                          _buffer("step", shape, np.int8))
    return _Answered(pd.Index(machines, name="machine").astype(part.index.dtype, copy=False), results)


def _table_partition(answered: _Answered, packages: np.ndarray) -> pd.DataFrame:
    """A partition of the table: one row a machine, one column a package."""
    count = len(answered.machines)
    # One categorical cut into the columns, named after: a categorical each, or names given here, cost more.
    every = pd.Categorical.from_codes(answered.results.ravel(), dtype=RESULTS)
    table = pd.DataFrame({number: every[number * count:(number + 1) * count] for number in range(len(packages))},
                         index=answered.machines, copy=False)
    table.columns = pd.Index(packages, dtype=object)
    return table


def _texts_by_cell(part: pd.DataFrame, cells: np.ndarray) -> np.ndarray:
    """The installed text of each (kind, machine) cell as its object, None where there is none or it is missing."""
    texts = part["installed"].to_numpy(dtype=object)
    texts[pd.isna(texts)] = None  # a missing text is nothing installed
    by_cell: np.ndarray = np.append(texts, np.array([None], dtype=object))[cells]
    return by_cell


def _machine_count(answered: _Answered) -> int:
    return len(answered.machines)


def _offsets(*lengths: int) -> np.ndarray:
    """Where each partition's calls start in the order of all of them."""
    return np.concatenate([[0], np.cumsum(lengths, dtype=np.int64)])


def _answers_partition(answered: _Answered, offsets: np.ndarray, number: int,
                       packages: pd.CategoricalDtype) -> pd.DataFrame:
    """A partition's calls, one row a call, indexed by the call's place among all of them."""
    results = answered.results.T.ravel()
    count, width = len(results), len(answered.results)
    start = offsets[number] * width
    return pd.DataFrame(
        {
            "machine": np.repeat(answered.machines.to_numpy(), width),
            "package": pd.Categorical.from_codes(np.tile(np.arange(width), len(answered.machines)), dtype=packages),
            "answer": pd.Categorical.from_codes(results, dtype=RESULTS),
            "code": _CODES[results],
        },
        index=pd.RangeIndex(start, start + count),
    )


def _counts_chunk(answered: _Answered) -> np.ndarray:
    """The machines of a partition for each package and result: the packages in the order of the table's columns,
    the results of each side by side. A tree of sums of these, where a groupby of a frame a partition costs its
    pandas work again in every task."""
    results = answered.results
    mask = _buffer("mask", results.shape, np.bool_)
    machines = np.empty((len(results), len(_CODES)), dtype=np.int64)
    for category in range(len(_CODES)):
        # Row by row: count_nonzero along an axis makes an array of int64 the size of the partition.
        machines[:, category] = [np.count_nonzero(row) for row in np.equal(results, category, out=mask)]
    return machines.ravel()


def _counts_sum(*chunks: np.ndarray) -> np.ndarray:
    return np.sum(chunks, axis=0, dtype=np.int64)


def _counts_series(machines: np.ndarray, packages: np.ndarray) -> pd.Series:
    """The machines for each (package, answer) that any machine answers, sorted by package and answer's name."""
    machines = machines.reshape(len(packages), len(_CODES))
    names = RESULTS.categories.to_numpy(dtype=object)
    by_name = np.argsort(names)
    package, result = np.nonzero(machines[:, by_name])
    index = pd.MultiIndex.from_arrays([packages[package], names[by_name][result]], names=["package", "answer"])
    return pd.Series(machines[:, by_name][package, result], index=index, name="machines")


def _counted(chunks: list, packages: np.ndarray, every: int = 8) -> Any:
    """The counts of all the partitions, summed in a tree of every chunks a task, where the partitions lie."""
    while len(chunks) > every:
        chunks = [dask.delayed(_counts_sum, pure=True)(*chunks[at:at + every]) for at in range(0, len(chunks), every)]
    return dask.delayed(_counts_series, pure=True)(dask.delayed(_counts_sum, pure=True)(*chunks), packages)


def _client():
    """The current client of a Dask cluster, or None."""
    try:
        from distributed import get_client

        return get_client()
    except (ImportError, ValueError):
        return None


def _default_partitions() -> int:
    """The threads of the current Dask cluster's workers, or of the machine without one."""
    client = _client()
    threads = sum(client.nthreads().values()) if client is not None else 0
    return max(1, threads or dask.system.CPU_COUNT)


def _split_by_machine(inventory: pd.DataFrame, columns: list[str], partitions: int) -> dd.DataFrame:
    """A pandas inventory cut into ranges of machines in the client, as set_index does between workers: the ranges
    from a sample of the machines, each row sent to its range's piece, the sorting left to the pieces."""
    machines = (inventory.index if inventory.index.name == "machine" else inventory["machine"]).to_numpy()
    frame = inventory[columns]
    try:
        sample = np.unique(machines[np.random.default_rng(0).integers(0, len(machines), 256 * partitions)]) \
            if len(machines) else machines
        # Each bound above the least machine sampled, so that no range is empty but where the sample shows none.
        bounds = np.unique(sample[1 + np.arange(1, partitions) * (len(sample) - 1) // partitions]) \
            if len(sample) > 1 else sample[:0]
        piece = np.searchsorted(bounds, machines, side="right").astype(np.int32)
    except TypeError:  # a machine that compares with no other: None, NaN, pd.NA among texts
        if pd.isna(machines).any():
            raise ValueError("the inventory has a row without a machine") from None
        raise
    order = np.argsort(piece, kind="stable")
    starts = np.searchsorted(piece[order], np.arange(len(bounds) + 2))
    index = pd.Index(machines[order], name="machine")
    ends = (index[starts[0]:starts[1]], index[starts[-2]:starts[-1]])
    divisions = [ends[0].min(), *bounds, ends[1].max()] if len(machines) else [None, None]
    name = f"inventory-by-machine-{uuid.uuid4().hex}"  # named, as hashing the pieces would cost more than cutting
    parts = [dask.delayed(frame.iloc[order[a:b]].set_axis(index[a:b]), name=f"{name}-{number}")
             for number, (a, b) in enumerate(zip(starts[:-1], starts[1:]))]
    return dd.from_delayed(parts, meta=frame.iloc[:0].set_axis(index[:0]), divisions=divisions, verify_meta=False)


def _by_machine(inventory: Frame, partitions: int | None) -> dd.DataFrame:
    """The inventory's other two columns indexed by machine, sorted, all the rows of a machine in one partition,
    the partitions ranges of machines in order (known divisions)."""
    columns = [column for column in INVENTORY_COLUMNS if column != "machine"]
    if isinstance(inventory, pd.DataFrame):
        return _split_by_machine(inventory, columns, partitions or _default_partitions())
    if inventory.index.name == "machine" and inventory.known_divisions and partitions is None:
        # Ranges of machines apart already; taking the columns that it has anyway would copy every partition.
        return inventory if len(inventory.columns) == len(columns) and set(inventory.columns) == set(columns) \
            else inventory[columns]
    if inventory.index.name == "machine":
        inventory = inventory.reset_index()
    return inventory[list(INVENTORY_COLUMNS)].set_index("machine", npartitions=partitions or inventory.npartitions)


def preview(catalogue: Frame, inventory: Frame, *, partitions: int | None = None, threads: int = 1) -> Preview:
    """Previews the rollout of every package of ``catalogue`` over every machine of ``inventory``.

    The inventory's ``machine`` may be a column or its index. A Dask inventory indexed by machine with
    known divisions (as ``set_index("machine")`` makes it) is read as it is partitioned; any other Dask
    inventory is first sorted into ``partitions`` ranges of machines (by default as many as it has
    partitions), and a pandas one is split so in the client (by default into as many as the current Dask
    cluster's workers have threads). ``threads`` is handed to :func:`brimsel.check_many` in each piece.

    The catalogue is read here: a row without a package or a candidate, a package named twice, and a
    text that :func:`brimsel.check` refuses raise ValueError or TypeError naming the catalogue's row.
    Nothing else is computed here but the ranges that sorting a Dask inventory needs: the table, the
    answers and the counts are Dask collections. A malformed inventory (a kind that is none of SYSTEM,
    OPTION, ADD-IN, two rows for one machine and kind, a row without a machine) raises ValueError, and an
    installed text that :func:`brimsel.check` refuses raises its error naming the machine, the kind and
    the package, when they are computed.
    """
    _missing(catalogue, CATALOGUE_COLUMNS, "catalogue")
    _missing(inventory, INVENTORY_COLUMNS, "inventory")
    if isinstance(catalogue, dd.DataFrame):
        catalogue = catalogue.compute()
    judged = _judged(catalogue)
    packages = judged[0]
    fleet = _by_machine(inventory, partitions)
    # Each partition answered once, in a task of its own; its table, answers and counts are each made from that,
    # so that counts computed alone build no table.
    catalogue_task = dask.delayed(judged, pure=True)
    answered = [dask.delayed(_answered_partition, pure=True)(part, catalogue_task, threads)
                for part in fleet.to_delayed()]
    machine = pd.Index([], name="machine", dtype=fleet.index.dtype)
    table = dd.from_delayed(
        [dask.delayed(_table_partition, pure=True)(part, packages) for part in answered],
        meta=pd.DataFrame({package: pd.Series(dtype=RESULTS) for package in packages}, index=machine,
                          columns=pd.Index(packages, dtype=object)),
        divisions=fleet.divisions, verify_meta=False,
    )
    offsets = dask.delayed(_offsets, pure=True)(*[dask.delayed(_machine_count, pure=True)(part) for part in answered])
    package_dtype = pd.CategoricalDtype(packages)
    answers = dd.from_delayed(
        [dask.delayed(_answers_partition, pure=True)(part, offsets, number, package_dtype)
         for number, part in enumerate(answered)],
        meta=pd.DataFrame({"machine": pd.Series(dtype=fleet.index.dtype), "package": pd.Series(dtype=package_dtype),
                           "answer": pd.Series(dtype=RESULTS), "code": pd.Series(dtype=np.int32)},
                          index=pd.RangeIndex(0)),
        verify_meta=False,
    )
    counts = dd.from_delayed(
        [_counted([dask.delayed(_counts_chunk, pure=True)(part) for part in answered], packages)],
        meta=pd.Series([], dtype=np.int64, name="machines",
                       index=pd.MultiIndex.from_arrays([[], []], names=["package", "answer"])),
        verify_meta=False,
    )
    return Preview(table, answers, counts)
