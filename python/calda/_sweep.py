# Sweeps: the rows of a matrix on the workers of a Dask cluster. The docstrings and the messages are
# texts of the tables (py.doc.…, py.sweep.…): the docstrings in the environment's language at import,
# the messages in the module's language (calda.set_language), which the workers are given too.

import csv
import io
import os
from concurrent.futures import ThreadPoolExecutor

from . import _calda

__doc__ = _calda._doc("py.doc.pkg.sweeps")


def _matrix_text(matrix):
    """La matriz como texto CSV, su nombre para los mensajes y dónde se buscan sus rutas relativas."""
    if isinstance(matrix, (str, os.PathLike)):
        path = os.fspath(matrix)
        try:
            with open(path, encoding="utf-8", newline="") as f:
                text = f.read()
        except OSError as e:
            raise _calda.CaldaError(_calda._text("py.sweep.unreadable", path, e.strerror)) from None
        return text, path, os.path.dirname(os.path.abspath(path))
    if not isinstance(matrix, (list, tuple)) or not all(isinstance(r, dict) for r in matrix):
        raise TypeError(_calda._text("py.sweep.bad_matrix"))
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
    return out.getvalue(), _calda._text("py.sweep.rows_source"), os.getcwd()


def _run_row(job, header, matrix_dir, ic_dir, vars, language):
    """Una fila, en un trabajador: las celdas de su resumen y, con vars, sus series."""
    if _calda.language() != language:  # a worker of a cluster: its messages in the caller's language
        _calda.set_language(language)
    number, cells = job
    summary, series = _calda.sweep_row(header, cells, matrix_dir, ic_dir, vars)
    return number, summary, series


def sweep(matrix, client=None, vars=None, *, as_frame=False, ic_dir=None):
    if vars is not None and (isinstance(vars, str) or not all(isinstance(v, str) for v in vars)):
        raise TypeError(_calda._text("py.sweep.bad_vars"))
    vars = list(vars or [])
    known = {c["name"] for c in _calda.catalogue()}
    for v in vars:
        if v not in known:
            raise _calda.CaldaError(_calda._text("py.sweep.unknown_var", v))
    text, source, matrix_dir = _matrix_text(matrix)
    ic_dir = os.fspath(ic_dir) if ic_dir is not None else ""
    header, rows = _calda.read_matrix(text, source, matrix_dir, ic_dir)
    jobs = list(enumerate(rows, start=1))
    language = _calda.language()

    if client is None:
        try:
            from distributed import get_client

            client = get_client()
        except (ImportError, ValueError):
            client = None
    if client is not None:
        futures = client.map(_run_row, jobs, header=header, matrix_dir=matrix_dir, ic_dir=ic_dir, vars=vars,
                             language=language, pure=False)
        results = client.gather(futures)
    else:
        with ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
            results = list(pool.map(lambda j: _run_row(j, header, matrix_dir, ic_dir, vars, language), jobs))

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


sweep.__doc__ = _calda._doc("py.doc.fn.sweep")
