#!/usr/bin/python3
"""KESTOV's tolerance factors against references that share no code with it.

    factor_test.py --program PRINT_FACTORS [--emulator CMD]

PRINT_FACTORS prints, for each "n P C" it is given, the table's factor, the
exact factor and the known-sigma factor. They are checked against:
- scipy.stats.nct.ppf, for n = 2 to 500 at the levels the users ask for and at
  the corners of the accepted range, within 1e-9 relative;
- the noncentral t's distribution function integrated from its definition
  (a normal over a chi-square, scipy.integrate.quad), which does not go
  through Boost as scipy's own nct does (scipy 1.10 computes nct.ppf with
  Boost.Math): at k sqrt(n) (1 -+ 1e-9) it must straddle C;
- z_P + z_C / sqrt(n) from scipy.stats.norm.ppf, within 1e-12 relative;
- and the table (95 % coverage, 50 % confidence, three decimals) against the
  exact factor within 0.0015 for n = 2 to 45; above 45 it is 1.64485, the
  normal quantile to five decimals.
Needs Debian's python3-scipy, hence /usr/bin/python3.
"""
import argparse
import math
import shlex
import subprocess
import sys

import numpy as np
from scipy import integrate, stats

LEVELS = [(95, 50), (95, 90), (99, 90), (97.72, 50)]
CORNERS = [(50, 50), (50, 99.9), (99.999, 50), (99.999, 99.9)]
ALL_N = range(2, 501)
QUADRATURE_N = [2, 3, 4, 5, 10, 46, 100, 500]
RELATIVE = 1e-9
TABLE_TOLERANCE = 0.0015
LARGE_SAMPLE_FACTOR = 1.64485
LAST_TABLED_N = 45


def nct_reference(n, coverage, confidence):
    delta = stats.norm.ppf(coverage / 100) * math.sqrt(n)
    # Floating-point flags raised inside scipy's search for small degrees of
    # freedom do not affect the result.
    with np.errstate(divide="ignore", invalid="ignore"):
        return stats.nct.ppf(confidence / 100, n - 1, delta) / math.sqrt(n)


def nct_tail(t, nu, delta, upper):
    """P(T <= t), or with `upper` P(T > t), for T = (Z + delta) / sqrt(V / nu),
    Z standard normal and V chi-square with nu degrees of freedom: the mean of
    Phi(+-(t sqrt(V/nu) - delta)) over V, integrated over V's probability u
    (V = chi2.ppf(u)), which keeps the integrand bounded on [0, 1]. The
    smaller tail is integrated, so that a probability near 1 loses nothing to
    cancellation; the integrand changes fastest where t sqrt(V/nu) = delta."""
    chi2 = stats.chi2(nu)
    sign = -1.0 if upper else 1.0
    steepest = [chi2.cdf(nu * (delta / t) ** 2)] if t > 0 and delta > 0 else None
    return integrate.quad(lambda u: stats.norm.cdf(sign * (t * math.sqrt(chi2.ppf(u) / nu) - delta)),
                          0, 1, epsabs=1e-16, epsrel=1e-13, limit=1000, points=steepest)[0]


def brackets_quantile(k, n, coverage, confidence, relative):
    """Whether the C-quantile of the noncentral t lies between t(1 - e) and
    t(1 + e), t = k sqrt(n): the distribution function there straddles C."""
    t = k * math.sqrt(n)
    step = relative * abs(t) if t != 0 else relative
    nu, delta = n - 1, stats.norm.ppf(coverage / 100) * math.sqrt(n)
    c = confidence / 100
    if c <= 0.5:
        return nct_tail(t - step, nu, delta, False) <= c <= nct_tail(t + step, nu, delta, False)
    return (nct_tail(t + step, nu, delta, True) <= 1 - c
            <= nct_tail(t - step, nu, delta, True))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--crlf", action="store_true")
    args = parser.parse_args()

    cases = [(n, p, c) for p, c in LEVELS + CORNERS for n in ALL_N]
    request = "".join(f"{n} {p} {c}\n" for n, p, c in cases)
    run = subprocess.run(shlex.split(args.emulator) + [args.program], input=request.encode(),
                         capture_output=True, timeout=600, start_new_session=True, check=True)
    got = {}
    for line in run.stdout.decode().splitlines():
        n, p, c, table, exact, known = line.split()
        got[(int(n), float(p), float(c))] = (float(table), float(exact), float(known))
    failures = []
    if len(got) != len(cases):
        failures.append(f"{len(got)} lines printed for {len(cases)} cases")

    worst = 0.0
    for key in cases:
        if key not in got:
            continue
        n, p, c = key
        _, exact, known = got[key]
        want = nct_reference(n, p, c)
        error = abs(exact - want) / abs(want) if want != 0 else abs(exact)
        worst = max(worst, error)
        if not error <= RELATIVE:
            failures.append(f"n={n} P{p}/{c}: exact k {exact!r}, scipy {want!r}")
        want_known = stats.norm.ppf(p / 100) + stats.norm.ppf(c / 100) / math.sqrt(n)
        if not abs(known - want_known) <= 1e-12 * max(abs(want_known), 1.0):
            failures.append(f"n={n} P{p}/{c}: known-sigma factor {known!r}, want {want_known!r}")
    print(f"exact factors against scipy.stats.nct.ppf: {len(cases)} cases, "
          f"largest relative difference {worst:.3g}")

    for p, c in LEVELS + CORNERS:
        for n in QUADRATURE_N:
            _, exact, _ = got.get((n, p, c), (0, math.nan, 0))
            if not brackets_quantile(exact, n, p, c, RELATIVE):
                failures.append(f"n={n} P{p}/{c}: the noncentral t's {c} % point is not within "
                                f"{RELATIVE} relative of k sqrt(n), k = {exact!r}")
    print(f"exact factors against the integrated distribution function: "
          f"{len(QUADRATURE_N) * len(LEVELS + CORNERS)} cases")

    gaps = []
    for n in ALL_N:
        table, exact, _ = got.get((n, 95.0, 50.0), (math.nan, math.nan, 0))
        if n <= LAST_TABLED_N:
            gaps.append(abs(table - exact))
            if not abs(table - exact) <= TABLE_TOLERANCE:
                failures.append(f"n={n}: table {table} is {table - exact:+.5f} from the exact {exact}")
        elif table != LARGE_SAMPLE_FACTOR:
            failures.append(f"n={n}: above the table the factor is {table!r}, not 1.64485")
    if abs(LARGE_SAMPLE_FACTOR - stats.norm.ppf(0.95)) > 5e-6:
        failures.append("1.64485 is not the 95th percentile of the normal to five decimals")
    print(f"table against the exact P95/50 factor: n = 2 to {LAST_TABLED_N}, "
          f"largest gap {max(gaps):.5f}")

    for failure in failures[:40]:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
