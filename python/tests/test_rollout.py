"""The rollout preview on Dask: its reading of a catalogue and an inventory, and a whole generated fleet
on a LocalCluster of worker processes, held against `brimsel batch` on the same calls."""

from __future__ import annotations

import io
import subprocess

import dask
import dask.dataframe as dd
import numpy as np
import pandas as pd
import pytest

import brimsel
from brimsel.rollout import RESULTS, preview
from conftest import encode_field

NAMES = ["APPLY", "SKIP", "NOT_APPLICABLE", "INVALID"]


def frames(catalogue_rows, inventory_rows):
    catalogue = pd.DataFrame(catalogue_rows, columns=["package", "candidate", "kind"])
    inventory = pd.DataFrame(inventory_rows, columns=["machine", "kind", "installed"])
    return catalogue, inventory


def computed(catalogue, inventory, **options):
    """The answers by (machine, package), as codes, and the counts, once the three collections are held to one
    another and to their form: rows sorted by machine and package under the index 0..N-1, named results."""
    with dask.config.set(scheduler="sync"):
        rollout = preview(catalogue, inventory, **options)
        table, answers, counts = dask.compute(*rollout)
        assert rollout.table.known_divisions
        for machine in table.index:  # found through the divisions, in its own partition
            assert rollout.table.loc[machine].compute().index.tolist() == [machine]
    assert list(answers.columns) == ["machine", "package", "answer", "code"]
    assert answers.index.equals(pd.RangeIndex(len(answers)))
    keys = list(zip(answers["machine"], answers["package"]))
    assert keys == sorted(keys) and len(set(keys)) == len(keys)
    assert answers["answer"].dtype == RESULTS and list(RESULTS.categories) == NAMES
    assert answers["code"].dtype == np.int32
    assert (answers["code"] == [int(brimsel.Result[name]) for name in answers["answer"]]).all()
    assert list(table.index) == sorted(table.index) and list(table.columns) == sorted(table.columns)
    assert (table.dtypes == RESULTS).all()
    by_call = answers.set_index(["machine", "package"])
    assert table.stack().to_dict() == by_call["answer"].astype(str).to_dict()
    assert counts.name == "machines" and counts.dtype == np.int64 and counts.index.names == ["package", "answer"]
    by_hand = answers.astype({"package": object, "answer": object}).groupby(["package", "answer"]).size()
    assert counts.sort_index().to_dict() == by_hand.to_dict()
    return by_call["code"], counts


def test_an_inventory_partitioned_by_machine_is_not_shuffled():
    catalogue, inventory = frames(CATALOGUE, INVENTORY)
    inventory = dd.from_pandas(inventory.set_index("machine"), npartitions=3, sort=True)
    table = preview(catalogue, inventory).table
    assert table.npartitions == 3
    assert not any("shuffle" in str(key) for key in table.__dask_graph__())
    shuffled = preview(catalogue, dd.from_pandas(frames(CATALOGUE, INVENTORY[::-1])[1], npartitions=3)).table
    assert any("shuffle" in str(key) for key in shuffled.__dask_graph__())


def test_counts_build_no_table_and_share_each_partitions_answers():
    catalogue, inventory = frames(CATALOGUE, INVENTORY)
    rollout = preview(catalogue, dd.from_pandas(inventory.set_index("machine"), npartitions=3, sort=True))
    graphs = {name: dict(collection.__dask_graph__()) for name, collection in rollout._asdict().items()}
    assert not any("_table_partition" in str(key) for key in graphs["counts"])
    answered = [{key for key in graph if "_answered_partition" in str(key)} for graph in graphs.values()]
    assert len(answered[0]) == 3 and answered[0] == answered[1] == answered[2]


def test_partitions_follow_the_workers_threads_or_the_inventorys_own():
    distributed = pytest.importorskip("distributed")
    catalogue, _ = frames(CATALOGUE, [])
    inventory = pd.DataFrame({"machine": [f"m{i:03d}" for i in range(400)][::-1], "kind": "SYSTEM",
                              "installed": "CORE 1.0"})
    assert preview(catalogue, inventory).table.npartitions == min(dask.system.CPU_COUNT, 400)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=3, processes=False,
                                  dashboard_address=None) as cluster, distributed.Client(cluster):
        assert preview(catalogue, inventory).table.npartitions == 6
        assert preview(catalogue, dd.from_pandas(inventory, npartitions=5)).table.npartitions == 5
        assert preview(catalogue, inventory, partitions=3).table.npartitions == 3


