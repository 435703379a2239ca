#!/usr/bin/env python3
"""Runs one end-to-end case of a console program and compares every byte.

A case is a folder:
  input/      the working directory's contents before the run (files.in, data)
  stdin       optional: the typed answers, fed on standard input
  args        optional: the program's arguments, one per line
  expected/   stdout  the whole console output
              stderr  optional: the whole standard error; without it,
                      standard error must stay empty
              status  the exit status (a number)
              any other file: an output file that must exist with exactly
              these bytes afterwards
  tolerances  optional: lines "PATH RELATIVE": the output file PATH (as named
              under expected/) matches when its text is the expected text
              with every number within RELATIVE of the expected one (for
              values worked out by a model that cannot give the program's
              very doubles); its layout and every other byte must match

Afterwards the working directory must hold exactly the input files (unchanged
unless expected/ names them) and the expected output files: a stray or
missing file fails the case.

If the case folder has make_input.py, it is run with the scratch folder as its
argument before the program starts (for inputs too large to commit, or for
symbolic links such as one to /dev/full). A link counts as its target's name,
never as what it points to: a link of the input must stay the same link.

With --thread-counts, the case runs once as it stands and once more with
"--threads N" for each N given: every run must give the same bytes, also
where the expected files allow a tolerance.

The program is started in a new session, so it has no controlling terminal
and its key waits return at once, also when ctest runs from a terminal.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

from tree import snapshot


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def show_difference(label, want, got):
    print(f"--- {label}: expected {len(want)} bytes, got {len(got)} bytes")
    limit = min(len(want), len(got))
    first = next((i for i in range(limit) if want[i] != got[i]), limit)
    start = max(0, first - 80)
    print(f"first difference at byte {first}")
    print("expected:", repr(want[start:first + 80]))
    print("got:     ", repr(got[start:first + 80]))


NUMBER = re.compile(rb"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")


def read_tolerances(case):
    path = os.path.join(case, "tolerances")
    if not os.path.exists(path):
        return {}
    tolerances = {}
    with open(path) as f:
        for line in f:
            if line.strip():
                name, relative = line.split()
                tolerances[os.path.normpath(name)] = float(relative)
    return tolerances


def within_tolerance(want, got, relative):
    """Whether `got` is `want` with each number within `relative` of it."""
    if NUMBER.sub(b"#", want) != NUMBER.sub(b"#", got):
        return False
    for w, g in zip(NUMBER.finditer(want), NUMBER.finditer(got)):
        a, b = float(w.group()), float(g.group())
        if abs(a - b) > relative * max(abs(a), abs(b)):
            return False
    return True


def program_arguments(case):
    path = os.path.join(case, "args")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--case", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--crlf", action="store_true",
                        help="the program writes CR LF line ends (Windows)")
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--thread-counts", default="",
                        help="comma-separated thread counts to run the case with as well")
    args = parser.parse_args()

    case = args.case
    expected_dir = os.path.join(case, "expected")
    expected = snapshot(expected_dir)
    want_stdout = expected.pop("stdout")
    want_stderr = expected.pop("stderr", b"")
    want_status = int(expected.pop("status").decode().strip())
    if args.crlf:
        want_stdout = want_stdout.replace(b"\n", b"\r\n")
        want_stderr = want_stderr.replace(b"\n", b"\r\n")
        expected = {k: v.replace(b"\n", b"\r\n") for k, v in expected.items()}
    want = {"stdout": want_stdout, "stderr": want_stderr}

    case_args = program_arguments(case)
    variants = [case_args]
    for count in filter(None, args.thread_counts.split(",")):
        variants.append(case_args + ["--threads", count])

    tolerances = read_tolerances(case)
    ok = True
    first_outputs = None
    for program_args in variants:
        label = " ".join(program_args) or "no arguments"
        outputs = {}
        if not run_once(args, case, program_args, want, want_status, expected, tolerances,
                        outputs):
            ok = False
            print(f"=== the run above had {label}")
        if first_outputs is None:
            first_outputs = outputs
        elif outputs != first_outputs:
            ok = False
            for name in sorted(set(outputs) | set(first_outputs)):
                if outputs.get(name) != first_outputs.get(name):
                    print(f"--- {name}: not the same bytes as the first run's")
            print(f"=== the run above had {label}")
    print("case", os.path.basename(case.rstrip("/")), "passed" if ok else "FAILED")
    return 0 if ok else 1


def run_once(args, case, program_args, want, want_status, expected, tolerances, outputs):
    stdin_path = os.path.join(case, "stdin")
    ok = True
    with tempfile.TemporaryDirectory(prefix="e2e-") as scratch:
        input_dir = os.path.join(case, "input")
        if os.path.isdir(input_dir):
            shutil.copytree(input_dir, scratch, dirs_exist_ok=True)
        maker = os.path.join(case, "make_input.py")
        if os.path.exists(maker):
            subprocess.run([sys.executable, maker, scratch], check=True)
        before = snapshot(scratch)

        command = shlex.split(args.emulator) + [os.path.abspath(args.program)] + program_args
        stdin = open(stdin_path, "rb") if os.path.exists(stdin_path) else subprocess.DEVNULL
        try:
            result = subprocess.run(command, cwd=scratch, stdin=stdin,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    start_new_session=True, timeout=args.timeout)
        finally:
            if stdin is not subprocess.DEVNULL:
                stdin.close()
        after = snapshot(scratch)
        outputs.update(after)
        outputs["stdout"] = result.stdout
        outputs["stderr"] = result.stderr

        for stream, got in (("stdout", result.stdout), ("stderr", result.stderr)):
            if got != want[stream]:
                ok = False
                show_difference(stream, want[stream], got)
        if result.returncode != want_status:
            ok = False
            print(f"--- exit status: expected {want_status}, got {result.returncode}")
        for name, want in expected.items():
            if name not in after:
                ok = False
                print(f"--- {name}: expected, but not written")
            elif os.path.normpath(name) in tolerances:
                if not within_tolerance(want, after[name], tolerances[os.path.normpath(name)]):
                    ok = False
                    show_difference(name + " (within its tolerance)", want, after[name])
            elif after[name] != want:
                ok = False
                show_difference(name, want, after[name])
        for name, got in after.items():
            if name in expected:
                continue
            if name not in before:
                ok = False
                print(f"--- {name}: written, but not expected")
            elif before[name] != got:
                ok = False
                print(f"--- {name}: input file changed")
    return ok


if __name__ == "__main__":
    sys.exit(main())
