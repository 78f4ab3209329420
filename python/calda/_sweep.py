"""Sweeps: the rows of a scenario matrix run on a Dask cluster's workers, each an independent
simulation, summarised with the same columns and values as `calda sweep`."""

import csv
import io
import os
from concurrent.futures import ThreadPoolExecutor

from . import _calda


def _matrix_text(matrix):
    """The matrix as CSV text, where relative paths are looked for, and its name for messages."""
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
    """One row, on a worker: its summary cells and, with vars, its series."""
    from calda import _calda as compiled  # on the worker, its own copy of the module

    number, cells = job
    summary, series = compiled.sweep_row(header, cells, matrix_dir, ic_dir, vars)
    return number, summary, series


def sweep(matrix, client=None, vars=None, *, as_frame=False, ic_dir=None):
    """Runs every row of a scenario matrix and returns one summary row per run, in the matrix's
    order, as a list of dicts: "row", the matrix's own columns as given, each loop's indices, the
    largest deviations and "status", with the same values as `calda sweep`.

    matrix   the path of a matrix file (CSV, the columns of `calda sweep`), or a list of dicts with
             those columns ("at" may be a list of actions, "test-loops" a list of loops)
    client   a dask.distributed Client; None: the current client if there is one, else threads here
    vars     catalogue variables: each row then also carries "series", a dict of numpy arrays
             (SimTime first) at the row's rows
    as_frame a pandas DataFrame instead of the list (pandas must be installed)
    ic_dir   where an ic given by name is looked for (default: the library)

    The whole matrix is checked first, as `calda sweep` checks it: a bad row raises CaldaError and
    nothing runs. Relative paths in it are resolved here, so on a cluster the files they name must
    be where the workers see them too (a shared file system).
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
            row[name] = value if name == "status" else float(value)
        if vars:
            row["series"] = series
        summary.append(row)
    if as_frame:
        import pandas

        return pandas.DataFrame(summary)
    return summary
