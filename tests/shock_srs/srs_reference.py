"""Reference shock response spectra, worked out with scipy from the
definition of the single-degree-of-freedom system, for the tests of
shock-srs. Nothing here comes from the program or its engine.

The system: base acceleration u(t), relative displacement z(t),
    z'' + 2 zeta wn z' + wn^2 z = -u,     zeta = 1 / (2 Q),  wn = 2 pi fn,
absolute acceleration  a = u + z'' = -(2 zeta wn z' + wn^2 z).

- plain: the input is the piecewise-linear line through the samples (what
  the ISO 18431-4 ramp-invariant filter takes it to be); the state-space
  system is discretised for it with a first-order hold (scipy's matrix
  exponential), the response evaluated at the sample times, and the record
  continued with zeros until the free decay can no longer raise the peak.
- accurate: the band-limited signal the samples stand for: the record,
  with zeros around it, interpolated by 64 through the FFT (ideal
  interpolation), then the same filter on the fine samples.
"""
import math

import numpy as np
from scipy import signal

KINDS = ("maximax", "positive", "negative", "pseudo-velocity")
UPSAMPLING = 64
# After the record, the free decay is followed for this many periods: its
# envelope only falls, so its largest value comes within the first.
DECAY_PERIODS = 2.0


def response_filter(fn, q, dt, kind):
    """(b, a) of the sampled system from base acceleration to the response."""
    wn = 2.0 * math.pi * fn
    zeta = 1.0 / (2.0 * q)
    A = np.array([[0.0, 1.0], [-wn * wn, -2.0 * zeta * wn]])
    B = np.array([[0.0], [-1.0]])
    if kind == "pseudo-velocity":
        C = np.array([[1.0, 0.0]])
    else:
        C = np.array([[-wn * wn, -2.0 * zeta * wn]])
    D = np.array([[0.0]])
    Ad, Bd, Cd, Dd, _ = signal.cont2discrete((A, B, C, D), dt, method="foh")
    b, a = signal.ss2tf(Ad, Bd, Cd, Dd)
    return b[0], a


def peak(response, fn, kind):
    if kind == "maximax":
        return float(np.max(np.abs(response)))
    if kind == "positive":
        return float(max(np.max(response), 0.0))
    if kind == "negative":
        return float(max(-np.min(response), 0.0))
    return 2.0 * math.pi * fn * float(np.max(np.abs(response)))


def srs_on_samples(x, dt, grid, q, kind):
    x = np.asarray(x, dtype=float)
    values = []
    for fn in grid:
        tail = int(math.ceil(DECAY_PERIODS / (fn * dt))) + 4
        b, a = response_filter(fn, q, dt, kind)
        y = signal.lfilter(b, a, np.concatenate([x, np.zeros(tail)]))
        values.append(peak(y, fn, kind))
    return values


def band_limited(x, factor=UPSAMPLING):
    """The record with zeros around it, ideally interpolated by `factor`."""
    x = np.asarray(x, dtype=float)
    pad = max(256, len(x))
    padded = np.concatenate([np.zeros(pad), x, np.zeros(pad)])
    return signal.resample(padded, len(padded) * factor)


def srs(x, dt, grid, q, kind, plain):
    if plain:
        return srs_on_samples(x, dt, grid, q, kind)
    return srs_on_samples(band_limited(x), dt / UPSAMPLING, grid, q, kind)
