"""Independent models of the shock response spectrum, written from the
formulas: the ISO 18431-4 ramp-invariant recursion evaluated directly (in
extended precision) and the band-limited reference (ideal interpolation by
FFT zero-padding, then the recursion on the fine samples).

Kinds: 0 maximax, 1 positive, 2 negative, 3 pseudo-velocity.
"""
import os
import subprocess
import tempfile

import numpy as np
from scipy import signal

KINDS = {"maximax": 0, "positive": 1, "negative": 2, "pseudo_velocity": 3}


def iso_acceleration_coefficients(fn, dt, q, dtype=np.longdouble):
    """ISO 18431-4 / Smallwood ramp-invariant filter for the absolute
    acceleration: y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]."""
    pi = dtype(np.pi) if dtype is not np.longdouble else np.arccos(np.longdouble(-1))
    zeta = dtype(1) / (dtype(2) * dtype(q))
    omega = dtype(2) * pi * dtype(fn)
    a = omega * zeta * dtype(dt)
    b = omega * dtype(dt) * np.sqrt(dtype(1) - zeta * zeta)
    e = np.exp(-a)
    c = e * np.cos(b)
    s_over_b = e * np.sin(b) / b
    num = [dtype(1) - s_over_b, dtype(2) * (s_over_b - c), e * e - s_over_b]
    den = [dtype(1), dtype(-2) * c, e * e]
    return num, den


def foh_relative_displacement(fn, dt, q):
    """The ramp-invariant (first-order-hold) filter from base acceleration to
    relative displacement, from scipy's discretisation of the oscillator."""
    zeta = 1.0 / (2.0 * q)
    omega = 2.0 * np.pi * fn
    a = np.array([[0.0, 1.0], [-omega * omega, -2.0 * zeta * omega]])
    b = np.array([[0.0], [-1.0]])
    c = np.array([[1.0, 0.0]])
    d = np.array([[0.0]])
    ad, bd, cd, dd, _ = signal.cont2discrete((a, b, c, d), dt, method="foh")
    num, den = signal.ss2tf(ad, bd, cd, dd)
    return [np.longdouble(v) for v in num[0]], [np.longdouble(v) for v in den]


def _peak(values, kind):
    if kind == 1:
        return max(0.0, float(np.max(values)))
    if kind == 2:
        return max(0.0, float(-np.min(values)))
    return float(np.max(np.abs(values)))


def plain_srs(x, dt, grid, q, kind):
    """The recursion run directly on the samples, starting at rest, then on
    zeros: two steps by the recursion, then its homogeneous solution in
    closed form until the envelope is below 1e-14 of its start."""
    out = []
    zeta = 1.0 / (2.0 * q)
    for fn in grid:
        if kind == 3:
            num, den = foh_relative_displacement(fn, dt, q)
        else:
            num, den = iso_acceleration_coefficients(fn, dt, q)
        b0, b1, b2 = num
        a1, a2 = den[1], den[2]
        y1 = y2 = np.longdouble(0)
        x1 = x2 = np.longdouble(0)
        ys = [np.longdouble(0)]
        for value in list(x) + [0.0, 0.0]:
            x0 = np.longdouble(value)
            y0 = b0 * x0 + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            ys.append(y0)
            x2, x1 = x1, x0
            y2, y1 = y1, y0
        # y[k] = r^k (alpha cos(k w) + beta sin(k w)) from y1 (k = 0), y2 (k = -1)
        r = np.sqrt(a2)
        w = np.arccos(-a1 / (2 * r))
        alpha = y1
        beta = (alpha * np.cos(w) - y2 * r) / np.sin(w)
        theta = 2 * np.pi * fn * dt
        steps = int(np.ceil(35.0 / (zeta * theta))) + 4
        k = np.arange(1, steps, dtype=np.longdouble)
        tail = r ** k * (alpha * np.cos(k * w) + beta * np.sin(k * w))
        values = np.concatenate([np.array(ys, dtype=np.longdouble), tail])
        peak = _peak(values, kind)
        if kind == 3:
            peak *= 2 * np.pi * fn
        out.append(peak)
    return np.array(out)


def ideal_interpolation(x, factor, pad_before, pad_after):
    """Band-limited interpolation by FFT zero-padding of the record with
    zeros around it: fine samples at (i / factor - pad_before) steps."""
    padded = np.concatenate([np.zeros(pad_before), np.asarray(x, float), np.zeros(pad_after)])
    m = len(padded)
    spectrum = np.fft.rfft(padded)
    fine_count = m * factor
    fine_spectrum = np.zeros(fine_count // 2 + 1, dtype=complex)
    fine_spectrum[: len(spectrum)] = spectrum
    if m % 2 == 0:
        # the Nyquist bin of the record is shared between +fs/2 and -fs/2
        fine_spectrum[m // 2] *= 0.5
    return np.fft.irfft(fine_spectrum, fine_count) * factor


def band_limited_srs(x, dt, grid, q, kind, factor=64, pad_before=64, pad_after=None):
    """The reference of the accurate mode: ideal interpolation by factor, then
    the ramp-invariant recursion on the fine samples (in double), sampled
    peak over the fine record; the zeros after the record hold the residual."""
    zeta = 1.0 / (2.0 * q)
    if pad_after is None:
        # the free decay falls below 1e-7 of its start
        pad_after = int(np.ceil(16.0 / (zeta * 2 * np.pi * min(grid) * dt)))
    fine = ideal_interpolation(x, factor, pad_before, pad_after)
    fine_dt = dt / factor
    out = []
    for fn in grid:
        if kind == 3:
            num, den = foh_relative_displacement(fn, fine_dt, q)
        else:
            num, den = iso_acceleration_coefficients(fn, fine_dt, q, dtype=np.float64)
        y = signal.lfilter(np.array(num, float), np.array(den, float), fine)
        peak = _peak(y, kind)
        if kind == 3:
            peak *= 2 * np.pi * fn
        out.append(peak)
    return np.array(out)


def decaying_sines(n, dt, components, noise, seed):
    """Sum of sines a sin(2 pi f (t - t0)) exp(-(t - t0) / tau) for t >= t0,
    plus white noise of the given standard deviation."""
    t = np.arange(n) * dt
    x = np.zeros(n)
    for amplitude, f, tau, t0 in components:
        s = t - t0
        on = s >= 0
        x[on] += amplitude * np.sin(2 * np.pi * f * s[on]) * np.exp(-s[on] / tau)
    rng = np.random.default_rng(seed)
    return x + noise * rng.standard_normal(n)


def run_probe(probe, x, dt, grid, q, kind, plain, emulator=None):
    """The engine's spectrum, through the probe program."""
    with tempfile.TemporaryDirectory() as folder:
        job = os.path.join(folder, "job.txt")
        result = os.path.join(folder, "out.txt")
        with open(job, "w") as f:
            f.write(f"{dt!r} {q!r} {kind} {1 if plain else 0}\n{len(grid)}\n")
            f.write(" ".join(repr(float(v)) for v in grid) + "\n")
            f.write(f"{len(x)}\n")
            f.write("\n".join(repr(float(v)) for v in x) + "\n")
        command = ([*emulator.split()] if emulator else []) + [probe, job, result]
        subprocess.run(command, check=True, start_new_session=True, stdin=subprocess.DEVNULL)
        with open(result) as f:
            return np.array([float(line) for line in f])
