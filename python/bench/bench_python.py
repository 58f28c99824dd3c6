"""The package's figures, measured in one run on typical lines (scripts/bench-python runs it):

- check_many for a second, on each column form that Python users hold (lists from csv.reader, object
  arrays of split lines, the Series of read_csv, categorical Series, NumPy S and U arrays), with 1, 2,
  4, ... threads; against `brimsel batch` on the same lines and against
  Versioncheck on its own (a C loop over the same lines, through the shared library), which run in
  1, 2, 4, ... processes at once also tells how far this machine itself scales; then the goals again,
  like for like: both sides of each ratio pinned to the same processors, chosen afresh each round;
- 10^7 object rows on 8 threads alone and beside a busy Python thread, which wants the interpreter's lock;
- the memory that a call on NumPy U arrays takes beside the arrays;
- how soon after SIGINT a long call ends in KeyboardInterrupt;
- the cost of one check from Python, against a call of the module's no-op;
- the rollout preview on a LocalCluster of 1, 2, 4, ... worker processes, and of 1 worker of 4 threads
  against 1 worker of 1 thread, in pairs (alone: --only dask-threads).

Each figure is the best of several rounds, the settings taking turns, so that the other load of a
shared machine weighs on them alike.
"""

from __future__ import annotations

import argparse
import csv
import os
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

import numpy as np
import pandas as pd

import brimsel

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests"))
from typical_lines import TYPICAL, typical_order  # noqa: E402


def processors() -> int:
    """The processors this process may run on (taskset narrows them), not all the machine's."""
    return len(os.sched_getaffinity(0))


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
    threads = [t for t in (1, 2, 4, 8, 16) if t <= max(4, processors())]
    print(f"typical lines: {lines}, this machine: {os.cpu_count()} processors, {processors()} of them ours")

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

    forms = column_forms(path)
    measures = {("batch", 0): lambda: run([str(args.tool), "batch", "--jobs", "1", str(path)])}
    for t in threads:
        measures[("loop", t)] = lambda t=t: loops(t)
    for form, columns in forms.items():
        for t in threads:
            measures[(form, t)] = lambda c=columns, t=t: for_a_second(lambda: brimsel.check_many(*c, threads=t), lines)
    found = best(args.rounds, measures, lambda measure: measure())
    print("check_many for a second, against brimsel batch and Versioncheck on its own, on the same lines:")
    row("brimsel batch --jobs 1 FILE (reads, answers, writes)", found[("batch", 0)])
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


def column_forms(path: Path) -> dict:
    """The columns of the lines in each form that Python users hold them."""
    frame = pd.read_csv(path, sep="\t", header=None, names=["candidate", "installed", "kind"], dtype=str,
                        quoting=csv.QUOTE_NONE, keep_default_na=False)
    with open(path, newline="", encoding="ascii") as lines:
        rows = list(csv.reader(lines, delimiter="\t", quoting=csv.QUOTE_NONE))
    with open(path, encoding="ascii") as lines:
        split = np.array([line.rstrip("\n").split("\t") for line in lines], dtype=object)
    return {
        "NumPy bytes (S) arrays": [frame[c].to_numpy(dtype=object).astype("S") for c in frame],
        "NumPy str (U) arrays": [frame[c].to_numpy(dtype=object).astype("U") for c in frame],
        "pandas Series as read_csv reads them": [frame[c] for c in frame],
        "categorical Series": [frame[c].astype("category") for c in frame],
        "lists from csv.reader": [[row[k] for row in rows] for k in range(3)],
        "object array of split lines, by column": [split[:, k] for k in range(3)],
    }


