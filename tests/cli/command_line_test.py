#!/usr/bin/env python3
"""The command line of both programs: help, version and usage errors.

Every run is made in a folder that holds a list and a data file; afterwards
the folder must be exactly as it was (no file created, none changed), since
these runs end before the programs touch any file.
"""
import argparse
import os
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from tree import snapshot  # noqa: E402

# (arguments, exit status, what stderr must name; None: stderr empty)
USAGE_CASES = [
    (["--frobnicate"], 2, "'--frobnicate'"),
    (["-x"], 2, "'-x'"),
    (["files.in"], 2, "'files.in'"),
    (["--threads"], 2, "'--threads'"),
    (["--threads", "0"], 2, "'0'"),
    (["--threads", "x"], 2, "'x'"),
    (["--threads", "-3"], 2, "'-3'"),
    (["--threads", "2.5"], 2, "'2.5'"),
    (["--threads", "1025"], 2, "'1025'"),
    (["--threads", "99999999999999999999"], 2, "'99999999999999999999'"),
    (["--threads="], 2, "''"),
    (["--threads", "4", "--bogus"], 2, "'--bogus'"),
]

# Each program's own options with values: a bad value, a missing one, and
# values that are wrong only together.
OWN_USAGE_CASES = {
    "shock-srs": [
        (["--q"], 2, "'--q'"),
        (["--q", "0.5"], 2, "'0.5'"),
        (["--q", "ten"], 2, "'ten'"),
        (["--q", "10 "], 2, "'10 '"),
        (["--q", "1e999"], 2, "'1e999'"),
        (["--q=-3"], 2, "'-3'"),
        (["--fmin", "0"], 2, "'0'"),
        (["--fmin", "10Hz"], 2, "'10Hz'"),
        (["--fmax", "0x10"], 2, "'0x10'"),
        (["--fmin", "100", "--fmax", "99"], 2, "'99'"),
        (["--per-octave", "0"], 2, "'0'"),
        (["--per-octave", "49"], 2, "'49'"),
        (["--per-octave", "3.0"], 2, "'3.0'"),
        (["--per-octave="], 2, "''"),
        (["--type", "maxi"], 2, "'maxi'"),
        (["--type", "Maximax"], 2, "'Maximax'"),
        (["--out"], 2, "'--out'"),
        (["--out", ""], 2, "''"),
        (["--out", "."], 2, "'.'"),
        (["--out", "./"], 2, "'./'"),
        (["--out", "a/.."], 2, "'a/..'"),
        (["--plain=yes"], 2, "'--plain=yes'"),
        (["--refine"], 2, "'--refine'"),
        (["--q", "10", "--per-octave", "12", "--threads", "0"], 2, "'0'"),
    ],
    # The grid options take shock-srs's values; --level and --tolerance are
    # refused before the list is read.
    "morvill": [
        (["--srs", "--q", "0.5"], 2, "'0.5'"),
        (["--srs", "--fmin", "100", "--fmax", "99"], 2, "'99'"),
        (["--srs", "--per-octave", "49"], 2, "'49'"),
        (["--srs", "--type", "maxi"], 2, "'maxi'"),
        (["--level"], 2, "'--level'"),
        (["--level="], 2, "''"),
        (["--level", "KESTOV.txt", "--tolerance", "516"], 2, "'516'"),
        (["--tolerance"], 2, "'--tolerance'"),
        (["--srs=yes"], 2, "'--srs=yes'"),
        (["--out", "srs"], 2, "'--out'"),
    ],
}


def run(command, folder):
    return subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL,
                          capture_output=True, start_new_session=True, timeout=60)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--crlf", action="store_true", help="line ends are compared without CR anyway")
    args = parser.parse_args()
    base = shlex.split(args.emulator) + [os.path.abspath(args.program)]
    failures = []

    def check(arguments, want_status, want_stdout_start, want_in_stderr):
        with tempfile.TemporaryDirectory(prefix="cli-") as folder:
            with open(os.path.join(folder, "files.in"), "w") as f:
                f.write("a.txt\n")
            with open(os.path.join(folder, "a.txt"), "w") as f:
                f.write("1 2\n3 4\n")
            before = snapshot(folder)
            result = run(base + arguments, folder)
            label = " ".join(arguments)
            stdout = result.stdout.replace(b"\r\n", b"\n").decode(errors="replace")
            stderr = result.stderr.replace(b"\r\n", b"\n").decode(errors="replace")
            if result.returncode != want_status:
                failures.append(f"{label}: status {result.returncode}, expected {want_status}")
            if snapshot(folder) != before:
                failures.append(f"{label}: the folder changed")
            if want_stdout_start is None:
                if stdout:
                    failures.append(f"{label}: unexpected stdout {stdout[:80]!r}")
            elif not stdout.startswith(want_stdout_start):
                failures.append(f"{label}: stdout {stdout[:80]!r}, expected {want_stdout_start!r}...")
            if want_in_stderr is None:
                if stderr:
                    failures.append(f"{label}: unexpected stderr {stderr!r}")
            else:
                lines = stderr.splitlines()
                if len(lines) != 1 or want_in_stderr not in lines[0] or "--help" not in lines[0] \
                        or not lines[0].startswith(args.name + ": "):
                    failures.append(f"{label}: stderr {stderr!r} is not one line naming "
                                    f"{want_in_stderr} with the --help hint")

    own_cases = OWN_USAGE_CASES.get(args.name, [])
    for arguments, status, named in USAGE_CASES + own_cases:
        check(arguments, status, None, named)
    check(["--version"], 0, f"{args.name} {args.version}\n", None)
    check(["--help"], 0, f"Usage: {args.name} ", None)
    check(["-h"], 0, f"Usage: {args.name} ", None)
    # Help wins wherever it stands, also after a valid option.
    check(["--threads", "3", "--help"], 0, f"Usage: {args.name} ", None)

    with tempfile.TemporaryDirectory(prefix="cli-") as folder:
        help_text = run(base + ["--help"], folder).stdout.decode(errors="replace")
    for needed in ("files.in", "--threads", "--help", "--version", "Exit status"):
        if needed not in help_text:
            failures.append(f"--help does not mention {needed}")
    if any(len(line) > 79 for line in help_text.splitlines()):
        failures.append("--help has lines longer than 79 characters")

    for failure in failures:
        print("FAILED:", failure)
    print(f"{args.name}: {len(USAGE_CASES) + len(own_cases) + 4} command lines checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
