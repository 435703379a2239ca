#!/usr/bin/env python3
"""Writes the example shock response spectra and their files.in.

Eight synthetic runs of one pyroshock test, on one shared 1/6-octave grid
from 100 Hz to about 9 kHz: a rise of about 9 dB per octave up to a knee
near 1.6 kHz, then a plateau, with run-to-run scatter (a level factor per
run and a smaller one per frequency). Run once; the output is committed.
"""
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
RUNS = 8
GRID = [100.0 * 2.0 ** (k / 6.0) for k in range(40)]  # 100 Hz ... 9051 Hz
KNEE_HZ = 1600.0
PLATEAU_G = 800.0
SLOPE = 1.5  # amplitude rises as f**1.5 below the knee (about 9 dB/octave)


def nominal(f):
    return PLATEAU_G * min(f / KNEE_HZ, 1.0) ** SLOPE


def main():
    random.seed(2005)
    names = []
    for run in range(1, RUNS + 1):
        name = f"run{run:02d}.srs"
        names.append(name)
        level = random.lognormvariate(0.0, 0.15)
        with open(os.path.join(HERE, name), "w", newline="\n") as f:
            for freq in GRID:
                amp = nominal(freq) * level * random.lognormvariate(0.0, 0.08)
                f.write(f"{freq:10.2f} {amp:10.3f}\n")
    with open(os.path.join(HERE, "files.in"), "w", newline="\n") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
