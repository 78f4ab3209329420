import csv
import os
import subprocess

import numpy as np
import pytest

BINARY = os.environ.get("CALDA_BINARY", "build/default/calda")


def calda_cli(*args, cwd=None):
    """The program itself, as a user runs it: (status, stdout, stderr)."""
    r = subprocess.run([BINARY, *args], capture_output=True, text=True, cwd=cwd)
    return r.returncode, r.stdout, r.stderr


def read_csv_columns(path):
    """A trend CSV as a dict of float arrays by column name."""
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    header, body = rows[0], rows[1:]
    return {name: np.array([float(r[i]) for r in body]) for i, name in enumerate(header)}


@pytest.fixture
def cli():
    return calda_cli
