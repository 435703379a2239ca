#!/usr/bin/env python3
"""A run killed while it writes a new best composite leaves composite.out whole.

morvill is started on long histories and a long search, and killed (SIGKILL,
which nothing can catch) at moments chosen to fall inside a write: as soon
as the partial file of a write appears, before and after the first
composite.out exists, and at a few delays after it. Afterwards composite.out
must be absent (the first write never finished) or hold every one of its
lines, complete.

Every signal that ends the process and can be caught (SIGINT, SIGTERM,
SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2), sent while a partial
file exists, must also leave no partial file behind, and the run must end
by that signal.
"""
import argparse
import glob
import math
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import time

SAMPLES = 199999
LENGTH = SAMPLES - 1
LINE = re.compile(rb"^ -?\d\.\d{5}e[+-]\d{3}  -?\d\.\d{5}e[+-]\d{3} $")
ROUND_LIMIT_S = 30.0


def make_histories(folder):
    names = []
    for i, (f, tau) in enumerate([(120.0, 0.4), (75.0, 0.9), (210.0, 0.25)]):
        name = "shock%d.txt" % i
        names.append(name)
        dt = 1e-4
        with open(os.path.join(folder, name), "w") as out:
            out.write("".join("%.4f %.5f\n" % (k * dt, 5 * math.exp(-k * dt / tau) *
                                                 math.sin(2 * math.pi * f * k * dt + i))
                              for k in range(SAMPLES)))
    with open(os.path.join(folder, "files.in"), "w") as out:
        out.write("\n".join(names) + "\n")
    with open(os.path.join(folder, "answers"), "w") as out:
        out.write("0.01\n1000000\n1\n")


def check_whole(folder, label):
    path = os.path.join(folder, "composite.out")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    assert lines[-1] == b"", f"{label}: last line incomplete: {lines[-1][:60]!r}"
    lines = lines[:-1]
    assert len(lines) == LENGTH, f"{label}: {len(lines)} lines, expected {LENGTH}"
    for n, line in enumerate(lines):
        assert LINE.match(line), f"{label}: line {n + 1} malformed: {line[:60]!r}"
    return len(lines)


def partial_files(folder):
    return glob.glob(os.path.join(folder, "composite.out.*.tmp"))


def clean(folder):
    for path in partial_files(folder) + [os.path.join(folder, "composite.out")]:
        if os.path.exists(path):
            os.remove(path)


def start(program, folder):
    with open(os.path.join(folder, "answers"), "rb") as answers:
        return subprocess.Popen([program, "--threads", "2"], cwd=folder, stdin=answers,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True, preexec_fn=no_core_file)


def no_core_file():
    # SIGQUIT's default action dumps core.
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def run_round(program, folder, label, wait_for_file, writes_to_skip, delay_s):
    """Starts a run and kills it: after composite.out exists (if asked),
    at the (writes_to_skip + 1)-th sighting of a partial file, or delay_s
    after the first composite.out. Returns whether a write was cut."""
    clean(folder)
    result = os.path.join(folder, "composite.out")
    process = start(program, folder)
    start_time = time.monotonic()
    try:
        sightings = 0
        seen_partial = False
        result_seen_at = None
        while time.monotonic() - start_time < ROUND_LIMIT_S and process.poll() is None:
            if result_seen_at is None and os.path.exists(result):
                result_seen_at = time.monotonic()
            if delay_s is not None:
                if result_seen_at is not None and time.monotonic() - result_seen_at >= delay_s:
                    break
                continue
            if wait_for_file and result_seen_at is None:
                continue
            exists = bool(partial_files(folder))
            if exists and not seen_partial:
                sightings += 1
                if sightings > writes_to_skip:
                    break
            seen_partial = exists
        assert process.poll() is None, f"{label}: the run ended before it was killed"
        assert time.monotonic() - start_time < ROUND_LIMIT_S, f"{label}: no moment to kill came"
        os.kill(process.pid, signal.SIGKILL)
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
    cut = bool(partial_files(folder))
    lines = check_whole(folder, label)
    print(f"{label}: killed after {time.monotonic() - start_time:.3f} s, write cut: {cut}, "
          f"composite.out: {'absent' if lines is None else f'{lines} lines, whole'}")
    return cut


def interrupt_round(program, folder, signal_number):
    """Sends a catchable signal while a write is under way."""
    clean(folder)
    process = start(program, folder)
    start_time = time.monotonic()
    try:
        while not partial_files(folder):
            assert process.poll() is None, "the run ended before a write was seen"
            assert time.monotonic() - start_time < ROUND_LIMIT_S, "no write came"
        os.kill(process.pid, signal_number)
        status = process.wait(timeout=ROUND_LIMIT_S)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    name = signal.Signals(signal_number).name
    assert status == -signal_number, f"{name}: exit status {status}, not ended by the signal"
    left = partial_files(folder)
    assert not left, f"{name}: partial file left behind: {left}"
    lines = check_whole(folder, name)
    print(f"{name} during a write: no partial file left, composite.out: "
          f"{'absent' if lines is None else f'{lines} lines, whole'}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    with tempfile.TemporaryDirectory(prefix="morvill-kill-") as folder:
        make_histories(folder)
        cuts = 0
        rounds = [(f"{d * 1000:.0f} ms after the first file", True, 0, d)
                  for d in (0.0, 0.01, 0.03, 0.06, 0.1)]
        rounds += [("first write", False, 0, None), ("first write again", False, 0, None),
                   ("second write", True, 0, None), ("third write", True, 1, None)]
        for label, wait_for_file, skip, delay in rounds:
            cuts += run_round(program, folder, label, wait_for_file, skip, delay)
        assert cuts >= 2, f"only {cuts} kills fell inside a write: the test proves too little"
        for signal_number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGINT,
                              signal.SIGQUIT, signal.SIGPIPE, signal.SIGALRM, signal.SIGUSR1,
                              signal.SIGUSR2):
            interrupt_round(program, folder, signal_number)
    print("interrupted writes left composite.out whole")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as failure:
        print("FAILED:", failure)
        sys.exit(1)
