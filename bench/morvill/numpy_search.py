#!/usr/bin/python3
"""The morvill job as a plain numpy script, a speed reference only.

Run it in a folder like morvill itself, with the three answers (maximum time
shift, number of trials, inversion 1 or 2) on standard input:

    cd FOLDER && printf '1.953125\\n1000\\n2\\n' | /usr/bin/python3 numpy_search.py [--reader R]

It loads the histories named in files.in, then runs the same trials as
morvill: the same rand15 draws in the same order, each composite a sum of
shifted row slices, its RMS, and on a strict improvement the console lines
and composite.out (written whole to a temporary file, then renamed over it).

Not byte-exact: composite.out comes from numpy's formatter with the C
library's two-digit exponents (1.00000e+00, not e+000), the RMS comes from
a dot product whose summation order is the BLAS library's, and the reader's
corner cases are handled the simple way. The work per trial is the same.

--reader loadtxt (default, the faster here) parses each file with np.loadtxt,
--reader fromfile with np.fromfile(sep=" ").
"""
import argparse
import os
import sys

import numpy as np

MAX_HISTORIES = 39
ROW_SAMPLES = 200000
INVERSION_FRACTION = 0.2


class Rand15:
    def __init__(self):
        self.state = 1

    def __call__(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF


def read_pairs(name, reader):
    if reader == "loadtxt":
        numbers = np.loadtxt(name, ndmin=2).ravel()
    else:
        numbers = np.fromfile(name, sep=" ")
    if numbers.size % 2:
        numbers = np.append(numbers, 0.0)  # a lone trailing time: amplitude 0
    return numbers.reshape(-1, 2)


def load_histories(reader):
    with open("files.in", "rb") as listing:
        names = [n.decode("latin-1") for n in listing.read().split()]
    if len(names) > MAX_HISTORIES:
        print("\n error 1 \n\n maximum file limit exceeded. ")
        sys.exit(1)
    amp = np.zeros((len(names), ROW_SAMPLES))
    first_times = None
    nmax = 0
    for i, name in enumerate(names):
        pairs = read_pairs(name, reader)
        if len(pairs) >= ROW_SAMPLES:
            print("\n error 2 ")
            sys.exit(1)
        amp[i, :len(pairs)] = pairs[:, 1]
        if first_times is None:
            first_times = pairs[:5, 0]
        nmax = max(nmax, len(pairs) - 1)
    return amp, first_times, nmax


def write_composite(times, comp):
    np.savetxt("composite.out.tmp", np.column_stack((times, comp)), fmt=" %10.5e  %10.5e",
               newline=" \n")
    os.replace("composite.out.tmp", "composite.out")


def search_composite(amp, nmax, dt, max_shift, trials, inversion):
    nfiles, length = amp.shape[0], nmax
    scale = max_shift / dt
    threshold = int(INVERSION_FRACTION * trials)
    rand15 = Rand15()
    comp = np.empty(length)
    term = np.empty(length)
    times = np.arange(length) * dt
    sign = np.ones(nfiles)
    shift = np.zeros(nfiles, dtype=np.int64)
    best_rms = 0.0
    for t in range(trials):
        for i in range(nfiles):
            sign[i] = 1.0
            if inversion == 1 and t > threshold and rand15() / 32767.0 < 0.5:
                sign[i] = -1.0
            r = rand15()  # drawn in trial 0 too, where the shift stays 0
            shift[i] = int(r * scale / 32767.0) if t else 0
        comp[:] = 0.0
        for i in range(nfiles):
            # Positions from the row's end on read as 0: the slice is shorter.
            row = amp[i, shift[i]:shift[i] + length]
            used = len(row)
            np.multiply(row, sign[i], out=term[:used])
            comp[:used] += term[:used]
        rms = np.sqrt(np.dot(comp, comp) / length)
        if rms > best_rms:
            best_rms = rms
            print("\n %d %10.5g" % (t, rms))
            for i in range(nfiles):
                print(" %4.1f  %d " % (sign[i], shift[i]))
            write_composite(times, comp)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reader", choices=("fromfile", "loadtxt"), default="loadtxt")
    args = parser.parse_args()

    amp, first_times, nmax = load_histories(args.reader)
    dt = (first_times[4] - first_times[0]) * 0.25
    print("\n dt=%8.4g " % dt)
    answers = sys.stdin.read().split()
    max_shift, trials, inversion = float(answers[0]), int(answers[1]), int(answers[2])
    search_composite(amp, nmax, dt, max_shift, trials, inversion)
    print("\n The output time history is: composite.out \n\n\n Calculation complete. ")
    return 0


if __name__ == "__main__":
    sys.exit(main())