CATALOGUE = [
    ("core", "CORE 2.10.0&BASE 1.1.0", "SYSTEM"),
    ("core-check", "CORE 2.10.0", "SYSTEM_UPDATESCHECK"),
    ("optb", "OPTB-3.10=ON&CORE 2.00", "OPTION_UPDATESCHECK"),
    ("foo", "Foo-1.2&Base 3", "ADD-IN"),
    ("lower", "CORE 9", "system"),
    ("none", "CORE 9", None),
]
INVENTORY = [
    ("m1", "SYSTEM", "BASE 1.1.5"),
    ("m1", "OPTION", "OPTB-3.00=ON&CORE 2.00"),
    ("m2", "SYSTEM", "CORE 2.9.0"),
    ("m2", "ADD-IN", "Bar-1.0&Base 6,Foo-1.1&Base 4"),
    ("m3", "OPTION", "OPTA-1.00=ON"),
    ("m4", "ADD-IN", None),
]


@pytest.mark.parametrize("catalogue_rows, inventory_rows", [([], INVENTORY), (CATALOGUE, []), ([], [])])
def test_an_empty_catalogue_or_inventory_answers_no_call(catalogue_rows, inventory_rows):
    catalogue, inventory = frames(catalogue_rows, inventory_rows)
    with dask.config.set(scheduler="sync"):
        table, answers, counts = dask.compute(*preview(catalogue, inventory))
    machines = sorted({row[0] for row in inventory_rows})
    assert list(table.index) == machines and list(table.columns) == sorted(row[0] for row in catalogue_rows)
    assert table.size == 0 and answers.empty and counts.empty
    assert list(answers.columns) == ["machine", "package", "answer", "code"] and counts.dtype == np.int64


INVENTORY_FORMS = {
    "pandas": lambda frame: frame,
    "pandas by machine": lambda frame: frame.set_index("machine"),
    "dask": lambda frame: dd.from_pandas(frame, npartitions=2),
    "dask by machine": lambda frame: dd.from_pandas(frame.set_index("machine"), npartitions=3, sort=True),
}


@pytest.mark.parametrize("partitions", [None, 1, 3])
@pytest.mark.parametrize("form", INVENTORY_FORMS.values(), ids=INVENTORY_FORMS.keys())
def test_every_machine_and_package_is_judged_against_its_kind(partitions, form):
    catalogue, inventory = frames(CATALOGUE, INVENTORY)
    inventory = form(inventory)
    if isinstance(inventory, dd.DataFrame):
        catalogue = dd.from_pandas(catalogue, npartitions=2)
    answers, counts = computed(catalogue, inventory, partitions=partitions)
    installed = {(machine, kind): text for machine, kind, text in INVENTORY}
    expected = {}
    for machine in ["m1", "m2", "m3", "m4"]:
        for package, candidate, kind in CATALOGUE:
            family = {"SYSTEM_UPDATESCHECK": "SYSTEM", "OPTION_UPDATESCHECK": "OPTION"}.get(kind, kind)
            expected[(machine, package)] = int(brimsel.check(candidate, installed.get((machine, family)), kind))
    assert answers.to_dict() == expected
    assert answers.dtype == np.int32
    # m3 has no SYSTEM text: the SYSTEM package applies there in install mode, and is skipped in update-check mode.
    assert answers[("m3", "core")] == brimsel.Result.APPLY and answers[("m3", "core-check")] == brimsel.Result.SKIP
    by_hand = pd.Series(list(expected.values()), index=[p for _, p in expected]).groupby(level=0).value_counts()
    assert counts.rename(index=lambda name: brimsel.Result[name], level=1).to_dict() == by_hand.to_dict()


@pytest.mark.parametrize(
    "catalogue_rows, inventory_rows, message",
    [
        (CATALOGUE, INVENTORY + [("m5", "OPTION_UPDATESCHECK", "OPTA-1.00=ON")],
         r"the inventory names the kind 'OPTION_UPDATESCHECK', which is none of SYSTEM, OPTION, ADD-IN"),
        (CATALOGUE, INVENTORY + [("m6", None, "OPTA-1.00=ON")], r"the inventory names the kind (None|nan), which is none of"),
        (CATALOGUE, INVENTORY + [("m1", "SYSTEM", "CORE 1.0")],
         r"more than one row for the machine 'm1' and the kind SYSTEM"),
        (CATALOGUE, INVENTORY + [(None, "SYSTEM", "CORE 1.0")], r"the inventory has a row without a machine"),
        (CATALOGUE + [("core", "CORE 3", "SYSTEM")], INVENTORY, r"the catalogue names the package 'core' more than once"),
    ],
)
def test_malformed_frames_raise_value_error(catalogue_rows, inventory_rows, message):
    catalogue, inventory = frames(catalogue_rows, inventory_rows)
    with pytest.raises(ValueError, match=message):
        computed(catalogue, inventory)


