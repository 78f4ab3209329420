"""calda.sweep: a matrix mapped over a Dask LocalCluster's two worker processes summarises every
row with the values `calda sweep` gives; a list of dicts is the same matrix; with vars each row
carries its series; a bad matrix is refused before anything runs."""

import csv
import io

import numpy as np
import pytest

import calda
from conftest import calda_cli

MATRIX = """op,test,test-start,test-loops,until,at
100,,,,300,
77.5,,,,300,20:SteamPanel:18=2.5
,1,120,"1,3",400,
,2,60,,200,5:SuperHtrPanel:25=1;30:SteamPanel:16=0
"""


def summary_of_calda_sweep(path):
    status, out, err = calda_cli("sweep", "--matrix", str(path), "--jobs", "2")
    assert status == 0, err
    rows = list(csv.DictReader(io.StringIO(out)))
    numeric = [c for c in calda._calda.summary_columns() if c not in ("status", "participation")]
    for r in rows:
        r["row"] = int(r["row"])
        for c in numeric:
            r[c] = float(r[c])
    return rows


@pytest.fixture(scope="module")
def client():
    distributed = pytest.importorskip("distributed")
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                       host="127.0.0.1")
    c = distributed.Client(cluster)
    yield c
    c.close()
    cluster.close()


def test_a_sweep_on_two_workers_is_calda_sweep_value_for_value(tmp_path, client):
    path = tmp_path / "m.csv"
    path.write_text(MATRIX)
    expected = summary_of_calda_sweep(path)
    got = calda.sweep(str(path), client=client)
    assert got == expected
    assert any(r["status"].startswith("refused:") for r in got)  # the fourth row's Ti = 0
    assert len(client.scheduler_info()["workers"]) == 2


def test_a_list_of_rows_is_the_same_matrix(tmp_path, client):
    path = tmp_path / "m.csv"
    path.write_text(MATRIX)
    rows = [
        {"op": 100, "until": 300},
        {"op": 77.5, "until": 300, "at": ["20:SteamPanel:18=2.5"]},
        {"test": 1, "test-start": 120, "test-loops": [1, 3], "until": 400},
        {"test": 2, "test-start": 60, "until": 200, "at": ["5:SuperHtrPanel:25=1", "30:SteamPanel:16=0"]},
    ]
    from_file = calda.sweep(str(path), client=client)
    from_list = calda.sweep(rows, client=client)
    keys = ["row", *calda._calda.summary_columns()]
    assert [{k: r[k] for k in keys} for r in from_list] == [{k: r[k] for k in keys} for r in from_file]


def test_each_row_carries_its_series_with_vars(client):
    rows = calda.sweep([{"op": 100, "until": 60}, {"op": 77.5, "until": 30, "every": 5}], client=client,
                       vars=["SupHtrOutTemp"])
    alone = calda.Simulation(op=77.5).run(30, vars=["SupHtrOutTemp"], every=5)
    assert list(rows[1]["series"]) == ["SimTime", "SupHtrOutTemp"]
    for name in alone:
        assert np.array_equal(rows[1]["series"][name], alone[name])
    assert len(rows[0]["series"]["SimTime"]) == 60


def test_without_a_cluster_it_runs_here_and_as_a_frame():
    pandas = pytest.importorskip("pandas")
    rows = [{"op": 100, "until": 20}, {"op": 77.5, "until": 20}]
    frame = calda.sweep(rows, as_frame=True)
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame["row"]) == [1, 2]
    assert list(frame["status"]) == ["ok", "ok"]


@pytest.mark.parametrize(
    "matrix, says",
    [
        ([{"op": 50, "until": 10}], "fila 1: --op"),
        ([{"speed": 2, "until": 10}], "no es una opción de calda run"),
        ([{"op": 100}], "falta --until"),
    ],
)
def test_a_bad_matrix_is_refused_before_anything_runs(matrix, says):
    with pytest.raises(calda.CaldaError, match=says):
        calda.sweep(matrix)


def test_vars_must_be_catalogue_names():
    with pytest.raises(calda.CaldaError, match="no está en el catálogo"):
        calda.sweep([{"op": 100, "until": 5}], vars=["NoSuchVar"])
    with pytest.raises(TypeError):
        calda.sweep([{"op": 100, "until": 5}], vars="SupHtrOutTemp")


def test_the_readmes_cluster_commands_work_on_loopback(tmp_path):
    # a scheduler and a worker machine's processes, as the README starts them (here on 127.0.0.1)
    distributed = pytest.importorskip("distributed")
    import os
    import shutil
    import subprocess
    import time

    if not shutil.which("dask-scheduler") or not shutil.which("dask-worker"):
        pytest.skip("dask-scheduler and dask-worker are not installed")
    info = tmp_path / "scheduler.json"
    env = dict(os.environ)
    procs = [subprocess.Popen(["dask-scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                               "--scheduler-file", str(info)], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)]
    try:
        deadline = time.monotonic() + 60
        while not info.exists() and time.monotonic() < deadline:
            time.sleep(0.1)
        assert info.exists(), "the scheduler did not start"
        procs.append(subprocess.Popen(["dask-worker", "--scheduler-file", str(info), "--nworkers", "2", "--nthreads",
                                       "1", "--no-dashboard", "--host", "127.0.0.1"], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        with distributed.Client(scheduler_file=str(info), timeout=60) as client:
            client.wait_for_workers(2, timeout=60)
            path = tmp_path / "m.csv"
            path.write_text(MATRIX)
            assert calda.sweep(str(path), client=client) == summary_of_calda_sweep(path)
    finally:
        for p in reversed(procs):
            p.terminate()
        for p in procs:
            try:
                p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                p.kill()
