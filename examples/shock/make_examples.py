#!/usr/bin/env python3
"""Writes the example shock time histories and files.in into this folder.

Four synthetic records of one shock test, all at 2000 samples per second:
each a sum of two decaying sinusoids (the structure's main ring near 200 Hz
and a faster, quicker-decaying one) that starts after a quiet lead-in of its
own, two of them with the opposite polarity, with lengths from 0.15 s to
0.25 s. Unshifted they partly cancel; shifted by their lead-ins and with
the negative ones inverted they add up. Times in seconds, amplitudes in g,
one pair per line.
"""
import math
import os

SAMPLE_RATE = 2000.0
RECORDS = [
    # name, samples, lead-in (s), (peak g, Hz, decay s, phase) x 2
    ("shock_a.txt", 500, 0.0020, (120.0, 200.0, 0.040, 0.0), (45.0, 620.0, 0.012, 0.3)),
    ("shock_b.txt", 420, 0.0065, (-95.0, 195.0, 0.035, 0.2), (60.0, 540.0, 0.010, 1.1)),
    ("shock_c.txt", 360, 0.0110, (80.0, 205.0, 0.055, 0.1), (30.0, 700.0, 0.015, 0.0)),
    ("shock_d.txt", 300, 0.0045, (-110.0, 200.0, 0.030, 0.3), (50.0, 480.0, 0.009, 2.6)),
]


def amplitude(t, lead_in, rings):
    if t < lead_in:
        return 0.0
    s = t - lead_in
    return sum(peak * math.exp(-s / decay) * math.sin(2 * math.pi * f * s + phase)
               for peak, f, decay, phase in rings)


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, samples, lead_in, *rings in RECORDS:
        with open(os.path.join(folder, name), "w", newline="\n") as out:
            for k in range(samples):
                t = k / SAMPLE_RATE
                out.write("%.4f %10.4f\n" % (t, amplitude(t, lead_in, rings)))
    with open(os.path.join(folder, "files.in"), "w", newline="\n") as out:
        out.write("".join(name + "\n" for name, *_ in RECORDS))


if __name__ == "__main__":
    main()
