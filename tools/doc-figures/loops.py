#!/usr/bin/python3
"""Trend plots for the manual's loops chapter, from runs of the program itself.

    tools/doc-figures/loops.py OUTDIR

Runs $CALDA (default build/default/calda) with `calda run ... --csv -` and draws, with matplotlib,
the PNG files the chapter links to. The axis labels are catalogue names and units (the same in
both languages of the manual). Exits non-zero when a run does not end as expected.
"""

import csv
import io
import os
import subprocess
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
CALDA = str((ROOT / os.environ.get("CALDA", "build/default/calda")).resolve())

T_SET = 1459.67  # °R, loop 3's set-point (1000 °F)
P_SET = 2415.0   # psia, loop 2's set-point


def run(args, status=0, stderr_has=None):
    """calda run ARGS --csv -: the rows as a dict of float lists. The run must end with `status`."""
    done = subprocess.run([CALDA, "run", *args, "--csv", "-"], capture_output=True, text=True)
    if done.returncode != status:
        sys.exit(f"loops.py: calda run {' '.join(args)}: estado {done.returncode} (se esperaba {status})\n"
                 f"{done.stderr}")
    if stderr_has and stderr_has not in done.stderr:
        sys.exit(f"loops.py: calda run {' '.join(args)}: falta «{stderr_has}» en stderr:\n{done.stderr}")
    rows = list(csv.DictReader(io.StringIO(done.stdout)))
    if not rows:
        sys.exit(f"loops.py: calda run {' '.join(args)}: ninguna fila")
    return {k: [float(r[k]) for r in rows] for k in rows[0]}


def marks(ax, times, color="0.45"):
    for t in times:
        ax.axvline(t, color=color, lw=0.8, ls=":")


def finish(fig, axes, out, name, legends=None):
    for ax in axes:
        ax.grid(True, color="0.9")
        if legends is None or ax in legends:
            ax.legend(loc="best", fontsize=8, frameon=False)
    axes[-1].set_xlabel("SimTime [s]")
    fig.tight_layout()
    fig.savefig(out / name, dpi=110)
    plt.close(fig)
    print(name)


def identify_and_test(out):
    """Loop 3 identified from t = 20 s, test 1 from t = 300 s with loop 3 taking part, against the
    same test with every loop in PID."""
    v = "SupHtrOutTemp,SupHtrTempCtrlOut,KREV3Mode,SP_LoadCtrlUnit"
    common = ["--test", "1", "--test-start", "300", "--until", "900", "--every", "1", "--vars", v]
    adaptive = run([*common, "--test-loops", "3", "--at", "20:SuperHtrPanel:25=1"])
    pid = run(common)
    fig, axes = plt.subplots(4, 1, figsize=(9, 8.2), sharex=True,
                             gridspec_kw={"height_ratios": [3, 2, 1.2, 1.2]})
    t = adaptive["SimTime"]
    axes[0].plot(pid["SimTime"], pid["SupHtrOutTemp"], color="0.55", label="KREV3Mode = 4 (PID)")
    axes[0].plot(t, adaptive["SupHtrOutTemp"], color="C0", label="KREV3Mode 1 → 2 → 3 → 2 → 3")
    axes[0].axhline(T_SET, color="k", lw=0.8, ls="--", label="KREV3SP = 1459.67")
    axes[0].set_ylabel("SupHtrOutTemp [°R]")
    axes[1].plot(pid["SimTime"], pid["SupHtrTempCtrlOut"], color="0.55", label="PID")
    axes[1].plot(t, adaptive["SupHtrTempCtrlOut"], color="C0", label="KREV3")
    axes[1].set_ylabel("SupHtrTempCtrlOut [señal]")
    axes[2].step(t, adaptive["KREV3Mode"], where="post", color="C0", label="KREV3Mode")
    axes[2].set_yticks([1, 2, 3, 4, 5])
    axes[2].set_ylabel("KREV3Mode")
    axes[3].plot(t, [120 * x for x in adaptive["SP_LoadCtrlUnit"]], color="C2", label="120 × SP_LoadCtrlUnit")
    axes[3].set_ylabel("[MW]")
    for ax in axes:
        marks(ax, [20, 300, 390])
    finish(fig, axes, out, "loops-identify-test1.png")


def loop2_sign(out):
    """Loop 2 identified from t = 20 s under its PID at the default gain 20 and at 10."""
    v = "SupHtrOutPress,PresCtrlOut,KREV2Mode"
    runs = {kp: run(["--at", f"0:KREV2Kp={kp}", "--at", "20:SteamPanel:34=1", "--until", "600", "--every", "1",
                     "--vars", v]) for kp in (20, 10)}
    fig, axes = plt.subplots(3, 1, figsize=(9, 6.6), sharex=True, gridspec_kw={"height_ratios": [3, 2, 1.2]})
    for kp, color in ((20, "C3"), (10, "C0")):
        r = runs[kp]
        axes[0].plot(r["SimTime"], r["SupHtrOutPress"], color=color, label=f"KREV2Kp = {kp}")
        axes[1].plot(r["SimTime"], r["PresCtrlOut"], color=color, label=f"KREV2Kp = {kp}")
        axes[2].step(r["SimTime"], r["KREV2Mode"], where="post", color=color, label=f"KREV2Kp = {kp}")
    axes[0].axhline(P_SET, color="k", lw=0.8, ls="--", label="KREV2SP = 2415")
    axes[0].set_ylabel("SupHtrOutPress [psia]")
    axes[1].set_ylabel("PresCtrlOut [señal]")
    axes[2].set_yticks([1, 2, 3, 4, 5])
    axes[2].set_ylabel("KREV2Mode")
    for ax in axes:
        marks(ax, [20, 80])
    finish(fig, axes, out, "loops-loop2-sign.png", legends=[axes[0]])


