"""The performance figures, each beside its goal and, where a ratio says more than a time, beside a
reference measured in the same run (run by `make bench`):

- the tick on the real path (the panels' timer event, the step, the display refresh, the limits)
  and the engine's tick alone, in microseconds and as a multiple of real time (a tick is 0.1 s);
- an adaptive controller sample at the largest structure (NA = NB = 3, NK = 10) and the
  pole-placement synthesis, and the sample as a multiple of the tick;
- heap allocations per tick on the real path;
- a 3600 s `calda run` as a whole process (start-up included), and the start-up alone
  (`calda run --until 0`, and with the panels loaded), against a process that does nothing;
- the sweep's parallel efficiency at each thread count (its time at one thread measured in the same
  run), at most the machine's cores.

    python3 bench/figures.py build/default
"""

import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time


# The single-threaded figures are measured on one processor, the same each time (the last this
# program may use), so that a move between processors does not enter the times: this program is
# pinned there, and its children with it; the sweeps are given every processor back.
ALLOWED = os.sched_getaffinity(0)
PINNED = max(ALLOWED)


def bench_json(build, pattern, repetitions):
    """Runs calda_bench on the benchmarks matching `pattern`; returns {name: median real time (ns)} and
    {name: counters} (of the median aggregate)."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as f:
        out = f.name
    try:
        subprocess.run([os.path.join(build, "calda_bench"), f"--benchmark_filter={pattern}",
                        f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
                        f"--benchmark_out={out}", "--benchmark_out_format=json"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            data = json.load(f)
    finally:
        os.unlink(out)
    times, counters = {}, {}
    for b in data["benchmarks"]:
        if repetitions > 1 and b.get("aggregate_name") != "median":
            continue
        name = b["run_name"]
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        times[name] = b["real_time"] * scale
        counters[name] = {k: v for k, v in b.items() if isinstance(v, (int, float))}
    return times, counters


def process_time(argv, repeats):
    """The median wall time of a whole process, in seconds (its output thrown away)."""
    times = []
    for _ in range(repeats):
        t = time.perf_counter()
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - t)
    return statistics.median(times)


def main():
    build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/default")
    calda = os.path.join(build, "calda")
    rows = []
    os.sched_setaffinity(0, {PINNED})

    def row(what, value, goal="", ratio=""):
        rows.append((what, value, goal, ratio))

    times, counters = bench_json(build, "BM_ConsoleTick|BM_Tick$|BM_AdaptiveSample|BM_PolePlacement", 9)
    tick = times["BM_ConsoleTick"] / 1e3
    row("tick, real path (panels, display, limits)", f"{tick:.2f} µs", "≤ 2.0 µs", f"{1e5 / tick:,.0f}× real time")
    engine = times["BM_Tick"] / 1e3
    row("tick, engine alone", f"{engine:.2f} µs", "", f"{1e5 / engine:,.0f}× real time")
    sample = times["BM_AdaptiveSample"] / 1e3
    row("adaptive sample, NA = NB = 3, NK = 10", f"{sample:.2f} µs", "≤ 8 µs", f"{sample / tick:.2f} ticks")
    design = times["BM_PolePlacement"] / 1e3
    row("pole-placement synthesis, nd = 13", f"{design:.2f} µs", "", f"{design / sample:.0%} of the sample")

    _, alloc = bench_json(build, "BM_Allocations", 1)
    counted = [c["allocations"] for name, c in alloc.items() if name.startswith("BM_Allocations") and "allocations" in c]
    row("heap allocations: 1000 stages, steps, ticks, panel ticks", f"{counted[0]:g}" if counted else "?", "0")

    with tempfile.TemporaryDirectory() as tmp:
        csv = os.path.join(tmp, "hora.csv")
        nothing = process_time(["/bin/true"], 15)
        hour = process_time([calda, "run", "--until", "3600", "--csv", csv], 15)
        row("calda run --until 3600 (whole process)", f"{hour * 1e3:.1f} ms", "≤ 85 ms", f"{3600 / hour:,.0f}× real time")
        start = process_time([calda, "run", "--until", "0", "--csv", csv], 25)
        row("start-up: calda run --until 0", f"{start * 1e3:.2f} ms", "≤ 5 ms",
            f"{start / nothing:.1f}× /bin/true ({nothing * 1e3:.2f} ms); {start / hour:.1%} of the hour")
        panels = process_time([calda, "run", "--until", "0", "--at", "0:StartFun", "--csv", csv], 25)
        row("start-up with the panels loaded", f"{panels * 1e3:.2f} ms", "≤ 5 ms", f"{panels / nothing:.1f}× /bin/true")

    cores = os.cpu_count() or 1
    os.sched_setaffinity(0, ALLOWED)
    sweep, sweep_counters = bench_json(build, "BM_Sweep", 1)
    runs = []
    for name in sweep:
        m = re.match(r"BM_Sweep(Mixed)?/(\d+)", name)
        if m:
            runs.append((bool(m.group(1)), int(m.group(2)), name))
    for mixed, threads, name in sorted(runs):
        c = sweep_counters[name]
        used = int(c.get("cores_used", min(threads, cores)))
        eff, rate = c.get("efficiency"), c.get("runs_per_s")
        rows_kind = "128 rows of unequal length" if mixed else "128 equal rows"
        row(f"sweep, {rows_kind}, {threads} threads ({used} cores)", f"{rate:.0f} runs/s" if rate else "",
            "≥ 85 %" if threads == 16 and not mixed else "",
            f"{eff:.0%} efficient (1 thread of the same run)" if eff is not None else "")

    width = [max(len(r[i]) for r in rows) for i in range(4)]
    print(f"\nFigures ({cores} cores)")
    for r in rows:
        print("  " + "  ".join(r[i].ljust(width[i]) for i in range(4)).rstrip())
    print(f"(single-threaded figures on processor {PINNED}; the sweeps on all)")


if __name__ == "__main__":
    main()
