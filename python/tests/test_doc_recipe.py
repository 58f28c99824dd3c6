"""The rollout recipe of doc/python.md (and of README.md, where it shows one), run as it is written, and
again with a scheduler's address in place of the LocalCluster, as a cluster of many machines runs it."""

from __future__ import annotations

import contextlib
import io
import re
import socket
import subprocess
import sys

import pytest

import brimsel
from conftest import ROOT

# The pages that show the recipe, and the heading of the section it stands in; README.md may leave it out.
PAGES = {"doc/python.md": "## A rollout preview on Dask", "README.md": "## From Python"}


def recipe(page: str) -> str:
    text = (ROOT / page).read_text(encoding="utf-8")
    heading = PAGES[page]
    start = re.search(rf"^{re.escape(heading)}$", text, re.M)
    if start is None:
        assert page == "README.md", f"{page} has no section {heading!r}"
        pytest.skip(f"{page} has no section {heading!r}")
    section = text[start.end() :]
    following = re.search(r"^## ", section, re.M)
    section = section[: following.start()] if following else section
    found = re.search(r"```python\n(.*?)```", section, re.S)
    assert found, f"{page} has no python block in its section {heading!r}"
    return found.group(1)


def run(code: str, page: str) -> dict:
    scope: dict = {"__name__": "__main__"}
    with contextlib.redirect_stdout(io.StringIO()) as printed:
        exec(compile(code, page, "exec"), scope)
    scope["printed"] = printed.getvalue()
    return scope


def expected_table(scope: dict) -> dict:
    """The counts by hand: every machine of the inventory against every package, one check a call."""
    catalogue, inventory = scope["catalogue"], scope["inventory"]
    installed = {(m, k): t for m, k, t in inventory[["machine", "kind"] + ["installed"]].itertuples(index=False)}
    counts: dict = {}
    for package, candidate, kind in catalogue[["package", "candidate", "kind"]].itertuples(index=False):
        family = kind.removesuffix("_UPDATESCHECK")
        for machine in inventory["machine"].unique():
            answer = brimsel.check(candidate, installed.get((machine, family)), kind)
            counts[(package, answer.name)] = counts.get((package, answer.name), 0) + 1
    return counts


def table_counts(table) -> dict:
    return {(package, name): int(n) for (package, name), n in table.stack().items() if n}


@pytest.mark.parametrize("page", PAGES)
def test_the_recipe_as_written(page):
    scope = run(recipe(page), page)
    assert table_counts(scope["counts"]) == expected_table(scope)
    by_machine = scope["by_machine"]
    assert by_machine.shape == (scope["inventory"]["machine"].nunique(), len(scope["catalogue"]))
    assert "APPLY" in scope["printed"] and "core-2.10" in scope["printed"]


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@pytest.mark.parametrize("page", PAGES)
def test_the_recipe_with_a_scheduler_address(page):
    code = recipe(page)
    local = re.search(r"with LocalCluster\(.*?\) as cluster, \\\n\s*Client\(cluster\):", code, re.S)
    assert local, "the recipe no longer opens its client as this test expects"
    port = free_port()
    address = f"tcp://127.0.0.1:{port}"
    code = code.replace(local.group(0), f"with Client({address!r}, timeout=60):")
    quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    scheduler = subprocess.Popen([sys.executable, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1",
                                  "--port", str(port), "--no-dashboard"], **quiet)
    worker = subprocess.Popen([sys.executable, "-m", "distributed.cli.dask_worker", address, "--nworkers", "2",
                               "--nthreads", "1", "--no-dashboard", "--host", "127.0.0.1"], **quiet)
    try:
        scope = run(code, page)
        assert table_counts(scope["counts"]) == expected_table(scope)
    finally:
        for process in (worker, scheduler):
            process.terminate()
        for process in (worker, scheduler):
            try:
                process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                process.kill()
                pytest.fail(f"{process.args[2]} did not stop")
