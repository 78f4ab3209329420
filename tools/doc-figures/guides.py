#!/usr/bin/env python3
"""The figures of the instructor's and the engineer's guides, made by the program itself.

    tools/doc-figures/guides.py OUTDIR      ($CALDA: the program, default build/default/calda;
                                             the Python module `calda` on $PYTHONPATH)

Writes, in English and in Spanish (…-en.png, …-es.png):
  guides-exercise   the worked exercise: the drifting drum-level transmitter, left alone and
                    handled as the student should (docs/examples/guides-ejercicio*.txt)
  guides-damping    the rotor's speed at 77.5 % over 8 h for several generator dampings
                    (calda.sweep with series)
  guides-sweep      the summary of docs/examples/guides-estudio.csv (calda sweep)
"""
import csv
import io
import os
import subprocess
import sys
import tempfile

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLES = os.path.join(REPO, "docs", "examples")
CALDA = os.environ.get("CALDA", os.path.join(REPO, "build", "default", "calda"))
SYNC = 376.991  # rad/s, the generator's synchronous speed

TEXT = {
    "en": {
        "alone": "left alone", "answer": "handled by the student",
        "level": "drum level (true)", "read": "level the loop reads",
        "lvl_axis": "drum level", "flow_axis": "flow [lb/s]", "fw": "feedwater", "steam": "steam from the drum",
        "out_axis": "level controller output [signal]", "man": "MAN",
        "time": "simulated time [s]", "alarm_l": "low alarm (−4)", "alarm_ll": "low-low alarm (−8)",
        "fault": "drift starts", "clear": "fault cleared",
        "exercise_title": "Drum-level transmitter drifting 0.5 per minute from t = 120 s",
        "speed_axis": "rotor speed − synchronous [rad/s]", "damping": "damping",
        "damping_title": "77.5 % load, every loop in its default mode",
        "lost": "out of step at t = {t:.0f} s",
        "row": "row of guides-estudio.csv and its test start", "perf": "loop 3 performance index (KREV3Perf)",
        "maxdev": "largest deviation of the main-steam temperature",
        "pid": "loop 3 in PID", "ident": "loop 3 identified at 20 s, taking part",
    },
    "es": {
        "alone": "sin intervención", "answer": "con la respuesta del alumno",
        "level": "nivel del domo (real)", "read": "nivel que lee el lazo",
        "lvl_axis": "nivel del domo", "flow_axis": "flujo [lb/s]", "fw": "agua de alimentación",
        "steam": "vapor del domo",
        "out_axis": "salida del controlador de nivel [señal]", "man": "MAN",
        "time": "tiempo simulado [s]", "alarm_l": "alarma baja (−4)", "alarm_ll": "alarma muy baja (−8)",
        "fault": "empieza la deriva", "clear": "falla quitada",
        "exercise_title": "Transmisor de nivel del domo con deriva de 0.5 por minuto desde t = 120 s",
        "speed_axis": "velocidad del rotor − síncrona [rad/s]", "damping": "amortiguamiento",
        "damping_title": "77.5 % de carga, cada lazo en su modo inicial",
        "lost": "pierde el sincronismo en t = {t:.0f} s",
        "row": "fila de guides-estudio.csv e inicio de su prueba", "perf": "índice de desempeño del lazo 3 (KREV3Perf)",
        "maxdev": "mayor desviación de la temperatura del vapor principal",
        "pid": "lazo 3 en PID", "ident": "lazo 3 identificado a los 20 s, participa",
    },
}


def calda(*args, cwd):
    """Runs the program; stdout as text. A failure ends the script with its message."""
    r = subprocess.run([CALDA, *args], cwd=cwd, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"guides.py: calda {' '.join(args)}: status {r.returncode}\n{r.stderr}")
    return r.stdout


def columns(text):
    rows = list(csv.reader(io.StringIO(text)))
    return {name: [float(r[i]) for r in rows[1:]] for i, name in enumerate(rows[0])}


