#!/usr/bin/env python3
"""Error of the SRS per samples per cycle of the natural frequency, for the
plain filter and for the accurate mode, against the band-limited reference
(ideal interpolation by 64, then the ramp-invariant filter on the fine
samples; tests/srs/srs_model.py).

    /usr/bin/python3 bench/srs/error_table.py BUILD_DIR [--records N]

Records (N per row, 24 by default): a sine decaying over 15 cycles at the
natural frequency times 0.97 to 1.03, at a random phase and start, with 1 %
white noise, 1500 samples; Q = 10, maximax. Prints per row the mean and the
worst (largest in size) relative error of each mode.
"""
import argparse
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "srs"))
import srs_model as model  # noqa: E402

ROWS = [2.5, 3, 4, 5, 6, 8, 10, 20, 40]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--records", type=int, default=24)
    args = parser.parse_args()
    probe = os.path.join(os.path.abspath(args.build), "tests", "srs", "srs_probe")
    rng = np.random.default_rng(11)
    dt = 1.0
    q = 10.0
    print(f"maximax, Q {q:g}, {args.records} records per row (decaying sine near fn, 1 % noise)")
    print("samples/cycle   plain mean   plain worst   accurate mean   accurate worst")
    for samples_per_cycle in ROWS:
        fn = 1.0 / samples_per_cycle
        jobs = []
        references = []
        for _ in range(args.records):
            f = fn * rng.uniform(0.97, 1.03)
            start = rng.uniform(10, 100)
            t = np.arange(1500.0)
            s = t - start
            x = np.where(s >= 0, np.sin(2 * np.pi * f * s + rng.uniform(0, 2 * np.pi)) *
                         np.exp(-np.maximum(s, 0) * f / 15.0), 0.0)
            x = x + 0.01 * rng.standard_normal(len(t))
            references.append(model.band_limited_srs(x, dt, [fn], q, 0)[0])
            jobs.append((x, dt, [fn], q, 0, True))
            jobs.append((x, dt, [fn], q, 0, False))
        results = model.run_probe(probe, jobs)
        plain = np.array([results[2 * i][0] / r - 1 for i, r in enumerate(references)])
        accurate = np.array([results[2 * i + 1][0] / r - 1 for i, r in enumerate(references)])

        def worst(e):
            return e[np.argmax(np.abs(e))]
        print(f"{samples_per_cycle:13g}   {np.mean(plain):+10.2%}   {worst(plain):+11.2%}   "
              f"{np.mean(accurate):+13.4%}   {worst(accurate):+14.4%}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
