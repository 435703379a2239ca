#!/usr/bin/env python3
"""The error of shock-srs's spectra per samples per cycle, accurate and --plain.

    /usr/bin/python3 bench/shock_srs/accuracy.py --program build/release/shock_srs/shock-srs

Twenty records of 2000 samples (sums of three decaying sines between fs/20
and fs/3, starting at zero, with white noise at 2 % of their size) go
through the whole program, once as it is and once with --plain, on a grid
of 12 per octave from fs/20 to fs/2.5, Q = 10, maximax. The reference is
the band-limited truth: the record, zeros around it, ideally interpolated
by 64 through the FFT, then the exact filter on the fine samples
(tests/shock_srs/srs_reference.py). Prints, per grid frequency, its
samples per cycle and the largest relative error over the records of each.
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "shock_srs"))
import srs_reference  # noqa: E402

RECORDS = 20
SAMPLES = 2000
DT = 1e-4  # 10 kHz
FS = 1 / DT
GRID = ["--q", "10", "--fmin", "%r" % (FS / 20), "--fmax", "%r" % (FS / 2.5),
        "--per-octave", "12"]


def records():
    rng = np.random.default_rng(2026)
    t = np.arange(SAMPLES) * DT
    for _ in range(RECORDS):
        x = np.zeros(SAMPLES)
        for _ in range(3):
            f = rng.uniform(FS / 20, FS / 3)
            x += rng.uniform(0.3, 1.0) * np.exp(-t * rng.uniform(50, 500)) * np.sin(2 * math.pi * f * t)
        yield x + 0.02 * rng.standard_normal(SAMPLES)


def spectra(program, folder, extra):
    subprocess.run([program] + GRID + extra + ["--out", "out"], cwd=folder,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   start_new_session=True, check=True)
    found = []
    for k in range(RECORDS):
        numbers = np.loadtxt(os.path.join(folder, "out", "r%02d.srs" % k))
        found.append(numbers)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    with tempfile.TemporaryDirectory(prefix="srs-accuracy-") as folder:
        data = list(records())
        for k, x in enumerate(data):
            t = np.arange(SAMPLES) * DT
            np.savetxt(os.path.join(folder, "r%02d.txt" % k), np.column_stack([t, x]), fmt="%.17g")
        with open(os.path.join(folder, "files.in"), "w") as f:
            f.write("".join("r%02d.txt\n" % k for k in range(RECORDS)))
        accurate = spectra(program, folder, [])
        plain = spectra(program, folder, ["--plain"])
    grid = accurate[0][:, 0]
    worst_accurate = np.zeros(len(grid))
    worst_plain = np.zeros(len(grid))
    for k, x in enumerate(data):
        reference = np.array(srs_reference.srs(x, DT, grid, 10.0, "maximax", False))
        worst_accurate = np.maximum(worst_accurate, np.abs(accurate[k][:, 1] / reference - 1))
        worst_plain = np.maximum(worst_plain, np.abs(plain[k][:, 1] / reference - 1))
    print("%d records of %d samples, Q = 10, maximax; largest |relative error| against the "
          "band-limited reference" % (RECORDS, SAMPLES))
    print("  samples/cycle   shock-srs   shock-srs --plain")
    for f, a, p in zip(grid, worst_accurate, worst_plain):
        print("  %13.2f   %8.4f %%   %8.3f %%" % (FS / f, 100 * a, 100 * p))


if __name__ == "__main__":
    main()
