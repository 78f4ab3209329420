"""Barridos: las filas de una matriz de escenarios en los trabajadores de un clúster de Dask, cada una
una simulación independiente, resumidas con las mismas columnas y valores que `calda sweep`."""

import csv
import io
import os
from concurrent.futures import ThreadPoolExecutor

from . import _calda


def _matrix_text(matrix):
    """La matriz como texto CSV, su nombre para los mensajes y dónde se buscan sus rutas relativas."""
    if isinstance(matrix, (str, os.PathLike)):
        path = os.fspath(matrix)
        try:
            with open(path, encoding="utf-8", newline="") as f:
                text = f.read()
        except OSError as e:
            raise _calda.CaldaError(f"--matrix: no se puede leer «{path}»: {e.strerror}") from None
        return text, path, os.path.dirname(os.path.abspath(path))
    if not isinstance(matrix, (list, tuple)) or not all(isinstance(r, dict) for r in matrix):
        raise TypeError("matrix es la ruta de un archivo de matriz o una lista de dicts con sus columnas")
    header = []
    for row in matrix:
        for key in row:
            if key not in header:
                header.append(key)
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(header)
    for row in matrix:
        cells = []
        for key in header:
            v = row.get(key)
            if v is None:
                cells.append("")
            elif key == "at" and isinstance(v, (list, tuple)):
                cells.append(";".join(str(a) for a in v))
            elif key == "test-loops" and isinstance(v, (list, tuple)):
                cells.append(",".join(str(n) for n in v))
            else:
                cells.append(str(v))
        writer.writerow(cells)
    return out.getvalue(), "(lista de filas)", os.getcwd()


def _run_row(job, header, matrix_dir, ic_dir, vars):
    """Una fila, en un trabajador: las celdas de su resumen y, con vars, sus series."""
    number, cells = job
    summary, series = _calda.sweep_row(header, cells, matrix_dir, ic_dir, vars)
    return number, summary, series


def sweep(matrix, client=None, vars=None, *, as_frame=False, ic_dir=None):
    """Corre cada fila de una matriz de escenarios y devuelve una fila de resumen por corrida, en el
    orden de la matriz, como una lista de dicts: "row", las columnas de la matriz tal como vienen, los
    índices de cada lazo, las desviaciones máximas y "status", con los mismos valores que `calda sweep`.

    matrix   la ruta de un archivo de matriz (CSV, las columnas de `calda sweep`), o una lista de dicts
             con esas columnas ("at" puede ser una lista de acciones, "test-loops" una lista de lazos)
    client   un Client de dask.distributed; None: el cliente actual si lo hay, si no hilos aquí
    vars     variables del catálogo: cada fila lleva además "series", un dict de arreglos de numpy
             (SimTime primero) en las filas de la corrida
    as_frame un DataFrame de pandas en lugar de la lista (pandas debe estar instalado)
    ic_dir   dónde se busca un ic dado por nombre (por omisión, la biblioteca)

    La matriz entera se comprueba primero, como la comprueba `calda sweep`: una fila mala levanta
    CaldaError y nada corre. Sus rutas relativas se resuelven aquí: en un clúster, los archivos que
    nombra deben estar donde los trabajadores también los ven (un sistema de archivos compartido).
    """
    if vars is not None and (isinstance(vars, str) or not all(isinstance(v, str) for v in vars)):
        raise TypeError("vars es una lista de nombres de variables del catálogo")
    vars = list(vars or [])
    known = {c["name"] for c in _calda.catalogue()}
    for v in vars:
        if v not in known:
            raise _calda.CaldaError(f"la variable «{v}» no está en el catálogo (vea calda.catalogue())")
    text, source, matrix_dir = _matrix_text(matrix)
    ic_dir = os.fspath(ic_dir) if ic_dir is not None else ""
    header, rows = _calda.read_matrix(text, source, matrix_dir, ic_dir)
    jobs = list(enumerate(rows, start=1))

    if client is None:
        try:
            from distributed import get_client

            client = get_client()
        except (ImportError, ValueError):
            client = None
    if client is not None:
        futures = client.map(_run_row, jobs, header=header, matrix_dir=matrix_dir, ic_dir=ic_dir, vars=vars,
                             pure=False)
        results = client.gather(futures)
    else:
        with ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
            results = list(pool.map(lambda j: _run_row(j, header, matrix_dir, ic_dir, vars), jobs))

    columns = _calda.summary_columns()
    summary = []
    for (number, cells), (_, values, series) in zip(jobs, sorted(results, key=lambda r: r[0])):
        row = {"row": number}
        for name, cell in zip(header, cells):
            if name == "at" and row.get("at"):
                row["at"] = ";".join(a for a in (row["at"], cell) if a)  # several at columns: one list
            else:
                row[name] = cell
        for name, value in zip(columns, values):
            row[name] = value if name in ("status", "participation") else float(value)
        if vars:
            row["series"] = series
        summary.append(row)
    if as_frame:
        import pandas

        return pandas.DataFrame(summary)
    return summary
