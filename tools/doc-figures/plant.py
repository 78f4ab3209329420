#!/usr/bin/python3
"""Figures of the manual's plant chapter (docs/en/plant.md, docs/es/plant.md).

    tools/doc-figures/plant.py OUTDIR

Runs the program found as $CALDA (default build/default/calda) in batch and plots its CSV with
matplotlib: the generator's rotor swing at 100 % and 77.5 % over eight hours, the furnace-pressure
loop at full load and in test 1, and the main variables of test 1's load ramp. Each figure is
written in OUTDIR twice, with its texts in English and in Spanish (plant-NAME-en.png,
plant-NAME-es.png), from the same runs. Exits non-zero when a run fails (a run that the published
model stops on a limit of simulation is accepted only where that stop is the point of the figure).
"""
import csv
import io
import math
import os
import subprocess
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

CALDA = os.environ.get("CALDA", "build/default/calda")
SYNC = 376.991  # rad/s, the bus frequency
MW_PER_SIGNAL = 1.355e-6 * 531360000 / 6  # load demand in MW per unit of SP_LoadCtrlUnit
LANGS = ("en", "es")

TEXT = {
    "en": {
        "swing_title": "Rotor swing, every loop in its default mode",
        "alarm": "±1 % (RotorSpeedH/L)",
        "out_of_step": "±5 %: out of step, the run stops",
        "sim_time_h": "simulated time [h]",
        "swing_ylabel": "|GenRotorSpeed − 376.991| [rad/s]\n(largest in each minute)",
        "limit_cycle": "100 %: the swing at its limit cycle (dotted: π/2)",
        "eighth_hour": "t − 27000 s (the eighth hour)",
        "last_minute": "77.5 %: the last minute before the generator falls out of step",
        "stops_at": "t − {end:.1f} s (the run stops at the limit of simulation)",
        "full_hour": "100 %, one hour",
        "damper": "FncPressActPos (ID damper)",
        "int_state": "Int_FncPressCtrl (the state)",
        "int_read": "as the law reads it (held at 5)",
        "sim_time_s": "simulated time [s]",
        "tests_t0": "Test 1 started at T0 = 300 s and at T0 = 3600 s",
        "t_minus_t0": "t − T0 [s] (the ramp lasts 90 s)",
        "signal": "signal",
        "ramp_title": "Test 1: load demand from 100 % to 77.5 % in 90 s, every loop in its default mode",
        "demand": "load demand",
        "power_title": "Power and load demand",
        "press_title": "Main-steam and drum pressure",
        "temp_title": "Main-steam and reheat temperature",
        "level_title": "Drum level",
        "level": "level",
        "flows_title": "Steam, feedwater and spray flows",
        "firing_title": "Fuel, air and recirculated gas",
        "ramp_xlabel": "simulated time [s] (shaded: the ramp)",
    },
    "es": {
        "swing_title": "Oscilación del rotor, todos los lazos en su modo por omisión",
        "alarm": "±1 % (RotorSpeedH/L)",
        "out_of_step": "±5 %: pérdida de sincronismo, la corrida se detiene",
        "sim_time_h": "tiempo simulado [h]",
        "swing_ylabel": "|GenRotorSpeed − 376.991| [rad/s]\n(la mayor de cada minuto)",
        "limit_cycle": "100 %: la oscilación en su ciclo límite (punteada: π/2)",
        "eighth_hour": "t − 27000 s (la octava hora)",
        "last_minute": "77.5 %: el último minuto antes de que el generador pierda el sincronismo",
        "stops_at": "t − {end:.1f} s (la corrida se detiene en el límite de simulación)",
        "full_hour": "100 %, una hora",
        "damper": "FncPressActPos (compuerta de tiro inducido)",
        "int_state": "Int_FncPressCtrl (el estado)",
        "int_read": "como lo lee la ley (mantenido en 5)",
        "sim_time_s": "tiempo simulado [s]",
        "tests_t0": "Prueba 1 iniciada en T0 = 300 s y en T0 = 3600 s",
        "t_minus_t0": "t − T0 [s] (la rampa dura 90 s)",
        "signal": "señal",
        "ramp_title": "Prueba 1: demanda de carga de 100 % a 77.5 % en 90 s, todos los lazos en su modo por omisión",
        "demand": "demanda de carga",
        "power_title": "Potencia y demanda de carga",
        "press_title": "Presión del vapor principal y del domo",
        "temp_title": "Temperatura del vapor principal y de recalentado",
        "level_title": "Nivel del domo",
        "level": "nivel",
        "flows_title": "Flujos de vapor, de agua de alimentación y de atemperación",
        "firing_title": "Combustible, aire y gases recirculados",
        "ramp_xlabel": "tiempo simulado [s] (sombreado: la rampa)",
    },
}


