#!/usr/bin/env python3
"""A FIFO named as data, or as files.in, is read once; no diagnostic opens
it again, so a run whose diagnostic needs a second look does not wait for a
writer that is gone.

    fifo_inputs.py --morvill morvill

A writer thread feeds each FIFO once and closes it. Row one: a history that
stops early ("end" after its numbers), whose diagnostic places the stop.
Row two: files.in as a FIFO naming 40 histories (error 1), whose diagnostic
names the line of files.in.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import threading

HISTORY = "".join("%g %g\n" % (k * 0.5, k % 3) for k in range(9))


def feed(path, text):
    def write():
        with open(path, "w") as f:  # waits for the reader
            f.write(text)
    thread = threading.Thread(target=write, daemon=True)
    thread.start()
    return thread


def run(program, folder, fifos, answers):
    for name, text in fifos.items():
        os.mkfifo(os.path.join(folder, name))
        feed(os.path.join(folder, name), text)
    return subprocess.run([program], cwd=folder, input=answers, capture_output=True,
                          start_new_session=True, timeout=20)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--morvill", required=True)
    args = parser.parse_args()
    program = os.path.abspath(args.morvill)
    failed = 0
    rows = [
        ("a history that stops early", {"h.txt": HISTORY + "end\n"}, {"files.in": "h.txt\n"},
         0, b"morvill: h.txt: reading stopped at byte 45, where no number begins; 9 pairs read, "
            b"the rest of the file is not used\n"),
        ("files.in of 40 names", {"files.in": "".join("h%02d.txt\n" % i for i in range(40))},
         {"h%02d.txt" % i: HISTORY for i in range(40)},
         1, b"morvill: files.in: h39.txt is history 40; at most 39 histories are allowed\n"),
    ]
    for label, fifos, files, status, diagnostic in rows:
        with tempfile.TemporaryDirectory(prefix="fifo-inputs-") as folder:
            for name, text in files.items():
                with open(os.path.join(folder, name), "w") as f:
                    f.write(text)
            try:
                result = run(program, folder, fifos, b"0\n1\n2\n")
            except subprocess.TimeoutExpired:
                print(f"{label}: the run hangs")
                failed += 1
                continue
            problems = []
            if result.returncode != status:
                problems.append(f"status {result.returncode}")
            if diagnostic not in result.stderr:
                problems.append(f"standard error {result.stderr!r}")
            print(f"{label}: " + ("; ".join(problems) or "ends, with its diagnostic"))
            failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
