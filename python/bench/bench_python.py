"""The package's figures, measured in one run on typical lines (scripts/bench-python runs it):

- check_many for a second, on NumPy bytes arrays, on the columns pandas reads, and on lists of a fresh
  str a row, with 1, 2, 4, ... threads; against `brimsel batch` on the same lines and against
  Versioncheck on its own (a C loop over the same lines, through the shared library), which run in
  1, 2, 4, ... processes at once also tells how far this machine itself scales; then the goals again,
  like for like: both sides of each ratio pinned to the same processors, chosen afresh each round;
- the cost of one check from Python, against a call of the module's no-op;
- the rollout preview on a LocalCluster of 1, 2, 4, ... worker processes.

Each figure is the best of several rounds, the settings taking turns, so that the other load of a
shared machine weighs on them alike.
"""

from __future__ import annotations

import argparse
import csv
import os
import subprocess
import sys
import time
from pathlib import Path

import numpy as np
import pandas as pd

import brimsel

# The typical lines of scripts/bench-batch: each kind and mode, lists of two or three entries.
TYPICAL = [
    ("CORE 1.2.0&BASE 1.1.0", "BASE 1.1.5", "SYSTEM"),
    ("CORE 2.10.3", "CORE 2.9.12", "SYSTEM_UPDATESCHECK"),
    ("OPTA-1.20=ON&CORE 2.50", "OPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF&CORE 2.00", "OPTION"),
    ("OPTC-2.00=OFF", "OPTA-1.10=ON,OPTB-1.00=ON,OPTC-2.00=ON", "OPTION_UPDATESCHECK"),
    ("Foo-1.2&Base 3", "Bar-1.0&Base 6,Foo-1.1&Base 4", "ADD-IN"),
    ("Qux-4.5.6", "Bar-1.0,Baz-2.0,Qux-4.5.5", "ADD-IN_UPDATESCHECK"),
]


