"""The example script runs as the README shows it, and draws its plot when matplotlib is there."""

import os
import subprocess
import sys
from pathlib import Path

EXAMPLE = Path(__file__).resolve().parents[2] / "examples" / "test1_loop3.py"


def test_the_example_identifies_loop_3_and_plots(tmp_path):
    png = tmp_path / "prueba1.png"
    r = subprocess.run([sys.executable, str(EXAMPLE), "--plot", str(png)], capture_output=True, text=True,
                       env=os.environ.copy())
    assert r.returncode == 0, r.stderr
    assert "modo del lazo 3: 1 desde t = 1.1 s, 2 desde" in r.stdout
    assert "modelo identificado: sí" in r.stdout
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        assert "sin gráfica" in r.stderr
    else:
        assert png.stat().st_size > 10000