def run(args, names, stop=None):
    """calda run ARGS --vars NAMES --csv -: a dict of float lists, SimTime first.

    stop: the limit of simulation the run is expected to reach (status 3 naming it), or None
    for a run that must end normally (status 0)."""
    cmd = [CALDA, "run", *args, "--vars", ",".join(names), "--csv", "-"]
    r = subprocess.run(cmd, capture_output=True, text=True)
    expected = 0 if stop is None else 3
    if r.returncode != expected or (stop is not None and stop not in r.stderr):
        sys.stderr.write(f"plant.py: {' '.join(cmd)}: status {r.returncode}\n{r.stderr}")
        sys.exit(1)
    reader = csv.reader(io.StringIO(r.stdout))
    header = next(reader)
    cols = {h: [] for h in header}
    for row in reader:
        for h, v in zip(header, row):
            cols[h].append(float(v))
    return cols


def envelope(t, x, window):
    """Largest |x| in each window of `window` seconds: (window centres in h, maxima). A last
    window holding less than 10 s of samples (the single row at the end of a run) is left out."""
    centres, peaks = [], []
    start, peak, first = 0.0, 0.0, None
    for ti, xi in zip(t, x):
        while ti >= start + window:
            if first is not None:
                centres.append((start + window / 2) / 3600)
                peaks.append(peak)
            start += window
            peak, first = 0.0, None
        if first is None:
            first = ti
        peak = max(peak, abs(xi))
    if first is not None and t[-1] - first >= 10.0:
        centres.append((start + window / 2) / 3600)
        peaks.append(peak)
    return centres, peaks


def window(cols, t0, t1):
    idx = [i for i, t in enumerate(cols["SimTime"]) if t0 <= t <= t1]
    return {k: [v[i] for i in idx] for k, v in cols.items()}


def f_of_r(v):
    return [x - 459.67 for x in v]


def legend_of(ax, ax2, **kw):
    lines = ax.get_legend_handles_labels()
    lines2 = ax2.get_legend_handles_labels()
    ax.legend(lines[0] + lines2[0], lines[1] + lines2[1], fontsize=8, **kw)


# ---- the rotor swing ----

def rotor_swing_runs():
    names = ["GenRotorSpeed", "GenRotorAngle", "GenElecPower"]
    eight_h = ["--until", "28800", "--every", "0.1"]
    return {
        "r100": run(["--op", "100", *eight_h], names),
        "r77": run(["--op", "77.5", *eight_h], names, stop="GenRotorSpeed"),
        "d53": run(["--op", "77.5", "--generator-damping", "0.53", *eight_h], names[:1]),
        "d60": run(["--op", "77.5", "--generator-damping", "0.6", *eight_h], names[:1]),
    }