def typical_order(count: int) -> np.ndarray:
    i = np.arange(count)
    return (i * 7 + i // 6) % len(TYPICAL)


def write_lines(path: Path, count: int) -> None:
    if path.is_file():
        return
    rows = np.array(["\t".join(row) for row in TYPICAL], dtype=object)[typical_order(count)]
    path.write_text("\n".join(rows) + "\n", encoding="ascii")


def best(rounds: int, settings: dict, measure) -> dict:
    """The best of rounds of measure(setting) for each setting, the settings taking turns."""
    found: dict = {}
    for _ in range(rounds):
        for name, setting in settings.items():
            value = measure(setting)
            found[name] = min(found.get(name, value), value)
    return found


def for_a_second(call, calls_a_round: int) -> float:
    """Nanoseconds a call, over at least a second of rounds."""
    rounds, start = 0, time.perf_counter()
    while True:
        call()
        rounds += 1
        elapsed = time.perf_counter() - start
        if elapsed >= 1.0:
            return elapsed * 1e9 / (rounds * calls_a_round)


def row(label: str, ns: float, note: str = "") -> None:
    print(f"  {label:<46} {ns:8.1f} ns a call {1e9 / ns / 1e6:8.2f} M calls/s  {note}")


def bench_lines(args) -> None:
    lines = args.lines
    path = args.path = args.work / f"typical-{lines}.tsv"
    write_lines(path, lines)
    threads = [t for t in (1, 2, 4, 8, 16) if t <= max(4, os.cpu_count() or 1)]
    print(f"typical lines: {lines}, this machine: {os.cpu_count()} processors")

    def run(command):
        return timed(lambda: subprocess.run(command, check=True, stdout=subprocess.DEVNULL)) * 1e9 / lines

    def loops(count):
        """The C loop in count processes at once: what this machine gives count independent threads."""
        env = {**os.environ, "LD_LIBRARY_PATH": str(args.library)}
        running = [subprocess.Popen([str(args.loop), str(path)], stdout=subprocess.PIPE, text=True, env=env)
                   for _ in range(count)]
        rates = []
        for process in running:
            out, _ = process.communicate()
            assert process.returncode == 0, f"lines_loop failed with {process.returncode}"
            rates.append(1e9 / float(out.split()[1]))
        return 1e9 / sum(rates)

    frame = pd.read_csv(path, sep="\t", header=None, names=["candidate", "installed", "kind"], dtype=str,
                        quoting=csv.QUOTE_NONE, keep_default_na=False)
    forms = {
        "NumPy bytes (S) arrays": [frame[c].to_numpy(dtype=object).astype("S") for c in frame],
        "pandas Series as read_csv reads them": [frame[c] for c in frame],
        "lists of a fresh str a row": [[text[:1] + text[1:] for text in frame[c]] for c in frame],
    }
    measures = {("batch", 0): lambda: run([str(args.tool), "batch", str(path)])}
    for t in threads:
        measures[("loop", t)] = lambda t=t: loops(t)
    for form, columns in forms.items():
        for t in threads:
            measures[(form, t)] = lambda c=columns, t=t: for_a_second(lambda: brimsel.check_many(*c, threads=t), lines)
    found = best(args.rounds, measures, lambda measure: measure())
    print("check_many for a second, against brimsel batch and Versioncheck on its own, on the same lines:")
    row("brimsel batch FILE (reads, answers, writes)", found[("batch", 0)])
    one = found[("loop", 1)]
    for t in threads:
        ns = found[("loop", t)]
        row(f"Versioncheck on its own (C loop), {t} process{'es' if t > 1 else ''}", ns,
            f"{one / ns:4.2f}x one: this machine's own scaling" if t > 1 else "")
    for form in forms:
        one = found[(form, 1)]
        for t in threads:
            ns = found[(form, t)]
            row(f"{form}, {t} thread{'s' if t > 1 else ''}", ns, f"{one / ns:4.2f}x one thread" if t > 1 else "")
    like_for_like(args, forms, run, loops, threads)


def timed(call) -> float:
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def processor_speeds(columns, rows: int = 20_000) -> dict:
    """Nanoseconds a row of check_many on one thread, pinned to each processor in turn: on a shared or
    virtual machine the processors differ in speed, and which are fast changes from moment to moment."""
    small = [column[:rows] for column in columns]
    speeds = {}
    for cpu in sorted(os.sched_getaffinity(0)):
        os.sched_setaffinity(0, {cpu})
        speeds[cpu] = min(timed(lambda: brimsel.check_many(*small)) for _ in range(3)) * 1e9 / rows
    return speeds


def like_processors(speeds: dict, count: int) -> list:
    """The count processors whose speeds lie closest together, fastest first."""
    ordered = sorted(speeds, key=speeds.get)
    groups = [ordered[i:i + count] for i in range(len(ordered) - count + 1)]
    return min(groups, key=lambda group: speeds[group[-1]] / speeds[group[0]])


def like_for_like(args, forms, run, loops, threads) -> None:
    """The goals, each measured with both sides pinned to the same processors in each round: one thread
    against batch and the C loop on one processor; t threads against one on t processors of like speed
    (the one thread on the slowest of them). The median of the rounds' ratios, and their range."""
    everywhere = os.sched_getaffinity(0)
    counts = [t for t in threads if 1 < t <= 4]
    ratios: dict = {}
    spreads: dict = {}

    def note(key, value):
        ratios.setdefault(key, []).append(value)

    try:
        for _ in range(args.rounds):
            speeds = processor_speeds(forms["NumPy bytes (S) arrays"])
            os.sched_setaffinity(0, {min(speeds, key=speeds.get)})
            batch, loop = run([str(args.tool), "batch", str(args.path)]), loops(1)
            for form, columns in forms.items():
                one = for_a_second(lambda: brimsel.check_many(*columns), args.lines)
                note((form, "batch"), batch / one)
                note((form, "loop"), one / loop)
            for count in counts:
                group = like_processors(speeds, count)
                spreads.setdefault(count, []).append(speeds[group[-1]] / speeds[group[0]])
                for form, columns in forms.items():
                    os.sched_setaffinity(0, {group[-1]})
                    one = for_a_second(lambda: brimsel.check_many(*columns), args.lines)
                    os.sched_setaffinity(0, set(group))
                    many = for_a_second(lambda: brimsel.check_many(*columns, threads=count), args.lines)
                    note((form, count), one / many)
            os.sched_setaffinity(0, everywhere)
    finally:
        os.sched_setaffinity(0, everywhere)

    def told(key):
        values = sorted(ratios[key])
        return f"{values[len(values) // 2]:4.2f}x ({values[0]:.2f} to {values[-1]:.2f})"

    print(f"goals, like for like: the median of {args.rounds} rounds (their range), each round on the processors")
    print("then fastest; one thread at least as fast as batch and within 2x of the C loop, 4 threads 3x one:")
    for form in forms:
        print(f"  {form}: one thread {told((form, 'batch'))} as fast as batch, {told((form, 'loop'))} the C loop's cost")
        for count in counts:
            spread = sorted(spreads[count])
            print(f"    {count} threads on {count} processors of like speed (slowest/fastest {spread[0]:.2f} to "
                  f"{spread[-1]:.2f}): {told((form, count))} one thread")


def bench_calls(args) -> None:
    texts = [row_ for row_ in TYPICAL] * 1000
    check, noop = brimsel.check, brimsel._brimsel._noop

    def checks():
        for candidate, installed, kind in texts:
            check(candidate, installed, kind)

    def noops():
        for _candidate, _installed, _kind in texts:
            noop()

    def nothing():
        for _candidate, _installed, _kind in texts:
            pass

    found = best(args.rounds, {"check": checks, "noop": noops, "loop": nothing},
                 lambda call: for_a_second(call, len(texts)))
    print("one call from Python (a for loop over typical rows):")
    row("brimsel.check(candidate, installed, kind)", found["check"])
    row("brimsel._brimsel._noop(), the cost of any call", found["noop"])
    row("the loop alone", found["loop"])
    print(f"  check costs {found['check'] - found['noop']:.1f} ns more than a call that does nothing")


def catalogue_of(tag: int) -> pd.DataFrame:
    """24 packages of the typical candidates; the tag names them apart, so that no round of a measure
    finds the results of the round before still held by the workers."""
    return pd.DataFrame(
        [(f"package-{i}-{tag}", TYPICAL[i % 6][0], TYPICAL[i % 6][2]) for i in range(24)],
        columns=["package", "candidate", "kind"],
    )


def inventory_of(machines: int, parts: int):
    """An inventory indexed by machine, of typical installed texts, that each worker makes for its own
    partitions."""
    import dask
    import dask.dataframe as dd

    kinds = {"SYSTEM": [r[1] for r in TYPICAL[:2]], "OPTION": [r[1] for r in TYPICAL[2:4]],
             "ADD-IN": [r[1] for r in TYPICAL[4:]]}

    def part(first: int, last: int) -> pd.DataFrame:
        ids = np.arange(first, last)
        pieces = []
        for kind, texts in kinds.items():
            pieces.append(pd.DataFrame({"machine": ids, "kind": kind,
                                        "installed": np.array(texts, dtype=object)[ids % len(texts)]}))
        return pd.concat(pieces).set_index("machine").sort_index()

    bounds = np.linspace(0, machines, parts + 1).astype(int)
    meta = pd.DataFrame({"kind": pd.Series(dtype=object), "installed": pd.Series(dtype=object)},
                        index=pd.Index([], dtype=np.int64, name="machine"))
    return dd.from_delayed([dask.delayed(part)(a, b) for a, b in zip(bounds[:-1], bounds[1:])], meta=meta,
                           divisions=[*bounds[:-1].tolist(), int(bounds[-1]) - 1])


def bench_dask(args) -> None:
    import distributed

    from brimsel.rollout import preview

    workers = [w for w in (1, 2, 4, 8) if w <= max(4, os.cpu_count() or 1)]
    calls = args.machines * 24
    print(f"rollout preview of {args.machines} machines by 24 packages ({calls} calls), the counts computed,")
    print("on a LocalCluster of worker processes of one thread each, the inventory made on the workers:")
    one = None
    for count in workers:
        with distributed.LocalCluster(n_workers=count, threads_per_worker=1, processes=True, host="127.0.0.1",
                                      dashboard_address=None) as cluster, distributed.Client(cluster) as client:
            inventory = client.persist(inventory_of(args.machines, parts=8 * max(workers)))
            distributed.wait(inventory)
            seconds = []
            for tag in range(args.rounds):
                start = time.perf_counter()
                counts = preview(catalogue_of(tag), inventory).counts.compute()
                seconds.append(time.perf_counter() - start)
                assert counts.sum() == calls
        ns = min(seconds) * 1e9 / calls
        one = one or ns
        row(f"{count} worker{'s' if count > 1 else ''}", ns,
            f"{one / ns:4.2f}x one worker, {ns * count:6.1f} ns a call a worker")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", type=Path, required=True, help="the brimsel command line")
    parser.add_argument("--loop", type=Path, required=True, help="lines_loop, built against the library")
    parser.add_argument("--library", type=Path, required=True, help="the folder of libBrimsel.so")
    parser.add_argument("--work", type=Path, required=True, help="a folder for the generated lines")
    parser.add_argument("--lines", type=int, default=1_000_000)
    parser.add_argument("--machines", type=int, default=2_000_000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--only", choices=["lines", "calls", "dask"], action="append")
    args = parser.parse_args()
    args.work.mkdir(parents=True, exist_ok=True)
    parts = args.only or ["lines", "calls", "dask"]
    if "lines" in parts:
        bench_lines(args)
    if "calls" in parts:
        bench_calls(args)
    if "dask" in parts:
        bench_dask(args)
    sys.stdout.flush()


if __name__ == "__main__":
    main()
