#!/usr/bin/env python3
"""No abort: a thread the system cannot start, an allocation it refuses.

    faults.py --kestov KESTOV --morvill morvill --shim libfault_shim.so

With every thread start refused (the shim makes pthread_create fail), a run
with --threads 4 does the work on the threads it has and gives exactly the
console and files of --threads 1. With large allocations refused, the run
ends with "Out of memory" and status 1, and leaves no temporary file.
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile

HISTORIES = {"files.in": "a.txt\nb.txt\nc.txt\n"}
for i, name in enumerate(("a.txt", "b.txt", "c.txt")):
    HISTORIES[name] = "".join("%.4f %.5f\n" % (k * 1e-4, 3 * math.sin(0.01 * k * (i + 1)) *
                                               math.exp(-k / 30000.0)) for k in range(60000))
SPECTRA = {"files.in": "".join("s%02d.srs\n" % s for s in range(12))}
for s in range(12):
    SPECTRA["s%02d.srs" % s] = "".join("%d %g\n" % (10 + k, 1 + (k * 3 + s) % 7) for k in range(9000))


def run(program, files, answers, arguments, environment):
    with tempfile.TemporaryDirectory(prefix="faults-") as folder:
        for name, text in files.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        result = subprocess.run([program] + arguments, cwd=folder, input=answers,
                                capture_output=True, start_new_session=True, timeout=300,
                                env=dict(os.environ, **environment))
        outputs = {name: open(os.path.join(folder, name), "rb").read()
                   for name in sorted(os.listdir(folder)) if name not in files}
        return result, outputs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kestov", required=True)
    parser.add_argument("--morvill", required=True)
    parser.add_argument("--shim", required=True)
    args = parser.parse_args()
    shim = {"LD_PRELOAD": os.path.abspath(args.shim)}
    failed = 0
    # The limits fall between the readers' buffers (64 KiB) and the tables
    # sized for the data: the composite (60000 samples), the per-frequency
    # statistics (9000 points), so the run fails well under way.
    programs = [("morvill", os.path.abspath(args.morvill), HISTORIES, b"0.01\n400\n1\n", "400000"),
                ("KESTOV", os.path.abspath(args.kestov), SPECTRA, b"2\n", "70000")]
    for name, program, files, answers, limit in programs:
        want, want_files = run(program, files, answers, ["--threads", "1"], {})
        got, got_files = run(program, files, answers, ["--threads", "4"],
                             dict(shim, SHIM_NO_THREADS="1"))
        ok = (want.returncode == 0 and got.returncode == 0 and got.stdout == want.stdout
              and got.stderr == want.stderr and got_files == want_files)
        print(f"{name} --threads 4 with no thread to be had: status {got.returncode}, "
              f"{'the output of one thread' if ok else 'FAILED'}")
        failed += not ok

        got, got_files = run(program, files, answers, ["--threads", "4"],
                             dict(shim, SHIM_FAIL_MALLOC_FROM=limit))
        left = [n for n in got_files if n.endswith(".tmp")]
        ok = (got.returncode == 1 and got.stdout.endswith(b"\n Out of memory \n") and not left
              and got_files.get("KESTOV.txt", b"") == b"")
        print(f"{name} without memory for large tables: status {got.returncode}, console ends "
              f"{got.stdout[-30:]!r}, temporary files {left}: {'as it must be' if ok else 'FAILED'}")
        failed += not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
