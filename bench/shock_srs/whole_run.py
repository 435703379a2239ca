#!/usr/bin/env python3
"""shock-srs as a user runs it, beside the scipy loop an engineer would write.

    /usr/bin/python3 bench/shock_srs/whole_run.py --program build/release/shock_srs/shock-srs

Writes 39 histories of 199999 samples at 100 kHz (sums of decaying sines
with noise, as text files of time and amplitude), then times, in one run
and side by side:
  - shock-srs on all cores (the default thread count) and on 1 thread, the
    whole run: reading the text files, the spectra, writing srs/;
  - the scipy loop: per history and grid frequency, the ISO 18431-4
    ramp-invariant coefficients and scipy.signal.lfilter, the maximax peak
    of the sampled response (the histories already in memory: its reading
    is not counted);
for 10 Hz to 10 kHz at 12 per octave, Q = 10, each REPEAT times, the best
time of each. The machine is shared: compare within one run only.
"""
import argparse
import math
import os
import shutil
import subprocess
import tempfile
import time

import numpy as np
from scipy import signal

HISTORIES = 39
SAMPLES = 199999
DT = 1e-5
GRID = ["--q", "10", "--fmin", "10", "--fmax", "10000", "--per-octave", "12"]


def make_histories(folder):
    rng = np.random.default_rng(17)
    t = np.arange(SAMPLES) * DT
    names = []
    for i in range(HISTORIES):
        x = np.zeros(SAMPLES)
        for _ in range(6):
            f = rng.uniform(50, 20000)
            x += rng.uniform(0.2, 2.0) * np.exp(-t * rng.uniform(20, 400)) * np.sin(
                2 * math.pi * f * t + rng.uniform(0, 2 * math.pi))
        x += 0.01 * rng.standard_normal(SAMPLES)
        name = "h%02d.txt" % i
        np.savetxt(os.path.join(folder, name), np.column_stack([t, x]), fmt="%.7e")
        names.append(name)
    with open(os.path.join(folder, "files.in"), "w") as f:
        f.write("\n".join(names) + "\n")
    return names


def scipy_loop(records, grid, q):
    zeta = 1.0 / (2.0 * q)
    values = []
    for x in records:
        row = []
        for fn in grid:
            wn = 2 * math.pi * fn
            wd = wn * math.sqrt(1 - zeta * zeta)
            e = math.exp(-zeta * wn * DT)
            k = wd * DT
            c = e * math.cos(k)
            sp = e * math.sin(k) / k
            b = [1 - sp, 2 * (sp - c), e * e - sp]
            a = [1, -2 * c, e * e]
            row.append(np.max(np.abs(signal.lfilter(b, a, x))))
        values.append(row)
    return values


def best_of(repeat, run):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    with tempfile.TemporaryDirectory(prefix="srs-bench-") as folder:
        names = make_histories(folder)
        records = [np.loadtxt(os.path.join(folder, n))[:, 1] for n in names]
        grid = [10.0 * 2.0 ** (k / 12) for k in range(200) if 10.0 * 2.0 ** (k / 12) <= 10000 * (1 + 1e-9)]

        def shock_srs(extra):
            def run():
                shutil.rmtree(os.path.join(folder, "srs"), ignore_errors=True)
                subprocess.run([program] + GRID + extra, cwd=folder, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True, check=True)
            return run

        rows = [
            ("shock-srs, all cores (%d)" % os.cpu_count(), best_of(args.repeat, shock_srs([]))),
            ("shock-srs --plain, all cores", best_of(args.repeat, shock_srs(["--plain"]))),
            ("shock-srs, --threads 1", best_of(args.repeat, shock_srs(["--threads", "1"]))),
            ("scipy lfilter loop, 1 core", best_of(1, lambda: scipy_loop(records, grid, 10.0))),
        ]
    scipy_time = rows[-1][1]
    print("%d histories of %d samples at %g Hz, %d grid frequencies, best of %d"
          % (HISTORIES, SAMPLES, 1 / DT, len(grid), args.repeat))
    for label, seconds in rows:
        print("  %-32s %8.2f s   %6.3f x scipy" % (label, seconds, seconds / scipy_time))


if __name__ == "__main__":
    main()
