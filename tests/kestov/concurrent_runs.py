#!/usr/bin/env python3
"""Two KESTOV runs at once in one folder never mix one output file.

    concurrent_runs.py --program KESTOV [--emulator CMD] [--rounds N]

Each output is written under a name of its own and put in place whole, so
after two runs that overlap, one under the normal and one under the
lognormal model, file_check.txt and KESTOV.txt must each be byte for byte
what one of them writes alone. The runs start in new sessions (no
terminal: their key waits return at once).
"""
import argparse
import os
import shlex
import subprocess
import sys
import tempfile

SPECTRA = 40
POINTS = 10000
ANSWERS = (b"1\n", b"2\n")  # the normal and the lognormal model


def write_inputs(folder):
    names = []
    for s in range(SPECTRA):
        name = "s%02d.srs" % s
        names.append(name)
        with open(os.path.join(folder, name), "w") as f:
            f.write("".join("%d %g\n" % (10 + k, 1.0 + (k * 7 + s) % 11) for k in range(POINTS)))
    with open(os.path.join(folder, "files.in"), "w") as f:
        f.write("\n".join(names) + "\n")


def start(command, folder):
    return subprocess.Popen(command, cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)


def outputs(folder):
    return {name: open(os.path.join(folder, name), "rb").read()
            for name in ("file_check.txt", "KESTOV.txt")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--crlf", action="store_true", help="accepted, not needed")
    parser.add_argument("--rounds", type=int, default=20)
    args = parser.parse_args()
    command = shlex.split(args.emulator) + [os.path.abspath(args.program)]
    with tempfile.TemporaryDirectory(prefix="kestov-concurrent-") as folder:
        write_inputs(folder)
        wanted = []
        for answer in ANSWERS:
            alone = start(command, folder)
            alone.communicate(answer, timeout=120)
            if alone.returncode != 0:
                print("a run alone failed with status", alone.returncode)
                return 1
            wanted.append(outputs(folder))
        if wanted[0]["KESTOV.txt"] == wanted[1]["KESTOV.txt"]:
            print("the two models give the same result: a mix could not be seen")
            return 1
        for round_number in range(args.rounds):
            runs = [start(command, folder) for _ in ANSWERS]
            for run, answer in zip(runs, ANSWERS):
                run.stdin.write(answer)
                run.stdin.close()
            for run in runs:
                if run.wait(timeout=120) != 0:
                    print("round", round_number, "a run failed with status", run.returncode)
                    return 1
            got = outputs(folder)
            for name in got:
                if all(got[name] != want[name] for want in wanted):
                    print("round", round_number, name, "is neither run's alone:",
                          len(got[name]), "bytes")
                    return 1
            leftovers = [n for n in os.listdir(folder) if n.endswith(".tmp")]
            if leftovers:
                print("round", round_number, "left temporary files", leftovers)
                return 1
    print(args.rounds, "rounds of two runs at once: every output whole")
    return 0


if __name__ == "__main__":
    sys.exit(main())
