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
    relative displacement, from scipy's discretisation of the oscillator (in
    double: about 1e-8 relative at 2000 samples per cycle, enough for the
    band-limited reference, not for the 1e-9 check of the plain mode)."""
    zeta = 1.0 / (2.0 * q)
    omega = 2.0 * np.pi * fn
    a = np.array([[0.0, 1.0], [-omega * omega, -2.0 * zeta * omega]])
    b = np.array([[0.0], [-1.0]])
    c = np.array([[1.0, 0.0]])
    d = np.array([[0.0]])
    ad, bd, cd, dd, _ = signal.cont2discrete((a, b, c, d), dt, method="foh")
    num, den = signal.ss2tf(ad, bd, cd, dd)
    return [np.longdouble(v) for v in num[0]], [np.longdouble(v) for v in den]


def tail_steps(zeta, theta):
    """Samples of free decay that hold its largest sample: 35 time constants;
    at 16 or more samples per cycle two cycles are enough (a sampled
    half-cycle then reads at most 2 % low, less than a cycle's decay)."""
    steps = int(np.ceil(35.0 / (zeta * theta))) + 2
    samples_per_cycle = 2 * np.pi / theta
    if samples_per_cycle >= 16:
        steps = min(steps, int(np.ceil(2 * samples_per_cycle)) + 2)
    return steps


def piecewise_linear_response(x, dt, fn, q, tail=True):
    """The oscillator's exact response to the input that is linear between
    the samples (zero before the first and after the last), sampled at the
    sample times, in extended precision: each step is the particular
    solution for the linear input plus the free oscillation, in closed form.
    Returns (absolute acceleration, relative displacement) from the rest
    sample before the record on, with the free decay after it (35 time
    constants, see tail_steps) when tail is set."""
    ld = np.longdouble
    pi = np.arccos(ld(-1))
    zeta = ld(1) / (ld(2) * ld(q))
    omega = ld(2) * pi * ld(fn)
    h = ld(dt)
    sigma = zeta * omega
    omega_d = omega * np.sqrt(ld(1) - zeta * zeta)
    e = np.exp(-sigma * h)
    c = np.cos(omega_d * h)
    s = np.sin(omega_d * h)
    # the free oscillation over one step
    f11 = e * (c + sigma / omega_d * s)
    f12 = e * s / omega_d
    f21 = -e * omega * omega / omega_d * s
    f22 = e * (c - sigma / omega_d * s)
    z = v = ld(0)
    u0 = ld(0)
    zs = [ld(0)]
    vs = [ld(0)]
    for value in list(x) + [0.0]:
        u1 = ld(value)
        slope = (u1 - u0) / h
        beta = -slope / (omega * omega)
        alpha = (-u0 - 2 * zeta * omega * beta) / (omega * omega)
        zh, vh = z - alpha, v - beta
        zh, vh = f11 * zh + f12 * vh, f21 * zh + f22 * vh
        z = alpha + beta * h + zh
        v = beta + vh
        zs.append(z)
        vs.append(v)
        u0 = u1
    z_all = np.array(zs, dtype=ld)
    v_all = np.array(vs, dtype=ld)
    if tail:
        k = np.arange(1, tail_steps(1 / (2 * q), 2 * np.pi * fn * dt), dtype=ld)
        t = k * h
        ex = np.exp(-sigma * t)
        ct = np.cos(omega_d * t)
        st = np.sin(omega_d * t)
        z_tail = ex * ((ct + sigma / omega_d * st) * z + st / omega_d * v)
        v_tail = ex * (-omega * omega / omega_d * st * z + (ct - sigma / omega_d * st) * v)
        z_all = np.concatenate([z_all, z_tail])
        v_all = np.concatenate([v_all, v_tail])
    acceleration = -(2 * zeta * omega * v_all + omega * omega * z_all)
    return acceleration, z_all


def _peak(values, kind):
    if kind == 1:
        return max(0.0, float(np.max(values)))
    if kind == 2:
        return max(0.0, float(-np.min(values)))
    return float(np.max(np.abs(values)))


def piecewise_linear_spectra(x, dt, grid, q, tail=True):
    """The sampled spectra of every kind (a list by kind) of the input linear
    between samples, from piecewise_linear_response."""
    out = [[], [], [], []]
    for fn in grid:
        acceleration, displacement = piecewise_linear_response(x, dt, fn, q, tail)
        for kind in range(3):
            out[kind].append(_peak(acceleration, kind))
        out[3].append(_peak(displacement, 3) * 2 * np.pi * fn)
    return [np.array(values) for values in out]


def piecewise_linear_srs(x, dt, grid, q, kind, tail=True):
    return piecewise_linear_spectra(x, dt, grid, q, tail)[kind]


def plain_spectra(x, dt, grid, q):
    """The ISO recursion run directly on the samples, starting at rest, then
    on zeros: two steps by the recursion, then its homogeneous solution in
    closed form (see tail_steps). The acceleration kinds (a list by
    kind: maximax, positive, negative): ISO gives the recursion for the
    absolute acceleration."""
    out = [[], [], []]
    zeta = 1.0 / (2.0 * q)
    for fn in grid:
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
        k = np.arange(1, tail_steps(zeta, 2 * np.pi * fn * dt) + 2, dtype=np.longdouble)
        tail = r ** k * (alpha * np.cos(k * w) + beta * np.sin(k * w))
        values = np.concatenate([np.array(ys, dtype=np.longdouble), tail])
        for kind in range(3):
            out[kind].append(_peak(values, kind))
    return [np.array(values) for values in out]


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


def band_limited_srs(x, dt, grid, q, kind, factor=64, pad_before=2000, pad_after=None):
    """The reference of the accurate mode: ideal interpolation by factor, then
    the ramp-invariant recursion on the fine samples (in double), sampled
    peak over the fine record; the zeros after the record hold the residual.
    The oscillator starts at rest pad_before samples ahead of the record: the
    band-limited signal rings before its first sample, and starting nearer
    (64 samples) moves the low-frequency values by 3e-4; from 1000 on they
    stay within 1e-6."""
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


def run_probe(probe, jobs, emulator=None):
    """The engine's spectra for jobs (x, dt, grid, q, kind, plain), through
    one run of the probe program."""
    with tempfile.TemporaryDirectory() as folder:
        job_file = os.path.join(folder, "jobs.txt")
        result = os.path.join(folder, "out.txt")
        with open(job_file, "w") as f:
            for x, dt, grid, q, kind, plain in jobs:
                f.write(f"{float(dt)!r} {float(q)!r} {kind} {1 if plain else 0}\n{len(grid)}\n")
                f.write(" ".join(repr(float(v)) for v in grid) + "\n")
                f.write(f"{len(x)}\n")
                f.write("\n".join(repr(float(v)) for v in x) + "\n")
        command = (emulator.split() if emulator else []) + [probe, job_file, result]
        subprocess.run(command, check=True, start_new_session=True, stdin=subprocess.DEVNULL)
        with open(result) as f:
            lines = [line.split() for line in f if line.strip()]
    if len(lines) != len(jobs):
        raise RuntimeError(f"probe answered {len(lines)} of {len(jobs)} jobs")
    return [np.array([float(v) for v in line[1:]]) for line in lines]