@pytest.mark.parametrize("frame, message", [("catalogue", r"the catalogue lacks the column\(s\) kind"),
                                            ("inventory", r"the inventory lacks the column\(s\) installed")])
def test_missing_columns_raise_value_error(frame, message):
    catalogue, inventory = frames(CATALOGUE, INVENTORY)
    if frame == "catalogue":
        catalogue = catalogue.drop(columns="kind")
    else:
        inventory = inventory.drop(columns="installed")
    with pytest.raises(ValueError, match=message):
        preview(catalogue, inventory)


@pytest.mark.parametrize(
    "row, error, message",
    [
        (("m7", "SYSTEM", 1.5), TypeError, r"^the inventory's SYSTEM text of the machine 'm7', judged for the package "
         r"'core': installed must be str, bytes or None, not float$"),
        (("m7", "OPTION", "OPTA-1.0\0"), ValueError, r"^the inventory's OPTION text of the machine 'm7', judged for "
         r"the package 'optb': installed holds a zero byte at offset 8"),
    ],
)
def test_an_installed_text_that_check_refuses_names_the_machine_kind_and_package(row, error, message):
    catalogue, inventory = frames(CATALOGUE, INVENTORY + [row])
    with pytest.raises(error, match=message):
        computed(catalogue, inventory, partitions=2)


@pytest.mark.parametrize(
    "row, error, message",
    [
        (("new", float("nan"), "SYSTEM"), ValueError, r"^the catalogue's row 6 \(the package 'new'\) has no candidate$"),
        (("new", pd.NA, "SYSTEM"), ValueError, r"^the catalogue's row 6 \(the package 'new'\) has no candidate$"),
        ((None, "CORE 1", "SYSTEM"), ValueError, r"^the catalogue's row 6 \(the package None\) has no package$"),
        (("new", 2.0, "SYSTEM"), TypeError,
         r"^the catalogue's row 6 \(the package 'new'\): candidate must be str, bytes or None, not float$"),
        (("new", "CORE 1", b"SYS\0"), ValueError, r"^the catalogue's row 6 \(the package 'new'\): kind holds a zero"),
    ],
)
def test_a_catalogue_row_that_cannot_be_judged_is_named(row, error, message):
    catalogue, inventory = frames(CATALOGUE + [row], INVENTORY)
    with pytest.raises(error, match=message):
        preview(catalogue, inventory)


def test_a_missing_installed_text_is_nothing_installed():
    """As read_csv reads an empty field (NaN), and as pandas holds a missing text (None, pd.NA)."""
    inventory = pd.read_csv(io.StringIO("machine,kind,installed\nm1,SYSTEM,\nm2,SYSTEM,CORE 3.0\nm3,OPTION,\n"))
    assert inventory["installed"].isna().tolist() == [True, False, True]
    catalogue, _ = frames(CATALOGUE, [])
    forms = [inventory, inventory.astype({"installed": "string"}), inventory.astype({"installed": "category"}),
             inventory.assign(installed=inventory["installed"].astype(object).where(inventory["installed"].notna(), None))]
    for form in forms:
        answers, _counts = computed(catalogue, form)
        for machine in ["m1", "m2", "m3"]:
            installed = {"m2": {"SYSTEM": "CORE 3.0"}}.get(machine, {})
            for package, candidate, kind in CATALOGUE:
                family = {"SYSTEM_UPDATESCHECK": "SYSTEM", "OPTION_UPDATESCHECK": "OPTION"}.get(kind, kind)
                expected = brimsel.check(candidate, installed.get(family), kind)
                assert answers[(machine, package)] == expected, (form["installed"].dtype, machine, package)


def test_categories_that_no_row_names_are_no_error():
    """An unused kind that is none of the three, and an unused installed category that is no text."""
    catalogue, inventory = frames(CATALOGUE, INVENTORY)
    texts = sorted({text for text in inventory["installed"] if text is not None})
    coded = inventory.assign(kind=pd.Categorical(inventory["kind"], categories=["BOGUS", "SYSTEM", "OPTION", "ADD-IN"]),
                             installed=pd.Categorical(inventory["installed"], categories=[1.5, *texts]))
    answers, counts = computed(catalogue, coded)
    expected_answers, expected_counts = computed(catalogue, inventory)
    assert answers.to_dict() == expected_answers.to_dict() and counts.to_dict() == expected_counts.to_dict()


