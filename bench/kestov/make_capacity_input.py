#!/usr/bin/env python3
"""Writes a capacity-size KESTOV input: files.in and 500 spectra of 10000
points each, all on one logarithmic grid from 10 Hz to 10 kHz, amplitudes
with run-to-run scatter.

    make_capacity_input.py FOLDER [SPECTRA] [POINTS]
"""
import os
import random
import sys


def main():
    folder = sys.argv[1]
    spectra = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    points = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    os.makedirs(folder, exist_ok=True)
    random.seed(1)
    grid = [10.0 * 1000.0 ** (p / (points - 1)) for p in range(points)]
    freq_text = ["%.6e" % f for f in grid]
    # A typical SRS shape: rising with frequency, then a plateau.
    shape = [min(f / 50.0, 40.0) for f in grid]
    names = []
    for s in range(spectra):
        name = "srs%03d.txt" % s
        names.append(name)
        scale = random.lognormvariate(0.0, 0.2)
        body = "".join("%s %.6e\n" % (freq_text[p], shape[p] * scale * random.lognormvariate(0.0, 0.1))
                       for p in range(points))
        with open(os.path.join(folder, name), "w") as f:
            f.write(body)
    with open(os.path.join(folder, "files.in"), "w") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
