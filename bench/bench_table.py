#!/usr/bin/env python3
"""Turns the JSON outputs of brimsel_bench, one per target, into Markdown tables: printed, and with --page
written into a page between its two marker lines, in place of the tables there."""
import argparse
import contextlib
import datetime
import io
import json
import os
import sys

BEGIN = "<!-- The tables from here to the end marker are written by scripts/bench (bench/bench_table.py). -->"
END = "<!-- End of the tables that scripts/bench writes. -->"

RESULT_NAMES = {1: "APPLY", -1: "SKIP", -2: "NOT_APPLICABLE", 8388608: "INVALID"}
SINGLE_CASES = ["match", "refused", "malformed", "bad-byte"]
KINDS = ["SYSTEM", "OPTION", "ADD-IN"]


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as info:
            for line in info:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown CPU"


def least_runs(runs):
    """Maps (kind, case, subject) to the least of its repetitions, or to the only run without them."""
    picked = {}
    for run in runs:
        if run.get("error_occurred"):
            sys.exit(f"benchmark {run['name']} failed: {run.get('error_message', '')}")
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "min":
            continue
        kind, case, subject = run["run_name"].split("/")
        key = (kind, case, subject)
        if run.get("run_type") == "aggregate" or key not in picked:
            picked[key] = run
    return picked


