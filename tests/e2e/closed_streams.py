#!/usr/bin/env python3
"""Started with standard input, output or error closed, the programs open the
null device in its place, so no file they open takes that number.

    closed_streams.py --kestov KESTOV --morvill morvill

With a number free, files.in would be read as the typed answers (stdin),
the console written into an output file (stdout), or the diagnostics
(stderr). Each row closes one stream and compares the output files with a
run that has all three open (for KESTOV, whose answers come from the null
device, that run has no answers either); the diagnostics of the run with
stderr open show what it must not be missing.
"""
import argparse
import os
import subprocess
import sys
import tempfile

# A heading in b.srs gives a diagnostic; with no answer the normal model.
SPECTRA = {"files.in": "a.srs b.srs c.srs\n", "a.srs": "10 1\n20 2\n",
           "b.srs": "Frequency Amplitude\n", "c.srs": "10 3\n20 1\n"}
HISTORIES = {"files.in": "h.txt\n", "h.txt": "".join("%g %g\n" % (k * 0.5, k % 3) for k in range(9))}


def run(program, files, closed):
    with tempfile.TemporaryDirectory(prefix="closed-streams-") as folder:
        for name, text in files.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)

        def close_one():
            for descriptor in closed:
                os.close(descriptor)
        result = subprocess.run([program], cwd=folder, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                start_new_session=True, preexec_fn=close_one, timeout=60)
        outputs = {name: open(os.path.join(folder, name), "rb").read()
                   for name in sorted(os.listdir(folder)) if name not in files}
        inputs = {name: open(os.path.join(folder, name)).read() for name in files}
        return result, outputs, inputs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kestov", required=True)
    parser.add_argument("--morvill", required=True)
    args = parser.parse_args()
    failed = 0
    for program, files in ((args.kestov, SPECTRA), (args.morvill, HISTORIES)):
        name = os.path.basename(program)
        reference, want, _ = run(os.path.abspath(program), files, ())
        for closed, stream in (((0,), "stdin"), ((1,), "stdout"), ((2,), "stderr"),
                               ((1, 2), "stdout and stderr"), ((0, 2), "stdin and stderr")):
            result, got, inputs = run(os.path.abspath(program), files, closed)
            problems = []
            if result.returncode != reference.returncode:
                problems.append(f"status {result.returncode}, not {reference.returncode}")
            if got != want:
                problems.append(f"output files differ: {sorted(got)} "
                                f"{[len(v) for v in got.values()]}")
            if inputs != files:
                problems.append("an input file changed")
            if 1 not in closed and result.stdout != reference.stdout:
                problems.append("console differs")
            if 2 not in closed and result.stderr != reference.stderr:
                problems.append(f"standard error differs: {result.stderr[:120]!r}")
            print(f"{name} with {stream} closed: " + ("; ".join(problems) or "as with it open"))
            failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