def bench_busy(args) -> None:
    """10^7 object rows on 8 threads, alone and beside a Python thread that never waits."""
    rows = args.busy_rows
    order = typical_order(rows)
    columns = [np.array([row[k] for row in TYPICAL], dtype=object)[order] for k in range(3)]

    def call():
        return timed(lambda: brimsel.check_many(*columns, threads=8))

    def beside():
        stop = threading.Event()

        def spin():
            while not stop.is_set():
                pass

        spinner = threading.Thread(target=spin)
        spinner.start()
        try:
            return call()
        finally:
            stop.set()
            spinner.join()

    found = best(args.rounds, {"alone": call, "beside": beside}, lambda measure: measure())
    print(f"check_many of {rows} object rows (pandas' columns) on 8 threads, the best of {args.rounds} rounds:")
    row("alone", found["alone"] * 1e9 / rows)
    row("beside a busy Python thread", found["beside"] * 1e9 / rows,
        f"{found['beside'] / found['alone']:4.2f}x alone ({found['alone']:.3f} s against {found['beside']:.3f} s)")


MEMORY = """
import resource, sys
import numpy as np
import brimsel
sys.path.insert(0, sys.argv[2])
from typical_lines import TYPICAL, typical_order
order = typical_order(int(sys.argv[1]))
columns = [np.array([row[k] for row in TYPICAL], dtype=str)[order] for k in range(3)]
del order
with open("/proc/self/statm") as statm:
    before = int(statm.read().split()[1]) * resource.getpagesize()
answers = brimsel.check_many(*columns, threads=4)
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
print(sum(column.nbytes for column in columns), answers.nbytes, max(0, peak - before))
"""


def bench_memory(args) -> None:
    """What a call on three NumPy U columns takes beside them: the peak of the process over what it held."""
    done = subprocess.run([sys.executable, "-P", "-c", MEMORY, str(args.busy_rows),
                           str(Path(__file__).resolve().parents[1] / "tests")], check=True, capture_output=True, text=True)
    arrays, answers, grown = (int(word) for word in done.stdout.split())
    print(f"check_many of {args.busy_rows} rows of three NumPy U columns ({arrays / 1e6:.0f} MB) on 4 threads: the "
          f"process grew by {grown / 1e6:.0f} MB, {grown / arrays:.2f}x the arrays (the answers are {answers / 1e6:.0f} MB)")


SIGNALLED = """
import sys, time
import numpy as np
import brimsel
sys.path.insert(0, sys.argv[4])
from typical_lines import TYPICAL, typical_order
order = typical_order(int(sys.argv[2]))
if sys.argv[1] == "S":
    columns = [np.array([row[k].encode() for row in TYPICAL], dtype="S")[order] for k in range(3)]
elif sys.argv[1] == "object":
    columns = [np.array([row[k] for row in TYPICAL], dtype=object)[order] for k in range(3)]
else:
    columns = [[TYPICAL[i][k][:1] + TYPICAL[i][k][1:] for i in order] for k in range(3)]
print("start", flush=True)
try:
    brimsel.check_many(*columns, threads=int(sys.argv[3]))
    print("done")
except KeyboardInterrupt:
    print(time.monotonic())
"""


def bench_signal(args) -> None:
    """SIGINT 0.2 s into a long call, from another process as a terminal sends it: how soon the call ends."""
    print("check_many ended by SIGINT 0.2 s into the call, in seconds after the signal (the best and worst of rounds):")
    tests = Path(__file__).resolve().parents[1] / "tests"
    for form, rows, label in (("S", 30_000_000, "NumPy S arrays"), ("object", 30_000_000, "object arrays"),
                              ("fresh", 10_000_000, "lists of a fresh str a row")):
        for threads in (1, 8):
            delays = []
            for _ in range(args.rounds):
                child = subprocess.Popen([sys.executable, "-P", "-c", SIGNALLED, form, str(rows), str(threads), str(tests)],
                                         stdout=subprocess.PIPE, text=True)
                assert child.stdout is not None and child.stdout.readline().strip() == "start"
                time.sleep(0.2)
                sent = time.monotonic()
                child.send_signal(signal.SIGINT)
                out = child.stdout.read().strip()
                child.wait()
                assert out != "done", f"{label}: the call ended before the signal came"
                delays.append(float(out) - sent)
            print(f"  {label}, {rows} rows, {threads} thread{'s' if threads > 1 else ''}: "
                  f"{min(delays):.3f} to {max(delays):.3f} s")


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
            batch, loop = run([str(args.tool), "batch", "--jobs", "1", str(args.path)]), loops(1)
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
    print("then fastest; one thread at least as fast as batch, and 4 threads against one:")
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


