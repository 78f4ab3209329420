"""Prueba 1 (de 100 % a 77.5 % de carga) con el lazo adaptable 3 (temperatura del vapor principal) identificado antes.

    PYTHONPATH=build/default/python python3 examples/test1_loop3.py [--plot ARCHIVO.png]

El lazo 3 identifica su modelo desde t = 0 (modo 1) y luego adapta (2) hasta que su supervisión fija
la ley (3). La rampa empieza en t = 900 s con el lazo marcado: durante ella trabaja con el
controlador fijo diseñado con su modelo, después vuelve a adaptar y pronto queda fijo otra vez.
Imprime los modos del lazo y la mayor desviación de la temperatura desde 1000 °F; con matplotlib
instalado, grafica la temperatura del vapor principal y el modo del lazo.
"""

import argparse
import sys

import numpy as np

import calda

SET_POINT = 1459.67  # °R: 1000 °F


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--plot", metavar="ARCHIVO.png", help="dónde va la gráfica (por omisión, una ventana)")
    parser.add_argument("--until", type=float, default=2400.0, help="fin de la corrida, s (por omisión 2400)")
    args = parser.parse_args()

    sim = calda.Simulation(test=1, test_start=900, test_loops=[3])
    sim.set("KREV3Mode", 1)  # identification
    rows = sim.run(args.until, vars=["SupHtrOutTemp", "KREV3Mode", "KREV3NoModel", "TurbPowerMW"])
    for title, text in sim.notices():
        print(f"{title}: {text}", file=sys.stderr)

    t, temp, mode = rows["SimTime"], rows["SupHtrOutTemp"], rows["KREV3Mode"]
    changes = [0, *np.flatnonzero(np.diff(mode)) + 1]
    print("modo del lazo 3:", ", ".join(f"{int(mode[i])} desde t = {t[i]:.1f} s" for i in changes))
    print(f"modelo identificado: {'no' if rows['KREV3NoModel'][-1] else 'sí'}")
    ramp = t >= 900
    print(f"potencia al final: {rows['TurbPowerMW'][-1]:.1f} MW")
    print(f"desviación máxima de la temperatura desde la rampa: {np.max(np.abs(temp[ramp] - SET_POINT)):.2f} °R")

    try:
        import matplotlib

        if args.plot:
            matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("(matplotlib no está instalado: sin gráfica)", file=sys.stderr)
        return
    fig, (top, bottom) = plt.subplots(2, 1, sharex=True, figsize=(9, 6))
    top.plot(t, temp - 459.67, label="SupHtrOutTemp")
    top.axhline(SET_POINT - 459.67, color="gray", linestyle="--", label="consigna")
    top.axvline(900, color="k", linewidth=0.8)
    top.set_ylabel("°F")
    top.set_title("Prueba 1 con el lazo 3 identificado")
    top.legend()
    bottom.step(t, mode, where="post")
    bottom.set_yticks([1, 2, 3, 4, 5], ["ident.", "adapt.", "fijo", "PID", "manual"])
    bottom.set_ylabel("KREV3Mode")
    bottom.set_xlabel("t (s)")
    fig.tight_layout()
    if args.plot:
        fig.savefig(args.plot, dpi=100)
    else:
        plt.show()


if __name__ == "__main__":
    main()
