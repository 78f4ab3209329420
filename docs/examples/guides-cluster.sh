#!/usr/bin/env bash
# guides-cluster.sh: un clúster de Dask de verdad (planificador y trabajadores como procesos
# aparte) en esta máquina, solo en la interfaz local; corre guides-estudio.csv en él y lo apaga.
set -euo pipefail
dir=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
dask-scheduler --host 127.0.0.1 --port 0 --no-dashboard --scheduler-file "$dir/planificador.json" \
    > "$dir/planificador.log" 2>&1 &
dask-worker --scheduler-file "$dir/planificador.json" --nworkers 2 --nthreads 1 --host 127.0.0.1 \
    --no-dashboard > "$dir/trabajadores.log" 2>&1 &
python3 - "$dir/planificador.json" <<'PY'
import sys
from dask.distributed import Client
import calda
with Client(scheduler_file=sys.argv[1], timeout=60) as client:
    client.wait_for_workers(2, timeout=60)
    rows = calda.sweep("guides-estudio.csv", client=client)
    print(len(client.scheduler_info()["workers"]), "trabajadores;", len(rows), "filas:",
          ", ".join(r["status"] for r in rows))
PY
