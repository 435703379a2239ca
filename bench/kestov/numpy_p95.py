#!/usr/bin/python3
"""The KESTOV job as a plain numpy script, a speed reference only.

Run it in a folder like KESTOV itself, with the distribution answer (1 normal,
2 lognormal) on standard input:

    cd FOLDER && printf '1\\n' | /usr/bin/python3 numpy_p95.py [--reader R] [--passes P]

It reads the spectra named in files.in, finds the common band, keeps each
spectrum's points inside it, writes file_check.txt, checks that the spectra
are in step and writes the P95/50 level per frequency to KESTOV.txt.

It is not byte-exact and does not try to be: printf's two-digit exponents,
numpy's own summation order, and the reader's corner cases (a lone trailing
number, a non-numeric tail, more than 10000 pairs in the band pass) are
handled the simple way. The work per point is the same.

--reader loadtxt (default, the faster here) parses each file with
np.loadtxt, --reader fromfile with np.fromfile(sep=" "). --passes 2 reads
every file twice, as KESTOV must; the default reads each once and keeps the
arrays, as a script author would.
"""
import argparse
import sys

import numpy as np

MAX_PAIRS = 10000

TOLERANCE_FACTORS = {
    2: 2.339, 3: 1.939, 4: 1.830, 5: 1.779, 6: 1.750, 7: 1.732, 8: 1.719, 9: 1.709,
    10: 1.702, 11: 1.696, 12: 1.691, 13: 1.687, 14: 1.684, 15: 1.681, 16: 1.678,
    17: 1.676, 18: 1.674, 19: 1.673, 20: 1.671, 21: 1.670, 22: 1.669, 23: 1.668,
    24: 1.667, 25: 1.666, 26: 1.665, 27: 1.664, 28: 1.663, 29: 1.662, 30: 1.662,
    31: 1.662, 32: 1.661, 33: 1.661, 34: 1.660, 35: 1.659, 36: 1.659, 37: 1.659,
    38: 1.659, 39: 1.659, 40: 1.658, 41: 1.658, 42: 1.657, 43: 1.657, 44: 1.656,
    45: 1.656,
}
LARGE_SAMPLE_FACTOR = 1.64485


def read_numbers(name, reader):
    if reader == "loadtxt":
        return np.loadtxt(name, ndmin=2).ravel()
    return np.fromfile(name, sep=" ")


def read_pairs(name, reader):
    numbers = read_numbers(name, reader)
    if numbers.size % 2:
        # A lone trailing number: its amplitude is the previous pair's.
        numbers = np.append(numbers, numbers[-2] if numbers.size > 1 else 0.0)
    return numbers.reshape(-1, 2)


def find_common_band(names, reader):
    fmin, fmax, last_f = 0.0, 1e99, 0.0
    tables = []
    for name in names:
        pairs = read_pairs(name, reader)[:MAX_PAIRS]
        tables.append(pairs)
        if len(pairs):
            fmin = max(fmin, pairs[0, 0])
            last_f = pairs[-1, 0]
        fmax = min(fmax, last_f)
    print("\n\n  fmin= %10.1f Hz \n  fmax= %10.1f Hz  \n" % (fmin, fmax))
    return fmin, fmax, tables


def load_spectra(names, tables, fmin, fmax, lognormal, reader):
    freq = np.zeros((len(names), MAX_PAIRS))
    amp = np.zeros((len(names), MAX_PAIRS))
    count = np.zeros(len(names), dtype=np.int32)
    df = np.zeros(len(names))
    for s, name in enumerate(names):
        pairs = tables[s] if tables is not None else read_pairs(name, reader)
        f, a = pairs[:, 0], pairs[:, 1]
        if lognormal:
            if not np.all(a > 0):
                print("\n Error: all values must be > 0 ")
                sys.exit(1)
            a = np.log10(a)
        in_band = (f >= fmin) & (f <= fmax)
        f, a = f[in_band][:MAX_PAIRS], a[in_band][:MAX_PAIRS]
        n = len(f)
        freq[s, :n], amp[s, :n], count[s] = f, a, n
        with np.errstate(invalid="ignore", divide="ignore"):
            df[s] = (f[-1] - f[0]) / n if n else np.nan
    return freq, amp, count, df


def write_file_status(names, freq, df, count):
    with open("file_check.txt", "w") as report:
        report.write("\n  Filename     f1(Hz)      df(Hz)   number of points \n\n")
        report.writelines("   %s    %8.3f  %8.3f       %d  \n" % (name, freq[s, 0], df[s], count[s])
                          for s, name in enumerate(names))
    sys.stdout.write("\n  Filename         df(Hz)   number of points \n\n")
    sys.stdout.writelines("   %s      %8.3f       %d  \n" % (name, df[s], count[s])
                          for s, name in enumerate(names))


def check_frequency_sync(freq, max_points, tol):
    """Passes an index at once when its whole spread is within tol; only an
    index that fails that is searched pair by pair for the first failure."""
    table = freq[:, :max_points]
    spread = table.max(axis=0) - table.min(axis=0)
    for p in np.flatnonzero(spread > tol):
        column = table[:, p]
        apart = np.abs(column[:, None] - column[None, :]) > tol
        apart = np.triu(apart, k=1)
        if apart.any():
            i, j = divmod(int(np.argmax(apart)), len(column))
            print("\n  i=%d j=%d k=%d " % (i, j, p))
            print(" %12.5g \n %12.5g \n %12.5g " % (column[i], column[j], abs(column[i] - column[j])))
            print("\n Frequency synchronization error ")
            print("\n\n   Please open file_check.txt to check file status. ")
            sys.exit(1)


def compute_p95_50(freq, amp, nfiles, max_points, lognormal):
    ktol = TOLERANCE_FACTORS.get(nfiles, LARGE_SAMPLE_FACTOR)
    print("\n\n  %d files \n\n\n  ktol = %5.4g " % (nfiles, ktol))
    table = amp[:, :max_points]
    mean = table.sum(axis=0) / nfiles
    sumsq = ((table - mean) ** 2).sum(axis=0)
    level = mean + ktol * np.sqrt(sumsq / (nfiles - 1))
    if lognormal:
        level = 10.0 ** level
    np.savetxt("KESTOV.txt", np.column_stack((freq[0, :max_points], level)),
               fmt=" %12.4g %12.4g", newline=" \n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reader", choices=("fromfile", "loadtxt"), default="loadtxt")
    parser.add_argument("--passes", type=int, choices=(1, 2), default=1)
    args = parser.parse_args()

    with open("files.in", "rb") as listing:
        names = [n.decode("latin-1") for n in listing.read().split()]
    answer = sys.stdin.read().split()
    lognormal = bool(answer) and answer[0] == "2"

    fmin, fmax, tables = find_common_band(names, args.reader)
    if args.passes == 2:
        tables = None
    freq, amp, count, df = load_spectra(names, tables, fmin, fmax, lognormal, args.reader)
    if len(names) < 2:
        print("\n Error: at least two SRS input files are required. ")
        sys.exit(1)
    max_points = int(count.max())
    write_file_status(names, freq, df, count)
    check_frequency_sync(freq, max_points, 0.2 * df[0])
    compute_p95_50(freq, amp, len(names), max_points, lognormal)
    print("\n\n Calculation complete. \n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