class Target:
    """One benchmark binary's results: the library it called, on the system it was built for."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as source:
            data = json.load(source)
        self.context = data["context"]
        self.runs = least_runs(data["benchmarks"])
        self.repetitions = max((r.get("repetitions", 1) for r in data["benchmarks"]), default=1)
        self.name = self.context.get("target", "unknown target")
        # Wine counts a thread's CPU time in the kernel's 10 ms ticks: there the wall clock is the finer one.
        self.clock = "real_time" if self.context.get("runner") else "cpu_time"
        for run in self.runs.values():
            scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]]
            run["ns"] = run[self.clock] * scale
        self.has_peer = self.context.get("peer", "absent") != "absent"
        # Only a program that replaces the malloc that the library calls can count its allocations.
        self.counts_heap = any("allocs" in r for r in self.runs.values())

    def get(self, kind, case, subject):
        return self.runs.get((kind, case, subject))

    def floor(self, kind, case):
        floor = self.get(kind, case, "floor")
        if floor is None:
            sys.exit(f"{self.name}: {kind}/{case}: the floor was not run; filter by kind or case, not by subject")
        return floor

    def describe(self):
        runner = self.context.get("runner")
        return (f"{self.name}: {self.context.get('library', '?')}, {self.context.get('compiler', 'unknown compiler')}"
                f"{', run under ' + runner if runner else ''}, {'CPU' if self.clock == 'cpu_time' else 'wall-clock'} "
                f"time")


def ns(run):
    return run["ns"]


def show_time(value):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if value >= size:
            return f"{value / size:.3g} {unit}"
    return f"{value:.3g} ns"


def ratio(a, b):
    return f"{a / b:.2f}×"


def show(run, fmt=show_time):
    return fmt(ns(run)) if run else "—"


def row(cells):
    print("| " + " | ".join(cells) + " |")


def header(names, left):
    row(names)
    print("|" + "---|" * left + "---:|" * (len(names) - left))


def memory_cells(targets, heaps, kind, case):
    """The heap allocations (where counted) and the stack bytes of one call, for each target."""
    calls = [(t, t.get(kind, case, "brimsel")) for t in targets]
    return ([f"{ours['allocs']:.3g}" if ours else "—" for t, ours in calls if t in heaps]
            + [str(int(ours["stack"])) if ours else "—" for _, ours in calls])


def single_calls(targets):
    peers = [t for t in targets if t.has_peer]
    heaps = [t for t in targets if t.counts_heap]
    names = ["Kind", "Case", "Answer"]
    for t in targets:
        names += [f"{t.name}: Versioncheck", "VersioncheckW", "Floor", "× floor"]
    for t in peers:
        names += [f"{t.name}: rpmvercmp", "× rpmvercmp"]
    names += [f"{t.name}: heap allocations per call" for t in heaps]
    names += [f"{t.name}: stack bytes" for t in targets]
    header(names, 3)
    for kind in KINDS:
        for case in SINGLE_CASES:
            present = [t for t in targets if t.get(kind, case, "brimsel")]
            if not present:
                continue
            answer = present[0].get(kind, case, "brimsel")["answer"]
            cells = [kind, case, RESULT_NAMES.get(int(answer), "?")]
            for t in targets:
                ours = t.get(kind, case, "brimsel")
                floor = t.floor(kind, case) if ours else None
                cells += [show(ours), show(t.get(kind, case, "wide")), show(floor),
                          ratio(ns(ours), ns(floor)) if ours else "—"]
            for t in peers:
                ours, peer = t.get(kind, case, "brimsel"), t.get(kind, case, "rpmvercmp")
                cells += [show(peer), ratio(ns(ours), ns(peer)) if ours and peer else "—"]
            row(cells + memory_cells(targets, heaps, kind, case))


def version_rule(targets):
    peers = [t for t in targets if t.has_peer]
    names = ["Kind", "Case", "Fields"] + [f"{t.name}: version rule" for t in targets]
    for t in peers:
        names += [f"{t.name}: rpmvercmp", "× rpmvercmp"]
    header(names, 3)
    for kind in KINDS:
        for case in ("match", "refused"):
            rules = [t.get(kind, case, "rule") for t in targets]
            if not any(rules):
                continue
            label = next(r for r in rules if r).get("label", "")
            cells = [kind, case, label] + [show(r) for r in rules]
            for t in peers:
                rule, peer = t.get(kind, case, "rule"), t.get(kind, case, "rpmvercmp")
                cells += [show(peer), ratio(ns(rule), ns(peer)) if rule and peer else "—"]
            row(cells)


def walk_cases(target, kind):
    return sorted((int(c.split(":")[1]), c) for (k, c, s) in target.runs if k == kind and s == "brimsel" and ":" in c)


def walks(targets):
    heaps = [t for t in targets if t.counts_heap]
    names = ["Installed text", "Count"]
    for t in targets:
        names += [f"{t.name}: Versioncheck per call", "Per entry or token", "Floor per entry or token", "× floor"]
    names += [f"{t.name}: heap allocations per call" for t in heaps]
    names += [f"{t.name}: stack bytes" for t in targets]
    header(names, 1)
    for kind in KINDS:
        counts = sorted({n for t in targets for n, _ in walk_cases(t, kind)})
        for entries in counts:
            case = f"{'long' if kind == 'SYSTEM' else 'walk'}:{entries}"
            cells = [f"{kind} {'tokens' if kind == 'SYSTEM' else 'entries'}", f"{entries:,}"]
            for t in targets:
                ours = t.get(kind, case, "brimsel")
                if ours is None:
                    cells += ["—"] * 4
                    continue
                floor = t.floor(kind, case)
                cells += [show_time(ns(ours)), show_time(ns(ours) / entries), show_time(ns(floor) / entries),
                          ratio(ns(ours), ns(floor))]
            row(cells + memory_cells(targets, heaps, kind, case))


def goals(target):
    """The goals as (goal, measured, met) for one target; met is None where it was not run."""
    out = []
    worst_floor = worst_peer = worst_rule = worst_allocs = worst_malformed = 0.0
    for kind in KINDS:
        for case in ("match", "refused"):
            ours = target.get(kind, case, "brimsel")
            if ours is None:
                continue
            worst_floor = max(worst_floor, ns(ours) / ns(target.floor(kind, case)))
            worst_allocs = max(worst_allocs, ours.get("allocs", 0.0))
            peer, rule = target.get(kind, case, "rpmvercmp"), target.get(kind, case, "rule")
            if peer:
                worst_peer = max(worst_peer, ns(ours) / ns(peer))
                if rule:
                    worst_rule = max(worst_rule, ns(rule) / ns(peer))
        malformed, match = target.get(kind, "malformed", "brimsel"), target.get(kind, "match", "brimsel")
        if malformed and match:
            worst_malformed = max(worst_malformed, ns(malformed) / ns(match))
    ran = worst_floor > 0
    out.append(("at most 3× the floor (match, refused)", f"worst {worst_floor:.2f}×" if ran else "not run",
                worst_floor <= 3 if ran else None))
    out.append(("a malformed text at most 2× the match call of its kind, of about its length",
                f"worst {worst_malformed:.2f}×" if worst_malformed else "not run",
                worst_malformed <= 2 if worst_malformed else None))
    if target.has_peer:
        out.append(("faster than rpmvercmp (match, refused), the whole call",
                    f"worst {worst_peer:.2f}×" if worst_peer else "not run", worst_peer < 1 if worst_peer else None))
        out.append(("faster than rpmvercmp (match, refused), the version rule alone",
                    f"worst {worst_rule:.2f}×" if worst_rule else "not run", worst_rule < 1 if worst_rule else None))
    spreads, stacks, walk_allocs = [], {}, 0.0
    for kind in KINDS:
        per_entry = []
        for entries, case in walk_cases(target, kind):
            ours = target.get(kind, case, "brimsel")
            per_entry.append(ns(ours) / entries)
            stacks.setdefault(kind, set()).add(int(ours["stack"]))
            walk_allocs = max(walk_allocs, ours.get("allocs", 0.0))
        # SYSTEM has no list: its long text only shows the cost per byte; the goal is the lists'.
        if len(per_entry) > 1 and kind != "SYSTEM":
            spreads.append((kind, max(per_entry) / min(per_entry)))
    if target.counts_heap:
        allocs = max(worst_allocs, walk_allocs)
        out.append(("no heap allocation per well-formed call", f"at most {allocs:.3g}" if ran or stacks else "not run",
                    allocs == 0 if ran or stacks else None))
    else:
        out.append(("no heap allocation per well-formed call", "not counted for this target", None))
    if spreads:
        worst_spread = max(s for _, s in spreads)
        out.append(("per-entry cost flat from 10 to 1,000,000 entries, within 1.5×",
                    "max/min: " + ", ".join(f"{k} {s:.2f}×" for k, s in spreads), worst_spread <= 1.5))
    else:
        out.append(("per-entry cost flat from 10 to 1,000,000 entries, within 1.5×", "not run", None))
    if stacks:
        flat = all(len(sizes) == 1 for sizes in stacks.values()) and walk_allocs == 0
        detail = ", ".join(f"{k} {'/'.join(str(b) for b in sorted(v))}" for k, v in stacks.items())
        heap = f"{walk_allocs:.3g} heap allocations; " if target.counts_heap else ""
        out.append(("memory of a call independent of the entries", f"{heap}stack bytes at every size: {detail}", flat))
    else:
        out.append(("memory of a call independent of the entries", "not run", None))
    return out


def goal_table(targets):
    names = ["Goal"]
    for t in targets:
        names += [f"{t.name}: measured", "Met"]
    row(names)
    print("|---|" + "---|---|" * len(targets))
    per_target = [goals(t) for t in targets]
    order = []
    for rows in per_target:
        order += [g for g, _, _ in rows if g not in order]
    for goal in order:
        cells = [goal]
        for rows in per_target:
            found = next(((m, met) for g, m, met in rows if g == goal), ("—", None))
            cells += [found[0], "—" if found[1] is None else ("yes" if found[1] else "no")]
        row(cells)


def tables(targets, source):
    peers = sorted({t.context["peer"] for t in targets if t.has_peer})
    repetitions = max(t.repetitions for t in targets)
    day = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
    print(f"Run of {day}{', source ' + source if source else ''}. "
          f"Machine: {cpu_model()}, {targets[0].context.get('num_cpus', '?')} cores. "
          + "; ".join(t.describe() for t in targets) + ". "
          + (f"Peer: {', '.join(peers)}. " if peers else "")
          + f"Time per call, the least of {repetitions} repetitions.")
    print()
    single_calls(targets)
    print()
    print("The version rule alone (the digit values of the two fields, compared), on the same fields as rpmvercmp:")
    print()
    version_rule(targets)
    print()
    walks(targets)
    print()
    goal_table(targets)


def write_page(path, text):
    """Puts text between the page's marker lines, in place of what stood there."""
    with open(path, encoding="utf-8") as page:
        lines = page.read().split("\n")
    if lines.count(BEGIN) != 1 or lines.count(END) != 1 or lines.index(BEGIN) > lines.index(END):
        sys.exit(f"{path}: the page must hold each marker line once, the begin marker first:\n{BEGIN}\n{END}")
    first, last = lines.index(BEGIN), lines.index(END)
    lines[first + 1:last] = [""] + text.rstrip("\n").split("\n") + [""]
    with open(path + ".tmp", "w", encoding="utf-8") as page:
        page.write("\n".join(lines))
    os.replace(path + ".tmp", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", help="the Markdown page whose tables this run replaces")
    parser.add_argument("--source", default="", help="the revision of the sources that were measured")
    parser.add_argument("results", nargs="+", help="the results.json of each target, in the order of the columns")
    args = parser.parse_args()
    targets = [Target(path) for path in args.results]
    text = io.StringIO()
    with contextlib.redirect_stdout(text):
        tables(targets, args.source)
    sys.stdout.write(text.getvalue())
    if args.page:
        write_page(args.page, text.getvalue())


if __name__ == "__main__":
    main()
