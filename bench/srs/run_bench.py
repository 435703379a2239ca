#!/usr/bin/env python3
"""The SRS engine against the scipy loop an engineer would write, side by side.

    /usr/bin/python3 bench/srs/run_bench.py BUILD_DIR [--repeats N] [--histories H]
                                            [--samples S]

Makes (once) H histories (39) of S samples (199999) at 100 kHz in
BUILD_DIR/srs-bench.f64 (decaying sines at 30 Hz to 20 kHz with 2 % noise,
seeded), then times, best of N (3), on the grid 10 Hz to 10 kHz at 12 per
octave:
  - srs_bench (the engine on worker threads, one history per worker at a
    time, each with its own workspace) with every hardware thread and with
    one, accurate and plain mode;
  - the scipy loop: per history, per frequency, the ISO 18431-4 coefficients,
    scipy.signal.lfilter and the largest absolute value;
and prints the times, the ratios engine / scipy, and whether the spectra of
all thread counts are bit-identical.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
from scipy import signal

DT = 1e-5
FMIN, FMAX, PER_OCTAVE = 10.0, 10000.0, 12
Q = 10.0


def make_histories(path, histories, samples):
    rng = np.random.default_rng(7)
    t = np.arange(samples) * DT
    with open(path, "wb") as f:
        for _ in range(histories):
            x = np.zeros(samples)
            for _ in range(6):
                frequency = 10 ** rng.uniform(1.5, 4.3)
                tau = rng.uniform(0.005, 0.1)
                start = rng.uniform(0, 0.5)
                s = t - start
                on = s >= 0
                x[on] += rng.uniform(0.5, 2) * np.sin(2 * np.pi * frequency * s[on]) * np.exp(-s[on] / tau)
            x += 0.02 * rng.standard_normal(samples)
            x.astype(np.float64).tofile(f)


def grid():
    values = []
    k = 0
    while FMIN * 2 ** (k / PER_OCTAVE) <= FMAX * (1 + 1e-9):
        values.append(FMIN * 2 ** (k / PER_OCTAVE))
        k += 1
    return values


def scipy_loop(data):
    """What an engineer would write: coefficients, lfilter, max abs."""
    spectra = []
    zeta = 1 / (2 * Q)
    for x in data:
        row = []
        for fn in grid():
            omega = 2 * np.pi * fn
            a = omega * zeta * DT
            b = omega * DT * np.sqrt(1 - zeta * zeta)
            e = np.exp(-a)
            c = e * np.cos(b)
            s = e * np.sin(b) / b
            y = signal.lfilter([1 - s, 2 * (s - c), e * e - s], [1, -2 * c, e * e], x)
            row.append(np.max(np.abs(y)))
        spectra.append(row)
    return np.array(spectra)


def engine(bench, data_path, histories, samples, threads, mode, out):
    command = [bench, data_path, str(histories), str(samples), repr(DT), repr(FMIN), repr(FMAX),
               str(PER_OCTAVE), str(threads), mode, out]
    result = subprocess.run(command, check=True, capture_output=True, text=True)
    return float(result.stdout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--histories", type=int, default=39)
    parser.add_argument("--samples", type=int, default=199999)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    bench = os.path.join(build, "bench", "srs", "srs_bench")
    data_path = os.path.join(build, f"srs-bench-{args.histories}x{args.samples}.f64")
    if not os.path.exists(data_path):
        print(f"making {data_path} ...", flush=True)
        make_histories(data_path, args.histories, args.samples)
    data = np.fromfile(data_path).reshape(args.histories, args.samples)
    cores = os.cpu_count()
    frequencies = len(grid())
    print(f"{args.histories} histories x {args.samples} samples at {1 / DT:.0f} Hz; "
          f"{FMIN:g} Hz to {FMAX:g} Hz at {PER_OCTAVE} per octave ({frequencies} frequencies); "
          f"Q {Q:g}; {cores} hardware threads; best of {args.repeats}")

    times = {}
    with tempfile.TemporaryDirectory() as folder:
        outputs = {}
        for repeat in range(args.repeats):
            # interleaved, so that a change in the machine's load reaches all
            for mode in ("accurate", "plain"):
                for threads in (cores, 1):
                    out = os.path.join(folder, f"{mode}-{threads}.f64")
                    elapsed = engine(bench, data_path, args.histories, args.samples, threads, mode, out)
                    key = (mode, threads)
                    times[key] = min(times.get(key, float("inf")), elapsed)
                    outputs[key] = np.fromfile(out)
            start = time.perf_counter()
            reference = scipy_loop(data)
            times["scipy"] = min(times.get("scipy", float("inf")), time.perf_counter() - start)
        identical = all(np.array_equal(outputs[(mode, cores)], outputs[(mode, 1)])
                        for mode in ("accurate", "plain"))
        plain_gap = np.max(np.abs(outputs[("plain", cores)].reshape(reference.shape) / reference - 1))

    scipy_time = times["scipy"]
    print(f"scipy lfilter loop (one thread):        {scipy_time:8.3f} s")
    for mode in ("accurate", "plain"):
        for threads in (cores, 1):
            t = times[(mode, threads)]
            print(f"engine {mode:8s} {threads:2d} thread(s):        {t:8.3f} s   "
                  f"engine / scipy = {t / scipy_time:.4f}")
    print(f"spectra bit-identical for 1 and {cores} threads: {'yes' if identical else 'NO'}")
    # The scipy loop reads the sampled peak over the record only: without
    # the residual the plain spectra match it where the peak falls inside.
    print(f"plain engine against the scipy loop: largest relative difference {plain_gap:.2e}")
    return 0 if identical else 1


if __name__ == "__main__":
    sys.exit(main())
