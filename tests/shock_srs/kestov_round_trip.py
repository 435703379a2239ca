#!/usr/bin/env python3
"""shock-srs, then KESTOV in its output folder: KESTOV reads what it wrote.

The bundled example shocks, once under their own names and again from
folders under names that repeat them or run past KESTOV's 24 characters,
go through shock-srs; then KESTOV runs in srs/ with the normal model. It
must take every spectrum (its file report names each written file), find
them on one grid, and give per frequency the P95/50 level worked out here
from the .srs files themselves: mean + k * sample standard deviation, k =
1.750 for six spectra, compared at the four significant digits KESTOV
prints.
"""
import argparse
import math
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples", "shock")
K_SIX_SPECTRA = 1.750


def run(command, folder, stdin=b""):
    return subprocess.run(command, cwd=folder, input=stdin, capture_output=True,
                          start_new_session=True, timeout=300)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shock-srs", required=True)
    parser.add_argument("--kestov", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--crlf", action="store_true")
    args = parser.parse_args()
    emulator = shlex.split(args.emulator)
    failures = []

    with tempfile.TemporaryDirectory(prefix="round-trip-") as folder:
        # name in files.in: the example it copies
        copies = {"shock_a.txt": "shock_a.txt", "shock_b.txt": "shock_b.txt",
                  "shock_c.txt": "shock_c.txt", "shock_d.txt": "shock_d.txt",
                  "rig_2/shock_a.txt": "shock_b.txt",
                  "a_drop_test_on_the_long_rig_run_07.txt": "shock_c.txt"}
        names = list(copies)
        for name, source in copies.items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            shutil.copy(os.path.join(EXAMPLES, source), os.path.join(folder, name))
        with open(os.path.join(folder, "files.in"), "w") as f:
            f.write("\n".join(names) + "\n")

        made = run(emulator + [os.path.abspath(args.shock_srs), "--q", "10", "--fmin", "10",
                               "--fmax", "500", "--per-octave", "6"], folder)
        if made.returncode != 0:
            failures.append("shock-srs: status %d, %r" % (made.returncode, made.stdout[-300:]))
        srs = os.path.join(folder, "srs")
        with open(os.path.join(srs, "files.in")) as f:
            written = f.read().split()
        want_names = ["shock_a.srs", "shock_b.srs", "shock_c.srs", "shock_d.srs",
                      "shock_a_2.srs", "a_drop_test_on_the_l.srs"]
        if written != want_names:
            failures.append("srs/files.in names %r, expected %r" % (written, want_names))

        spectra = []
        for name in written:
            with open(os.path.join(srs, name)) as f:
                numbers = [float(x) for x in f.read().split()]
            spectra.append((numbers[0::2], numbers[1::2]))

        kestov = run(emulator + [os.path.abspath(args.kestov)], srs, b"1\n")
        if kestov.returncode != 0:
            failures.append("KESTOV: status %d, %r" % (kestov.returncode, kestov.stdout[-300:]))
        with open(os.path.join(srs, "file_check.txt")) as f:
            report = f.read()
        for name in written:
            if name not in report:
                failures.append("file_check.txt does not name %s" % name)
        with open(os.path.join(srs, "KESTOV.txt")) as f:
            lines = [line.split() for line in f.read().splitlines() if line.strip()]
        grid = spectra[0][0]
        if len(lines) != len(grid):
            failures.append("KESTOV.txt has %d lines for a grid of %d" % (len(lines), len(grid)))
        for p, (frequency, level) in enumerate(lines[:len(grid)]):
            values = [values[p] for _, values in spectra]
            mean = sum(values) / len(values)
            sd = math.sqrt(sum((v - mean) ** 2 for v in values) / (len(values) - 1))
            want = mean + K_SIX_SPECTRA * sd
            if "%.4g" % grid[p] != "%.4g" % float(frequency):
                failures.append("line %d: frequency %s, the grid has %.4g" % (p + 1, frequency,
                                                                           grid[p]))
            if abs(float(level) - want) > 5e-4 * want:
                failures.append("line %d: level %s, expected %.4g" % (p + 1, level, want))

    for failure in failures:
        print("FAILED:", failure)
    print("round trip:", "failed" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
