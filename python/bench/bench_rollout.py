"""Times the rollout preview's counts on a LocalCluster: a pandas inventory by default and in set partitions,
against a Dask inventory already split by machine and held by the workers."""

from __future__ import annotations

import argparse
import time

import dask.dataframe as dd
import distributed
import numpy as np
import pandas as pd

from brimsel.rollout import preview

TEXTS = {"SYSTEM": ["CORE 2.9.12&BASE 1.1.0", "BASE 1.1.5"], "OPTION": ["OPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF"],
         "ADD-IN": ["Bar-1.0&Base 6,Foo-1.1&Base 4", "Foo-1.2&Base 3"]}
CANDIDATES = [("CORE 2.10.0&BASE 1.1.0", "SYSTEM"), ("OPTA-1.20=ON&CORE 2.00", "OPTION"),
              ("Foo-1.2&Base 3", "ADD-IN_UPDATESCHECK"), ("BASE 1.2.0", "SYSTEM_UPDATESCHECK")]


def catalogue_of(packages: int, tag: int) -> pd.DataFrame:
    """Packages named apart for each round, so that no round finds the results of another held by the workers."""
    return pd.DataFrame([(f"package-{i:02d}-{tag}", *CANDIDATES[i % len(CANDIDATES)]) for i in range(packages)],
                        columns=["package", "candidate", "kind"])


def inventory_of(machines: int) -> pd.DataFrame:
    """A row for each kind of every machine, in no order, as an export of a fleet's database gives it."""
    rng = np.random.default_rng(7)
    names = np.array([f"host-{i:07d}" for i in range(machines)], dtype=object)
    pieces = [pd.DataFrame({"machine": names, "kind": kind, "installed": np.array(texts, dtype=object)[
        rng.integers(0, len(texts), machines)]}) for kind, texts in TEXTS.items()]
    return pd.concat(pieces, ignore_index=True).sample(frac=1.0, random_state=7).reset_index(drop=True)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pairs", type=int, default=10_000_000, help="machines times packages")
    parser.add_argument("--packages", type=int, default=24)
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    machines = args.pairs // args.packages
    inventory = inventory_of(machines)
    print(f"{machines * args.packages} pairs ({machines} machines, {args.packages} packages, {len(inventory)} "
          f"inventory rows), {args.workers} worker processes of one thread, the best of {args.rounds} rounds:")
    with distributed.LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        split = client.persist(dd.from_pandas(inventory.set_index("machine"), npartitions=8 * args.workers))
        distributed.wait(split)
        forms = {"pandas inventory, partitions by default": (inventory, {}),
                 f"pandas inventory, partitions={8 * args.workers}": (inventory, {"partitions": 8 * args.workers}),
                 f"Dask inventory split by machine ({split.npartitions} partitions), held by the workers": (split, {})}
        tag = 0
        for label, (frame, options) in forms.items():
            seconds = []
            for _ in range(args.rounds):
                tag += 1
                start = time.perf_counter()
                counts = preview(catalogue_of(args.packages, tag), frame, **options).counts.compute()
                seconds.append(time.perf_counter() - start)
                assert counts.sum() == machines * args.packages
            print(f"  {label:<72} {min(seconds):6.2f} s  {min(seconds) * 1e9 / (machines * args.packages):6.1f} ns a pair")


if __name__ == "__main__":
    main()