def exercise(out, work):
    names = "DrumLevel,TxValue_DrumLevel,FwFlow,DrumStmFlow,Out_DrumLevelCtrl,Mode_DrumLevelCtrl"
    runs = {k: columns(calda("run", "--scenario", os.path.join(EXAMPLES, f), "--vars", names,
                             "--csv", "-", cwd=work))
            for k, f in (("alone", "guides-ejercicio.txt"), ("answer", "guides-ejercicio-respuesta.txt"))}
    for lang, t in TEXT.items():
        fig, ax = plt.subplots(3, 1, figsize=(9, 8), sharex=True, height_ratios=[2, 1.2, 1])
        for key, style in (("alone", "--"), ("answer", "-")):
            r = runs[key]
            ax[0].plot(r["SimTime"], r["DrumLevel"], style, color="C0", label=f"{t['level']}, {t[key]}")
            # what the loop reads: the true level and the transmitter's error
            read = [v + e for v, e in zip(r["DrumLevel"], r["TxValue_DrumLevel"])]
            ax[0].plot(r["SimTime"], read, style, color="C1", label=f"{t['read']}, {t[key]}")
        for y, k in ((-4, "alarm_l"), (-8, "alarm_ll")):
            ax[0].axhline(y, color="C3", lw=0.8, ls=":")
            ax[0].text(30, y + 0.3, t[k], color="C3", fontsize=8)
        ax[0].set_ylabel(t["lvl_axis"])
        ax[0].legend(fontsize=8, loc="lower left")
        a = runs["answer"]
        ax[1].plot(a["SimTime"], a["FwFlow"], color="C2", label=t["fw"])
        ax[1].plot(a["SimTime"], a["DrumStmFlow"], color="C7", label=t["steam"])
        ax[1].set_ylabel(t["flow_axis"])
        ax[1].set_ylim(1040, 1140)
        ax[1].legend(fontsize=8, loc="upper left", title=t["answer"], title_fontsize=8)
        ax[2].plot(a["SimTime"], a["Out_DrumLevelCtrl"], color="C4")
        man = [m > 0.5 for m in a["Mode_DrumLevelCtrl"]]
        ax[2].fill_between(a["SimTime"], 0, 1, where=man, color="C4", alpha=0.12,
                           transform=ax[2].get_xaxis_transform(), label=t["man"])
        ax[2].set_ylabel(t["out_axis"], fontsize=8)
        ax[2].set_ylim(-0.15, 0.15)
        ax[2].legend(fontsize=8, loc="lower right")
        ax[2].set_xlabel(t["time"])
        for axis in ax:
            axis.grid(alpha=0.3)
            axis.axvline(120, color="k", lw=0.6)
            axis.axvline(900, color="k", lw=0.6, ls="--")
        ax[0].text(125, 12.5, t["fault"], fontsize=8)
        ax[0].text(905, 12.5, t["clear"], fontsize=8)
        ax[0].set_ylim(-15, 14)
        ax[0].set_title(t["exercise_title"], fontsize=10)
        fig.tight_layout()
        fig.savefig(os.path.join(out, f"guides-exercise-{lang}.png"), dpi=110)
        plt.close(fig)


def damping(out):
    import calda as module
    values = [0.0, 0.3, 0.473, 0.53]
    rows = [{"op": 77.5, "until": 28800, "every": 10, "at": [f"0:GenDamping={d}"]} for d in values]
    result = module.sweep(rows, vars=["GenRotorSpeed"])
    for lang, t in TEXT.items():
        fig, ax = plt.subplots(len(values), 1, figsize=(9, 7), sharex=True)
        for axis, d, row in zip(ax, values, result):
            s = row["series"]
            dev = [w - SYNC for w in s["GenRotorSpeed"]]
            axis.plot(s["SimTime"], dev, lw=0.6)
            label = f"{t['damping']} {d} p.u."
            if row["status"] != "ok":
                label += ": " + t["lost"].format(t=s["SimTime"][-1])
            axis.set_title(label, fontsize=9, loc="left")
            axis.set_ylim(-3, 3)
            axis.grid(alpha=0.3)
        ax[len(values) // 2].set_ylabel(t["speed_axis"])
        ax[-1].set_xlabel(t["time"])
        fig.suptitle(t["damping_title"], fontsize=10)
        fig.tight_layout()
        fig.savefig(os.path.join(out, f"guides-damping-{lang}.png"), dpi=110)
        plt.close(fig)


def sweep(out, work):
    summary = list(csv.DictReader(io.StringIO(
        calda("sweep", "--matrix", os.path.join(EXAMPLES, "guides-estudio.csv"), "--out", "-", cwd=work))))
    for lang, t in TEXT.items():
        fig, ax = plt.subplots(1, 2, figsize=(10, 4))
        labels = [f"{r['row']}\n{r['test-start']} s" for r in summary]
        colors = ["C0" if not r["test-loops"] else "C1" for r in summary]
        ax[0].bar(labels, [float(r["KREV3Perf"]) for r in summary], color=colors)
        ax[0].set_ylim(400, 470)
        ax[0].set_title(t["perf"], fontsize=9)
        ax[0].set_ylabel("KREV3Perf")
        ax[1].bar(labels, [float(r["SupHtrOutTempMaxDev"]) for r in summary], color=colors)
        ax[1].set_title(t["maxdev"], fontsize=9)
        ax[1].set_ylabel("SupHtrOutTempMaxDev [°R]")
        for axis in ax:
            axis.set_xlabel(t["row"])
            axis.grid(alpha=0.3, axis="y")
        handles = [plt.Rectangle((0, 0), 1, 1, color=c) for c in ("C0", "C1")]
        fig.legend(handles, [t["pid"], t["ident"]], loc="lower center", ncol=2, fontsize=8)
        fig.tight_layout(rect=(0, 0.07, 1, 0.95))
        fig.savefig(os.path.join(out, f"guides-sweep-{lang}.png"), dpi=110)
        plt.close(fig)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: guides.py OUTDIR")
    out = os.path.abspath(sys.argv[1])
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="calda-guides-") as work:
        exercise(out, work)
        sweep(out, work)
    damping(out)


if __name__ == "__main__":
    main()
