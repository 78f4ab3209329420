# guides-dask.py: la matriz guides-estudio.csv en un clúster local de Dask (dos procesos).
import csv
import subprocess

from dask.distributed import Client, LocalCluster

import calda

if __name__ == "__main__":
    with LocalCluster(n_workers=2, threads_per_worker=1, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        rows = calda.sweep("guides-estudio.csv", client=client)
    for r in rows:
        print(r["row"], r["test-start"], r["test-loops"] or "-", f"{float(r['KREV3Perf']):.1f}", r["status"])

    # las mismas filas y los mismos valores que calda sweep
    out = subprocess.run(["calda", "sweep", "--matrix", "guides-estudio.csv", "--out", "-"],
                         capture_output=True, text=True, check=True).stdout
    cli = list(csv.DictReader(out.splitlines()))
    assert [r["KREV3Perf"] for r in cli] == [str(r["KREV3Perf"]) for r in rows], "distintos"
    print("iguales a calda sweep")
