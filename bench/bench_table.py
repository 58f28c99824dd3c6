#!/usr/bin/env python3
"""Turns the JSON output of brimsel_bench into the Markdown tables of the README."""
import json
import sys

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


def ns(run):
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]]
    return run["cpu_time"] * scale


def show_time(value):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if value >= size:
            return f"{value / size:.3g} {unit}"
    return f"{value:.3g} ns"


def ratio(a, b):
    return f"{a / b:.2f}×"


def main():
    with open(sys.argv[1], encoding="utf-8") as source:
        data = json.load(source)
    context = data["context"]
    runs = least_runs(data["benchmarks"])
    repetitions = max((r.get("repetitions", 1) for r in data["benchmarks"]), default=1)
    has_peer = context.get("peer", "absent") != "absent"

    print(f"Machine: {cpu_model()}, {context.get('num_cpus', '?')} cores, "
          f"{context.get('compiler', 'unknown compiler')}; peer: {context.get('peer', 'absent')}. "
          f"CPU time per call, the least of {repetitions} repetitions.")
    print()
    print("| Kind | Case | Answer | Versioncheck | Floor | rpmvercmp | × floor | × rpmvercmp "
          "| Heap allocations per call | Stack bytes |")
    print("|---|---|---|---:|---:|---:|---:|---:|---:|---:|")
    worst_floor = worst_peer = 0.0
    worst_allocs = 0.0
    for kind in KINDS:
        for case in SINGLE_CASES:
            ours = runs.get((kind, case, "brimsel"))
            if ours is None:
                continue
            floor = runs.get((kind, case, "floor"))
            if floor is None:
                sys.exit(f"{kind}/{case}: the floor was not run; filter by kind or case, not by subject")
            peer = runs.get((kind, case, "rpmvercmp"))
            to_floor = ns(ours) / ns(floor)
            to_peer = ns(ours) / ns(peer) if peer else None
            if case in ("match", "refused"):
                worst_floor = max(worst_floor, to_floor)
                worst_allocs = max(worst_allocs, ours["allocs"])
                if to_peer is not None:
                    worst_peer = max(worst_peer, to_peer)
            print(f"| {kind} | {case} | {RESULT_NAMES.get(int(ours['answer']), '?')} | {show_time(ns(ours))} "
                  f"| {show_time(ns(floor))} | {show_time(ns(peer)) if peer else '—'} | {to_floor:.2f}× "
                  f"| {f'{to_peer:.2f}×' if to_peer is not None else '—'} | {ours['allocs']:.3g} "
                  f"| {int(ours['stack'])} |")
    print()
    print("The version rule alone (the digit values of the two fields, compared) against rpmvercmp on the same "
          "fields:")
    print()
    print("| Kind | Case | Fields | Version rule | rpmvercmp | × rpmvercmp |")
    print("|---|---|---|---:|---:|---:|")
    worst_rule = 0.0
    for kind in KINDS:
        for case in ("match", "refused"):
            rule = runs.get((kind, case, "rule"))
            if rule is None:
                continue
            peer = runs.get((kind, case, "rpmvercmp"))
            to_peer = ns(rule) / ns(peer) if peer else None
            if to_peer is not None:
                worst_rule = max(worst_rule, to_peer)
            print(f"| {kind} | {case} | {rule.get('label', '')} | {show_time(ns(rule))} "
                  f"| {show_time(ns(peer)) if peer else '—'} "
                  f"| {f'{to_peer:.2f}×' if to_peer is not None else '—'} |")
    print()
    print("| Installed text | Count | Versioncheck per call | Per entry or token | Floor per entry or token | × floor "
          "| Heap allocations per call | Stack bytes |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    spreads = []
    stacks = {}
    walk_allocs = 0.0
    for kind in KINDS:
        walk = sorted(((int(c.split(":")[1]), c) for (k, c, s) in runs if k == kind and s == "brimsel"
                       and ":" in c))
        per_entry = []
        for entries, case in walk:
            ours = runs[(kind, case, "brimsel")]
            floor = runs.get((kind, case, "floor"))
            if floor is None:
                sys.exit(f"{kind}/{case}: the floor was not run; filter by kind or case, not by subject")
            per_entry.append(ns(ours) / entries)
            stacks.setdefault(kind, set()).add(int(ours["stack"]))
            walk_allocs = max(walk_allocs, ours["allocs"])
            print(f"| {kind} {'tokens' if kind == 'SYSTEM' else 'entries'} | {entries:,} | {show_time(ns(ours))} "
                  f"| {show_time(ns(ours) / entries)} | {show_time(ns(floor) / entries)} "
                  f"| {ratio(ns(ours), ns(floor))} | {ours['allocs']:.3g} | {int(ours['stack'])} |")
        # SYSTEM has no list: its long text only shows the cost per byte; the target is the lists'.
        if len(per_entry) > 1 and kind != "SYSTEM":
            spreads.append((kind, max(per_entry) / min(per_entry)))
    print()
    print("| Target | Measured | Met |")
    print("|---|---|---|")
    typical_ran = worst_floor > 0
    if typical_ran:
        print(f"| at most 3× the floor (match, refused) | worst {worst_floor:.2f}× | "
              f"{'yes' if worst_floor <= 3 else 'no'} |")
    else:
        print("| at most 3× the floor (match, refused) | not run | — |")
    if has_peer and typical_ran:
        print(f"| faster than rpmvercmp (match, refused), the whole call | worst {worst_peer:.2f}× | "
              f"{'yes' if worst_peer < 1 else 'no'} |")
        if worst_rule > 0:
            print(f"| faster than rpmvercmp (match, refused), the version rule alone | worst {worst_rule:.2f}× | "
                  f"{'yes' if worst_rule < 1 else 'no'} |")
    else:
        print(f"| faster than rpmvercmp (match, refused) | {'not run' if has_peer else 'librpm absent'} | — |")
    allocs = max(worst_allocs, walk_allocs)
    print(f"| no heap allocation per well-formed call | at most {allocs:.3g} | {'yes' if allocs == 0 else 'no'} |")
    if spreads:
        worst_spread = max(s for _, s in spreads)
        detail = ", ".join(f"{k} {s:.2f}×" for k, s in spreads)
        print(f"| per-entry cost flat from 10 to 1,000,000 entries, within 1.5× | max/min: {detail} | "
              f"{'yes' if worst_spread <= 1.5 else 'no'} |")
    else:
        print("| per-entry cost flat from 10 to 1,000,000 entries, within 1.5× | not run | — |")
    if stacks:
        flat_stack = all(len(sizes) == 1 for sizes in stacks.values())
        stack_detail = ", ".join(f"{k} {'/'.join(str(b) for b in sorted(v))}" for k, v in stacks.items())
        print(f"| memory of a call independent of the entries | {walk_allocs:.3g} heap allocations; stack bytes "
              f"at every size: {stack_detail} | {'yes' if walk_allocs == 0 and flat_stack else 'no'} |")
    else:
        print("| memory of a call independent of the entries | not run | — |")

if __name__ == "__main__":
    main()