# ---- a whole fleet on worker processes

def generated_fleet(machines: int, seed: int = 24):
    """A catalogue of 20 packages over every keyword (and two that are none), and an inventory in which
    most machines have each kind installed, with texts that apply, skip, refuse and cannot be judged."""
    rng = np.random.default_rng(seed)
    catalogue = pd.DataFrame(
        [
            ("core-2.10", "CORE 2.10.0&BASE 1.1.0", "SYSTEM"),
            ("core-2.10-check", "CORE 2.10.0&BASE 1.1.0", "SYSTEM_UPDATESCHECK"),
            ("core-3", "CORE 3.0", "SYSTEM"),
            ("base-1.2", "BASE 1.2.0", "SYSTEM_UPDATESCHECK"),
            ("core-bad", "CORE 1.0&", "SYSTEM"),
            ("opta-1.30", "OPTA-1.30=ON&CORE 2.00", "OPTION"),
            ("opta-off", "OPTA-1.30=OFF", "OPTION"),
            ("optb-3.10", "OPTB-3.10=ON&CORE 2.50", "OPTION_UPDATESCHECK"),
            ("optc-2", "OPTC-2.00=ON", "OPTION"),
            ("optc-2-check", "OPTC-2.00=ON", "OPTION_UPDATESCHECK"),
            ("foo-1.3", "Foo-1.3&Base 4", "ADD-IN"),
            ("foo-1.3-check", "Foo-1.3&Base 4", "ADD-IN_UPDATESCHECK"),
            ("qux-4.6", "Qux-4.6.0", "ADD-IN"),
            ("bar-2", "Bar-2.0&Base 7", "ADD-IN_UPDATESCHECK"),
            ("new-addin", "New-1.0", "ADD-IN"),
            ("odd-bytes", "CORE 2.0é", "SYSTEM"),
            ("empty", "", "SYSTEM"),
            ("lower-kind", "CORE 2.0", "system"),
            ("tab-in-kind", "CORE 2.0", "SYS\tTEM"),
            ("no-kind", "Foo-2.0", None),
        ],
        columns=["package", "candidate", "kind"],
    )
    system = np.array(["CORE 1.9.0", "CORE 2.9.12", "CORE 2.10.0", "BASE 1.1.5", "BASE 1.0.5", "CORE 3.0",
                       "CORE/2.0", "CORE 2.0 ", "", "BASE 1.2.0", "CORE 2.0é", "C\\ORE\t1"], dtype=object)
    option = np.array(["OPTA-1.20=ON&CORE 2.00", "OPTA-1.40=ON&CORE 2.00", "OPTA-1.20=OFF&CORE 2.00,OPTB-3.00=ON&CORE 2.00",
                       "OPTB-3.00=ON&CORE 2.00,OPTC-1.00=OFF", "OPTC-2.00=ON", "OPTC-1.00=ON,OPTA-1.30=ON",
                       "OPTA-1.20=ON;", "", "#OPTA-1.00=ON"], dtype=object)
    addin = np.array(["Foo-1.2&Base 3", "Bar-1.0&Base 6,Foo-1.1&Base 4", "Qux-4.5.5,Foo-1.3&Base 4",
                      "Bar-1.5&Base 6", "Baz-2.0,Qux-4.6.0", "Foo-1.2&Base 3,", "Foo", "Bär-1.0"], dtype=object)
    rows = []
    names = np.array([f"host-{i:06d}" for i in range(machines)], dtype=object)
    for kind, texts, share in (("SYSTEM", system, 0.9), ("OPTION", option, 0.7), ("ADD-IN", addin, 0.6)):
        has = rng.random(machines) < share
        pick = rng.integers(0, len(texts), machines)
        rows.append(pd.DataFrame({"machine": names[has], "kind": kind, "installed": texts[pick[has]]}))
    inventory = pd.concat(rows, ignore_index=True).sample(frac=1.0, random_state=seed).reset_index(drop=True)
    return catalogue, inventory


def fresh(values):
    """Each text an object of its own, as csv.reader makes them, where read_csv and pyarrow share equal ones."""
    return np.array([value.encode().decode() if isinstance(value, str) else
                     bytes(bytearray(value)) if isinstance(value, bytes) else value for value in values], dtype=object)


