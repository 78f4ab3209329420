#!/usr/bin/env python3
"""The largest deviation of one variable in each window of a calda run's CSV.

    python3 plant-envelope.py FILE.csv NAME REFERENCE WINDOW

prints, for every WINDOW seconds of simulated time, the largest |NAME - REFERENCE| in the rows of
FILE.csv (written by calda run --csv with NAME among its --vars), with the time it was reached.
A last window that the rows cover for less than half its length is left out.
"""
import csv
import sys


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    path, name, ref, window = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
    current, peak, when, first = None, -1.0, 0.0, 0.0
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            t = float(row["SimTime"])
            k = int(t // window)
            if k != current:
                if current is not None:
                    print(f"{current * window:8.0f} s – {(current + 1) * window:8.0f} s: "
                          f"{peak:.3g} (t = {when:.1f} s)")
                current, peak, first = k, -1.0, t
            last = t
            d = abs(float(row[name]) - ref)
            if d > peak:
                peak, when = d, t
    if current is not None and last - first >= window / 2:
        print(f"{current * window:8.0f} s – {(current + 1) * window:8.0f} s: "
              f"{peak:.3g} (t = {when:.1f} s)")


if __name__ == "__main__":
    main()
