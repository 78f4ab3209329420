"""The Python module's figures (run by `make bench` after calda_bench):

- an hour stepped from Python, Simulation(op=100).run(3600) with calda run's default columns,
  against the same hour stepped in C++ by the same code (calda_bench's BM_SteppedRun) and against
  `calda run --until 3600` (BM_WholeRun, the engine alone), both measured in this run;
- a sweep through Dask on a LocalCluster of 1, 2 and 4 worker processes: rows per second.

    PYTHONPATH=build/default/python python3 bench/python_bench.py build/default
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

import calda

VARS = ["GenRotorSpeed", "TurbPowerMW", "DrumWtrVol", "SupHtrOutTemp", "ReHtrOutTemp", "FeedPmpTurbSpeed",
        "CircPmpSpeed", "CondPmpSpeed"]


def python_hour(repeats=7):
    times = []
    for _ in range(repeats):
        sim = calda.Simulation(op=100)
        t = time.perf_counter()
        sim.run(3600, vars=VARS)
        times.append(time.perf_counter() - t)
    return statistics.median(times) * 1000.0


def cxx_hours(build):
    r = subprocess.run([os.path.join(build, "calda_bench"), "--benchmark_filter=BM_SteppedRun|BM_WholeRun",
                        "--benchmark_format=json"], capture_output=True, text=True, check=True)
    found = {b["name"].split("/")[0]: b["real_time"] for b in json.loads(r.stdout)["benchmarks"]}
    return found["BM_SteppedRun"], found["BM_WholeRun"]


def dask_rows_per_second(workers, rows):
    from distributed import Client, LocalCluster

    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None,
                      host="127.0.0.1") as cluster, Client(cluster) as client:
        calda.sweep(rows[:workers], client=client)  # every worker has imported calda
        t = time.perf_counter()
        calda.sweep(rows, client=client)
        return len(rows) / (time.perf_counter() - t)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/default"
    py_ms = python_hour()
    stepped_ms, whole_ms = cxx_hours(build)
    print(f"Python Simulation.run(3600):     {py_ms:8.1f} ms")
    print(f"C++ app::Simulation::run(3600):  {stepped_ms:8.1f} ms   Python / C++ = {py_ms / stepped_ms:.3f}")
    print(f"calda run --until 3600 (engine): {whole_ms:8.1f} ms   Python / calda run = {py_ms / whole_ms:.3f}")

    rows = [{"test": 1, "test-start": 10, "until": 300} for _ in range(32)]
    print(f"Dask sweep, {len(rows)} rows of 300 s, on {os.cpu_count()} cores:")
    base = None
    for n in (1, 2, 4):
        rate = dask_rows_per_second(n, rows)
        base = base or rate
        print(f"  {n} worker(s): {rate:6.2f} rows/s   ({rate / base:.2f}× one worker)")


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as d:
        os.chdir(d)
        main()
