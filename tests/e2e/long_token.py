#!/usr/bin/env python3
"""A number token of any length is read in bounded memory.

    long_token.py --kestov KESTOV --morvill morvill [--gib 2]

Each program reads a data file that is a FIFO fed by a generator: a first
amplitude of GIB GiB of digits ("1" followed by zeros, then the exponent
that scales it back to 1.5), then ordinary pairs. The run must give the
value the whole text means (1.5: seen in the output file) while its peak
resident memory (getrusage of the child) stays far below the token's size;
the readers that held the token whole needed twice its size and more.
files.in linked to /dev/zero (a name that never ends) must end with the
name-too-long message.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import threading
import time

CHUNK = 1 << 22
PEAK_LIMIT_KB = 300 * 1024  # the tables alone take about 130 MB


def reader_holds(pid, path):
    """Whether process `pid` has `path` open (Linux: its /proc fd links)."""
    folder = "/proc/%d/fd" % pid
    try:
        for fd in os.listdir(folder):
            try:
                if os.readlink(os.path.join(folder, fd)) == path:
                    return True
            except OSError:
                pass
    except OSError:
        return False
    return False


def feed(path, gib, passes, reader=None):
    """Writes the file `passes` times, once per opening by the reader. A
    second writer may open the FIFO only once the reader has closed it
    after the first pass, or the two passes would meet in one pipe."""
    zeros = b"0" * CHUNK
    count = (gib << 30) // CHUNK

    def write():
        for number in range(passes):
            if number > 0:
                while reader_holds(reader(), path):
                    time.sleep(0.001)
            with open(path, "wb") as f:
                f.write(b"10 15")
                for _ in range(count):
                    f.write(zeros)
                f.write(b"e-%d\n20 2\n30 3\n40 1\n50 2\n" % (count * CHUNK + 1))
    thread = threading.Thread(target=write, daemon=True)
    thread.start()
    return thread


def run(program, folder, answers, fifo, gib, passes):
    """Starts the program, then its FIFO's generator; the result and the
    program's peak resident memory in kB (None when an earlier child's
    peak was higher and hides it: getrusage gives the largest of all)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    process = subprocess.Popen([program], cwd=folder, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               start_new_session=True)
    feed(fifo, gib, passes, lambda: process.pid)
    try:
        stdout, stderr = process.communicate(answers, timeout=600)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    result = subprocess.CompletedProcess(program, process.returncode, stdout, stderr)
    return result, peak if peak > before else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kestov", required=True)
    parser.add_argument("--morvill", required=True)
    parser.add_argument("--gib", type=int, default=2)
    args = parser.parse_args()
    failed = 0

    # morvill first: its run is the first child, so its peak is its own.
    with tempfile.TemporaryDirectory(prefix="long-token-") as folder:
        os.mkfifo(os.path.join(folder, "h.txt"))
        with open(os.path.join(folder, "files.in"), "w") as f:
            f.write("h.txt\n")
        # Five samples, no shift, one trial: the first composite sample is
        # the first amplitude.
        result, peak = run(os.path.abspath(args.morvill), folder, b"0\n1\n2\n",
                           os.path.join(folder, "h.txt"), args.gib, 1)
        composite = open(os.path.join(folder, "composite.out")).read() if os.path.exists(
            os.path.join(folder, "composite.out")) else ""
        first = composite.split("\n")[0].split()
        ok = result.returncode == 0 and first[1:] == ["1.50000e+000"] and peak is not None \
            and peak < PEAK_LIMIT_KB
        print(f"morvill, a token of {args.gib} GiB: status {result.returncode}, first amplitude "
              f"{first[1:] if first else None}, peak {peak} kB: {'bounded' if ok else 'FAILED'}")
        failed += not ok

    with tempfile.TemporaryDirectory(prefix="long-token-") as folder:
        os.mkfifo(os.path.join(folder, "a.srs"))
        with open(os.path.join(folder, "files.in"), "w") as f:
            f.write("a.srs b.srs\n")
        with open(os.path.join(folder, "b.srs"), "w") as f:
            f.write("10 1.5\n20 2\n30 3\n40 1\n50 2\n")
        result, peak = run(os.path.abspath(args.kestov), folder, b"1\n",
                           os.path.join(folder, "a.srs"), args.gib, 2)  # read in both passes
        lines = open(os.path.join(folder, "KESTOV.txt")).read().split("\n")
        # Equal spectra: the level is the common amplitude.
        ok = result.returncode == 0 and lines[0].split() == ["10", "1.5"] and \
            (peak is None or peak < PEAK_LIMIT_KB)
        print(f"KESTOV, a token of {args.gib} GiB read twice: status {result.returncode}, first "
              f"line {lines[0].split()}, peak {peak} kB: {'bounded' if ok else 'FAILED'}")
        if not ok:
            print(result.stdout[-300:], result.stderr[-300:])
        failed += not ok

    with tempfile.TemporaryDirectory(prefix="long-token-") as folder:
        os.symlink("/dev/zero", os.path.join(folder, "files.in"))
        result = subprocess.run([os.path.abspath(args.morvill)], cwd=folder, input=b"",
                                capture_output=True, start_new_session=True, timeout=60)
        want = b"  Name 1 in files.in is too long: at most 259 characters are allowed. \n"
        ok = result.returncode == 1 and result.stdout.endswith(want)
        print(f"morvill, files.in linked to /dev/zero: status {result.returncode}: "
              f"{'the name-too-long message' if ok else 'FAILED'}")
        failed += not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