def preview_seconds(args, count: int, threads: int, rounds: int) -> float:
    """The best of rounds of the preview's counts on a LocalCluster of count workers of threads threads."""
    import distributed

    from brimsel.rollout import preview

    with distributed.LocalCluster(n_workers=count, threads_per_worker=threads, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        inventory = client.persist(inventory_of(args.machines, parts=8 * max(dask_workers())))
        distributed.wait(inventory)
        seconds = []
        for tag in range(rounds):
            start = time.perf_counter()
            counts = preview(catalogue_of(tag), inventory).counts.compute()
            seconds.append(time.perf_counter() - start)
            assert counts.sum() == args.machines * 24
    return min(seconds)


def dask_workers() -> list:
    return [w for w in (1, 2, 4, 8) if w <= max(4, processors())]


def bench_dask(args) -> None:
    calls = args.machines * 24
    print(f"rollout preview of {args.machines} machines by 24 packages ({calls} calls), the counts computed,")
    print("on a LocalCluster of worker processes of one thread each, the inventory made on the workers:")
    one = None
    for count in dask_workers():
        ns = preview_seconds(args, count, 1, args.rounds) * 1e9 / calls
        one = one or ns
        row(f"{count} worker{'s' if count > 1 else ''}", ns,
            f"{one / ns:4.2f}x one worker, {ns * count:6.1f} ns a call a worker")
    bench_dask_threads(args)


def bench_dask_threads(args) -> None:
    """One worker of 4 threads against one of one thread, in pairs that take turns at going first, so that
    the other load of a shared machine weighs on both sides of each ratio alike."""
    calls = args.machines * 24
    ratios, ones, fours = [], [], []
    for pair in range(args.rounds):
        sides = [(1, 1), (1, 4)] if pair % 2 == 0 else [(1, 4), (1, 1)]
        found = {threads: preview_seconds(args, count, threads, 2) for count, threads in sides}
        ones.append(found[1] * 1e9 / calls)
        fours.append(found[4] * 1e9 / calls)
        ratios.append(found[1] / found[4])
    ratios.sort()
    print(f"rollout preview of {args.machines} machines by 24 packages on one worker process of 4 threads against one "
          f"of one thread, {args.rounds} pairs, each side the best of 2:")
    row("1 worker of 1 thread, the best pair's", min(ones))
    row("1 worker of 4 threads, the best pair's", min(fours),
        f"{ratios[len(ratios) // 2]:4.2f}x one thread, the median of the pairs ({ratios[0]:.2f} to {ratios[-1]:.2f})")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", type=Path, required=True, help="the brimsel command line")
    parser.add_argument("--loop", type=Path, required=True, help="lines_loop, built against the library")
    parser.add_argument("--library", type=Path, required=True, help="the folder of libBrimsel.so")
    parser.add_argument("--work", type=Path, required=True, help="a folder for the generated lines")
    parser.add_argument("--lines", type=int, default=1_000_000)
    parser.add_argument("--machines", type=int, default=2_000_000)
    parser.add_argument("--busy-rows", type=int, default=10_000_000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--only", choices=["lines", "busy", "memory", "signal", "calls", "dask", "dask-threads"], action="append")
    args = parser.parse_args()
    args.work.mkdir(parents=True, exist_ok=True)
    parts = args.only or ["lines", "busy", "memory", "signal", "calls", "dask"]
    if "lines" in parts:
        bench_lines(args)
    if "busy" in parts:
        bench_busy(args)
    if "memory" in parts:
        bench_memory(args)
    if "signal" in parts:
        bench_signal(args)
    if "calls" in parts:
        bench_calls(args)
    if "dask" in parts:
        bench_dask(args)
    elif "dask-threads" in parts:
        bench_dask_threads(args)
    sys.stdout.flush()


if __name__ == "__main__":
    main()