def three_loops(out):
    """The three loops identified at once from t = 20 s, loops 1 and 3 at once, and loop 1 from 20 s
    then loop 3 from 200 s."""
    v = "SupHtrOutPress,SupHtrOutTemp,DrumLevel,FwValvePressDrop"
    common = ["--until", "900", "--every", "1", "--vars", v]
    three = run([*common, "--at", "20:FeedWtrPanel:35=1", "--at", "20:SteamPanel:34=1",
                 "--at", "20:SuperHtrPanel:25=1"], status=3, stderr_has="DrumWtrVol")
    two = run([*common, "--at", "20:FeedWtrPanel:35=1", "--at", "20:SuperHtrPanel:25=1"],
              status=3, stderr_has="DrumWtrVol")
    apart = run([*common, "--at", "20:FeedWtrPanel:35=1", "--at", "200:SuperHtrPanel:25=1"])
    fig, axes = plt.subplots(4, 1, figsize=(9, 8.2), sharex=True)
    for r, color, label in ((three, "C3", "KREV1, KREV2, KREV3: t = 20"),
                            (two, "C1", "KREV1, KREV3: t = 20"),
                            (apart, "C0", "KREV1: t = 20; KREV3: t = 200")):
        axes[0].plot(r["SimTime"], r["SupHtrOutPress"], color=color, label=label)
        axes[1].plot(r["SimTime"], r["SupHtrOutTemp"], color=color, label=label)
        axes[2].plot(r["SimTime"], r["DrumLevel"], color=color, label=label)
        axes[3].plot(r["SimTime"], r["FwValvePressDrop"], color=color, label=label)
        if r is not apart:
            for ax in axes:
                ax.axvline(r["SimTime"][-1], color=color, lw=1.0)
    axes[0].set_ylabel("SupHtrOutPress [psia]")
    axes[1].set_ylabel("SupHtrOutTemp [°R]")
    axes[2].set_ylabel("DrumLevel")
    axes[3].set_ylabel("FwValvePressDrop [psi]")
    for ax in axes:
        marks(ax, [20, 200])
    finish(fig, axes, out, "loops-three-loops.png", legends=[axes[0]])


def conventional(out):
    """Two conventional stations: the drum level set-point from 0 to 2 at t = 10 s (77.5 %), and the
    furnace pressure loop in MAN at 20 s, three presses of BAJAR at 30 s, back to AUTO at 120 s."""
    level = run(["--op", "77.5", "--until", "400", "--every", "1", "--at", "10:FeedWtrPanel:18=2",
                 "--vars", "DrumLevel,Out_DrumLevelCtrl"])
    furnace = run(["--op", "77.5", "--until", "300", "--every", "1", "--at", "20:Mode_FncPressCtrl=1",
                   "--at", "30:BAJAR FncPressCtrl", "--at", "30:BAJAR FncPressCtrl", "--at", "30:BAJAR FncPressCtrl",
                   "--at", "120:Mode_FncPressCtrl=0", "--vars", "FncPress,Out_FncPressCtrl,Int_FncPressCtrl"])
    fig, axes = plt.subplots(2, 2, figsize=(11, 5.6), sharex="col")
    t = level["SimTime"]
    axes[0][0].plot(t, level["DrumLevel"], color="C0", label="DrumLevel")
    axes[0][0].step([0, 10, 400], [0, 2, 2], where="post", color="k", lw=0.8, ls="--", label="SP_DrumLevelCtrl")
    axes[0][0].set_ylabel("DrumLevel")
    axes[1][0].plot(t, level["Out_DrumLevelCtrl"], color="C1", label="Out_DrumLevelCtrl")
    axes[1][0].set_ylabel("[señal]")
    axes[1][0].set_xlabel("SimTime [s]")
    t = furnace["SimTime"]
    axes[0][1].plot(t, furnace["FncPress"], color="C0", label="FncPress")
    axes[0][1].axhline(14.7, color="k", lw=0.8, ls="--", label="SP_FncPressCtrl = 14.7")
    axes[0][1].set_ylabel("FncPress [psia]")
    axes[1][1].plot(t, furnace["Out_FncPressCtrl"], color="C1", label="Out_FncPressCtrl")
    axes[1][1].plot(t, furnace["Int_FncPressCtrl"], color="C4", label="Int_FncPressCtrl")
    axes[1][1].set_ylabel("[señal]")
    axes[1][1].set_xlabel("SimTime [s]")
    for ax in (axes[0][1], axes[1][1]):
        marks(ax, [20, 30, 120])
    for ax in axes.flat:
        ax.grid(True, color="0.9")
        ax.legend(loc="best", fontsize=8, frameon=False)
    fig.tight_layout()
    fig.savefig(out / "loops-conventional.png", dpi=110)
    plt.close(fig)
    print("loops-conventional.png")


def main():
    if len(sys.argv) != 2:
        sys.exit("uso: loops.py DIRECTORIO_DE_SALIDA")
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    identify_and_test(out)
    loop2_sign(out)
    three_loops(out)
    conventional(out)


if __name__ == "__main__":
    main()