OBJECT_FORMS = {
    "shared objects": lambda column: column,
    "an object a row": fresh,
    "shared and own objects": lambda column: np.where(np.arange(len(column)) % 3 == 0, fresh(column), column),
    "bytes": lambda column: np.array([value.encode() if isinstance(value, str) else value for value in column],
                                     dtype=object),
    "categorical": lambda column: pd.Categorical(column),
}


@pytest.mark.parametrize("form", OBJECT_FORMS.values(), ids=OBJECT_FORMS.keys())
def test_texts_answer_alike_in_whichever_objects_hold_them(form):
    """Equal texts in one object or in many, missing ones among them, answer as check answers each call."""
    catalogue, inventory = generated_fleet(machines=150)
    installed = inventory["installed"].to_numpy(dtype=object)
    rows = np.arange(len(installed))
    installed = np.where(rows % 7 == 3, None, np.where(rows % 11 == 5, float("nan"), installed))
    inventory = inventory.assign(installed=form(installed), kind=form(inventory["kind"].to_numpy(dtype=object)))
    answers, _counts = computed(catalogue, inventory, partitions=2)
    texts = {(machine, kind.decode() if isinstance(kind, bytes) else kind): text
             for machine, kind, text in zip(inventory["machine"], inventory["kind"], installed)}
    family = {"SYSTEM_UPDATESCHECK": "SYSTEM", "OPTION_UPDATESCHECK": "OPTION", "ADD-IN_UPDATESCHECK": "ADD-IN"}
    expected = {(machine, package): int(brimsel.check(candidate, texts.get((machine, family.get(kind, kind))), kind))
                for machine in inventory["machine"].unique() for package, candidate, kind in catalogue.itertuples(index=False)}
    assert answers.to_dict() == expected


def batch_answers(tool, tmp_path, catalogue, inventory, answers):
    """`brimsel batch` on the calls the preview made: every answered row joined, here, with its texts."""
    lines = answers.merge(catalogue, on="package", how="left")
    family = lines["kind"].map({"SYSTEM_UPDATESCHECK": "SYSTEM", "OPTION_UPDATESCHECK": "OPTION",
                                "ADD-IN_UPDATESCHECK": "ADD-IN", "SYSTEM": "SYSTEM", "OPTION": "OPTION",
                                "ADD-IN": "ADD-IN"})
    lines = lines.assign(family=family).merge(
        inventory.rename(columns={"kind": "family"}), on=["machine", "family"], how="left")
    lines["installed"] = lines["installed"].astype(object).where(lines["installed"].notna(), None)
    fields = {}

    def field(text):
        if text not in fields:
            fields[text] = encode_field(text)
        return fields[text]

    text = (lines["candidate"].map(field, na_action=None) + "\t" + lines["installed"].map(field, na_action=None)
            + "\t" + lines["kind"].map(field, na_action=None))
    path = tmp_path / "calls.tsv"
    path.write_text("\n".join(text) + "\n", encoding="ascii")
    done = subprocess.run([tool, "batch", path], capture_output=True, check=True)
    values = np.array(done.stdout.split()[0::2]).astype(np.int64)
    return lines, values


def test_a_fleet_on_a_local_cluster_answers_as_batch(tool, tmp_path):
    distributed = pytest.importorskip("distributed")
    catalogue, inventory = generated_fleet(machines=52_000)
    machines = inventory["machine"].nunique()
    assert machines * len(catalogue) >= 1_000_000
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster):
        result = preview(catalogue, dd.from_pandas(inventory, npartitions=8), partitions=8)
        table, answers, counts = dask.compute(*result)
    assert table.shape == (machines, len(catalogue)) and (table.dtypes == RESULTS).all()
    assert len(answers) == machines * len(catalogue)
    assert not answers.duplicated(["machine", "package"]).any()
    lines, values = batch_answers(tool, tmp_path, catalogue, inventory, answers)
    wrong = np.flatnonzero(lines["code"].to_numpy() != values)
    assert len(wrong) == 0, f"{len(wrong)} answers differ from batch's, the first:\n{lines.iloc[wrong[:5]]}"
    assert set(np.unique(values)) == {1, -1, -2, 0x800000}
    by_batch = pd.Series(values, index=lines["package"].astype(object)).groupby(level=0).value_counts()
    assert counts.rename(index=lambda name: brimsel.Result[name], level=1).to_dict() == by_batch.to_dict()