def rotor_swing(out, lang, d):
    T = TEXT[lang]
    fig, axes = plt.subplots(3, 1, figsize=(9, 10.5))
    ax = axes[0]
    for key, label, style in [
        ("r100", "100 %", "C0-"),
        ("r77", "77.5 %", "C3-"),
        ("d53", "77.5 %, --generator-damping 0.53", "C3--"),
        ("d60", "77.5 %, --generator-damping 0.6", "C3:"),
    ]:
        cols = d[key]
        dev = [w - SYNC for w in cols["GenRotorSpeed"]]
        h, peak = envelope(cols["SimTime"], dev, 60.0)
        ax.semilogy(h, peak, style, label=label)
    ax.axhline(0.01 * SYNC, color="0.4", lw=0.8, ls="-.")
    ax.text(8.0, 0.01 * SYNC * 1.15, T["alarm"], ha="right", va="bottom", fontsize=8)
    ax.axhline(0.05 * SYNC, color="0.2", lw=0.8, ls="-.")
    ax.text(8.0, 0.05 * SYNC * 1.15, T["out_of_step"], ha="right", va="bottom", fontsize=8)
    ax.set_xlim(0, 8)
    ax.set_ylim(1e-6, 100)
    ax.set_xlabel(T["sim_time_h"])
    ax.set_ylabel(T["swing_ylabel"])
    ax.set_title(T["swing_title"])
    ax.legend(loc="lower right", fontsize=8)
    ax.grid(True, which="major", alpha=0.3)

    ax = axes[1]
    w = window(d["r100"], 27000, 27030)
    t = [x - 27000 for x in w["SimTime"]]
    ax.plot(t, [x - SYNC for x in w["GenRotorSpeed"]], "C0-", label="GenRotorSpeed − 376.991 [rad/s]")
    ax.plot(t, w["GenRotorAngle"], "C2-", label="GenRotorAngle [rad]")
    ax.axhline(math.pi / 2, color="C2", lw=0.6, ls=":")
    ax.set_ylabel("rad/s, rad")
    ax2 = ax.twinx()
    ax2.plot(t, [p * 1.355e-6 for p in w["GenElecPower"]], "C1-", lw=0.8, label="GenElecPower [MW]")
    ax2.set_ylabel("GenElecPower [MW]", color="C1")
    ax.set_xlabel(T["eighth_hour"], labelpad=1)
    ax.set_title(T["limit_cycle"])
    legend_of(ax, ax2, loc="upper center", ncol=3, bbox_to_anchor=(0.5, -0.18))
    ax.grid(True, alpha=0.3)

    ax = axes[2]
    r77 = d["r77"]
    end = r77["SimTime"][-1]
    w = window(r77, end - 60, end)
    t = [x - end for x in w["SimTime"]]
    ax.plot(t, [x - SYNC for x in w["GenRotorSpeed"]], "C3-", label="GenRotorSpeed − 376.991 [rad/s]")
    ax.set_ylabel("GenRotorSpeed − 376.991 [rad/s]", color="C3")
    ax2 = ax.twinx()
    ax2.plot(t, w["GenRotorAngle"], "C2-", label="GenRotorAngle [rad]")
    ax2.set_ylabel("GenRotorAngle [rad]", color="C2")
    ax.set_xlabel(T["stops_at"].format(end=end))
    ax.set_title(T["last_minute"])
    legend_of(ax, ax2, loc="upper left")
    ax.grid(True, alpha=0.3)

    fig.tight_layout()
    fig.savefig(os.path.join(out, f"plant-rotor-swing-{lang}.png"), dpi=100)
    plt.close(fig)


# ---- the furnace-pressure loop ----

FNC = ["FncPress", "SP_FncPressCtrl", "Out_FncPressCtrl", "FncPressActPos", "Int_FncPressCtrl"]


def furnace_pressure_runs():
    return {
        "full": run(["--op", "100", "--until", "3600", "--every", "10"], FNC),
        "ramps": [(t0, run(["--test", "1", "--test-start", str(t0), "--until", str(t0 + 1500),
                            "--every", "1"], FNC)) for t0 in (300, 3600)],
    }


def furnace_pressure(out, lang, d):
    T = TEXT[lang]
    full = d["full"]
    fig, axes = plt.subplots(3, 2, figsize=(11, 8), sharex="col")
    t = full["SimTime"]
    ax = axes[0][0]
    ax.plot(t, full["FncPress"], "C0-", label="FncPress")
    ax.plot(t, full["SP_FncPressCtrl"], "k--", lw=0.8, label="SP_FncPressCtrl")
    ax.set_title(T["full_hour"])
    ax = axes[1][0]
    ax.plot(t, full["Out_FncPressCtrl"], "C1-", label="Out_FncPressCtrl")
    ax.plot(t, full["FncPressActPos"], "C2--", label=T["damper"])
    ax = axes[2][0]
    ax.plot(t, full["Int_FncPressCtrl"], "C4-", label=T["int_state"])
    ax.axhline(5, color="C4", ls=":", label=T["int_read"])
    ax.set_xlabel(T["sim_time_s"])

    for (t0, cols), style in zip(d["ramps"], ["-", "--"]):
        t = [x - t0 for x in cols["SimTime"]]
        tag = f"T0 = {t0} s"
        axes[0][1].plot(t, cols["FncPress"], "C0" + style, label=f"FncPress, {tag}")
        axes[1][1].plot(t, cols["Out_FncPressCtrl"], "C1" + style, label=f"Out_FncPressCtrl, {tag}")
        axes[2][1].plot(t, cols["Int_FncPressCtrl"], "C4" + style, label=f"Int_FncPressCtrl, {tag}")
    axes[0][1].axhline(14.7, color="k", ls="--", lw=0.8, label="SP_FncPressCtrl")
    axes[0][1].set_title(T["tests_t0"])
    axes[2][1].axhline(5, color="0.3", lw=0.6, ls=":")
    axes[2][1].set_xlabel(T["t_minus_t0"])
    axes[2][1].set_xlim(-300, 1500)
    for row in axes:
        for ax in row:
            ax.grid(True, alpha=0.3)
            ax.legend(fontsize=8)
    for ax in axes[1]:
        ax.axhline(5, color="0.3", lw=0.6, ls=":")
        ax.set_ylim(3.8, 5.1)
        ax.set_ylabel(T["signal"])
    for ax in axes[2]:
        ax.set_ylabel(T["signal"])
    for ax in axes[0]:
        ax.set_ylabel("psia")
    fig.tight_layout()
    fig.savefig(os.path.join(out, f"plant-furnace-pressure-{lang}.png"), dpi=100)
    plt.close(fig)


