#!/usr/bin/env python3
"""A file the programs replace keeps its permission bits; a write-protected
one is not replaced.

    file_modes.py --kestov KESTOV --morvill morvill

Each row: the program, an existing output file with a mode, and what the
run must do: replace it keeping the mode, or end with status 1 and its
message, the old file untouched and no temporary file left.
"""
import argparse
import os
import stat
import subprocess
import sys
import tempfile

HISTORY = "".join("%g %g\n" % (k * 0.5, (k % 5) - 2.0) for k in range(20))
SPECTRA = {"a.srs": "10 1\n20 2\n", "b.srs": "10 3\n20 1\n"}
OLD = b"an older file\n"

PROTECTED = "\n {} is write-protected: it is not replaced. \n"
CASES = [
    # program, arguments, answers, file, mode, console end (None: replaced)
    ("morvill", [], b"0\n1\n2\n", "composite.out", 0o640, None),
    ("morvill", [], b"0\n1\n2\n", "composite.out", 0o604, None),
    ("morvill", [], b"0\n1\n2\n", "composite.out", 0o444, PROTECTED.format("composite.out")),
    ("morvill", ["--plot"], b"0\n1\n2\n", "composite.svg", 0o444,
     PROTECTED.format("composite.svg")),
    ("KESTOV", [], b"1\n", "KESTOV.txt", 0o600, None),
    ("KESTOV", [], b"1\n", "file_check.txt", 0o640, None),
    ("KESTOV", [], b"1\n", "KESTOV.txt", 0o444, " Failed to create file: KESTOV.txt \n"),
    ("KESTOV", ["--plot"], b"1\n", "KESTOV.svg", 0o400, PROTECTED.format("KESTOV.svg")),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kestov", required=True)
    parser.add_argument("--morvill", required=True)
    args = parser.parse_args()
    programs = {"KESTOV": os.path.abspath(args.kestov), "morvill": os.path.abspath(args.morvill)}
    failed = 0
    for program, arguments, answers, name, mode, message in CASES:
        label = f"{program} {' '.join(arguments)} {name} {mode:o}"
        with tempfile.TemporaryDirectory(prefix="file-modes-") as folder:
            inputs = ({"files.in": "h.txt\n", "h.txt": HISTORY} if program == "morvill" else
                      dict(SPECTRA, **{"files.in": "a.srs b.srs\n"}))
            for input_name, text in inputs.items():
                with open(os.path.join(folder, input_name), "w") as f:
                    f.write(text)
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(OLD)
            os.chmod(path, mode)
            result = subprocess.run([programs[program]] + arguments, cwd=folder, input=answers,
                                    capture_output=True, start_new_session=True, timeout=60)
            got_mode = stat.S_IMODE(os.stat(path).st_mode)
            content = open(path, "rb").read()
            left = [n for n in os.listdir(folder) if n.endswith(".tmp")]
            problems = []
            if left:
                problems.append(f"temporary files left: {left}")
            if got_mode != mode:
                problems.append(f"mode {got_mode:o}")
            if message is None:
                if result.returncode != 0:
                    problems.append(f"status {result.returncode}")
                if content == OLD:
                    problems.append("not replaced")
            else:
                if result.returncode != 1:
                    problems.append(f"status {result.returncode}")
                if not result.stdout.decode("latin-1").endswith(message):
                    problems.append(f"console ends {result.stdout[-100:]!r}")
                if content != OLD:
                    problems.append("replaced")
            print(label + ": " + ("; ".join(problems) if problems else "as it must be"))
            failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