# ---- test 1's load ramp ----

def load_ramp_runs():
    names = ["SP_LoadCtrlUnit", "TurbPowerMW", "SupHtrOutPress", "DrumPress", "SupHtrOutTemp",
             "ReHtrOutTemp", "SP_ReHtrTempCtrl", "DrumLevel", "FwFlow", "DrumStmFlow",
             "TurbStmFlow", "SupHtrSprayFlow", "FuelFlow", "AirFlow", "GasRecircFlow"]
    return run(["--test", "1", "--test-start", "60", "--until", "1200", "--every", "1",
                "--from-zero"], names)


def load_ramp(out, lang, c):
    T = TEXT[lang]
    t = c["SimTime"]
    fig, axes = plt.subplots(3, 2, figsize=(11, 9), sharex=True)

    ax = axes[0][0]
    ax.plot(t, [s * MW_PER_SIGNAL for s in c["SP_LoadCtrlUnit"]], "k--", lw=0.8, label=T["demand"])
    ax.plot(t, c["TurbPowerMW"], "C0-", label="TurbPowerMW")
    ax.set_ylabel("MW")
    ax.set_title(T["power_title"])

    ax = axes[0][1]
    ax.plot(t, c["SupHtrOutPress"], "C0-", label="SupHtrOutPress")
    ax.plot(t, c["DrumPress"], "C1-", label="DrumPress")
    ax.set_ylabel("psia")
    ax.set_title(T["press_title"])

    ax = axes[1][0]
    ax.plot(t, f_of_r(c["SupHtrOutTemp"]), "C3-", label="SupHtrOutTemp")
    ax.plot(t, f_of_r(c["ReHtrOutTemp"]), "C1-", label="ReHtrOutTemp")
    ax.plot(t, f_of_r(c["SP_ReHtrTempCtrl"]), "C1--", lw=0.8, label="SP_ReHtrTempCtrl")
    ax.set_ylabel("°F")
    ax.set_title(T["temp_title"])

    ax = axes[1][1]
    ax.plot(t, c["DrumLevel"], "C0-", label="DrumLevel")
    ax.set_ylabel(T["level"])
    ax.set_title(T["level_title"])

    ax = axes[2][0]
    ax.plot(t, c["TurbStmFlow"], "C0-", label="TurbStmFlow")
    ax.plot(t, c["DrumStmFlow"], "C1-", label="DrumStmFlow")
    ax.plot(t, c["FwFlow"], "C2-", label="FwFlow")
    ax.plot(t, c["SupHtrSprayFlow"], "C3-", label="SupHtrSprayFlow")
    ax.set_ylabel("lb/s")
    ax.set_title(T["flows_title"])

    ax = axes[2][1]
    ax.plot(t, [10 * f for f in c["FuelFlow"]], "C3-", label="FuelFlow × 10")
    ax.plot(t, c["AirFlow"], "C0-", label="AirFlow")
    ax.plot(t, c["GasRecircFlow"], "C2-", label="GasRecircFlow")
    ax.set_ylabel("lb/s")
    ax.set_title(T["firing_title"])

    for row in axes:
        for ax in row:
            ax.axvspan(60, 150, color="0.9", zorder=0)
            ax.legend(fontsize=8)
            ax.grid(True, alpha=0.3)
    for ax in axes[2]:
        ax.set_xlabel(T["ramp_xlabel"])
    fig.suptitle(T["ramp_title"])
    fig.tight_layout()
    fig.savefig(os.path.join(out, f"plant-load-ramp-{lang}.png"), dpi=100)
    plt.close(fig)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("uso: plant.py DIRECTORIO_DE_SALIDA\n")
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    swing, furnace, ramp = rotor_swing_runs(), furnace_pressure_runs(), load_ramp_runs()
    for lang in LANGS:
        rotor_swing(out, lang, swing)
        furnace_pressure(out, lang, furnace)
        load_ramp(out, lang, ramp)
    return 0


if __name__ == "__main__":
    sys.exit(main())
