#!/usr/bin/env python3
"""KESTOV at capacity: whole run against the bare read-and-convert pass.

    run_bench.py BUILD_DIR [--input FOLDER] [--repeats N]

Generates (once) 500 spectra of 10000 points in FOLDER (default
BUILD_DIR/kestov-capacity), then times, best of N:
  - KESTOV, normal and lognormal model, with the default thread count and
    with --threads 1, answers from a file and no
    controlling terminal (new session), so its key waits return at once;
  - kestov_bare_read with textio's read_pair and with std::from_chars: every
    file read and converted twice, nothing else;
and prints the ratios, the resident memory of a small run, and the
synchronization check alone (kestov_sync_bench).
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(command, cwd, stdin_text=None, repeats=3):
    best = float("inf")
    for _ in range(repeats):
        with tempfile.TemporaryFile() as stdin:
            if stdin_text is not None:
                stdin.write(stdin_text)
                stdin.seek(0)
            start = time.perf_counter()
            result = subprocess.run(command, cwd=cwd, stdin=stdin, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, start_new_session=True)
            elapsed = time.perf_counter() - start
        if result.returncode != 0:
            sys.exit(f"{command[0]} failed with status {result.returncode}: {result.stderr.decode()}")
        best = min(best, elapsed)
    return best


def small_run_rss_kib(peak_rss, kestov):
    """Peak resident memory of a run of two spectra of five points."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "files.in"), "w") as f:
            f.write("a\nb\n")
        with open(os.path.join(folder, "answers"), "w") as f:
            f.write("1\n")
        for name, amp in (("a", 1), ("b", 3)):
            with open(os.path.join(folder, name), "w") as f:
                f.write("".join(f"{10 * k} {amp}\n" for k in range(1, 6)))
        probe = subprocess.run([peak_rss, kestov, folder, os.path.join(folder, "answers")],
                               check=True, capture_output=True, text=True)
        return int(probe.stdout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--input")
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    kestov = os.path.join(build, "p95level", "KESTOV")
    bare = os.path.join(build, "bench", "kestov", "kestov_bare_read")
    sync = os.path.join(build, "bench", "kestov", "kestov_sync_bench")
    peak_rss = os.path.join(build, "bench", "kestov", "kestov_peak_rss")
    folder = os.path.abspath(args.input or os.path.join(build, "kestov-capacity"))

    if not os.path.exists(os.path.join(folder, "files.in")):
        print(f"generating capacity input in {folder} ...", flush=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make_capacity_input.py"), folder],
                       check=True)
    size = sum(os.path.getsize(os.path.join(folder, n)) for n in os.listdir(folder))
    print(f"input: 500 spectra x 10000 points, {size / 1e6:.0f} MB of text")

    # Warm the page cache, so every timing reads from memory.
    timed([bare, "from_chars"], folder, repeats=1)
    whole = timed([kestov], folder, b"1\n", args.repeats)
    whole_log = timed([kestov], folder, b"2\n", args.repeats)
    whole_one = timed([kestov, "--threads", "1"], folder, b"1\n", args.repeats)
    whole_log_one = timed([kestov, "--threads", "1"], folder, b"2\n", args.repeats)
    bare_textio = timed([bare, "textio"], folder, repeats=args.repeats)
    bare_from_chars = timed([bare, "from_chars"], folder, repeats=args.repeats)
    for leftover in ("file_check.txt", "KESTOV.txt"):
        os.remove(os.path.join(folder, leftover))

    print(f"machine: {os.cpu_count()} hardware threads")
    print(f"KESTOV whole run, normal model:    {whole:.3f} s default threads, "
          f"{whole_one:.3f} s --threads 1, ratio {whole / whole_one:.3f}")
    print(f"KESTOV whole run, lognormal model: {whole_log:.3f} s default threads, "
          f"{whole_log_one:.3f} s --threads 1, ratio {whole_log / whole_log_one:.3f}")
    print(f"bare read, textio read_pair x2:    {bare_textio:.3f} s")
    print(f"bare read, std::from_chars x2:     {bare_from_chars:.3f} s")
    print(f"ratio whole (one thread) / bare (read_pair):  {whole_one / bare_textio:.2f} "
          f"(lognormal {whole_log_one / bare_textio:.2f})")
    print(f"ratio whole (one thread) / bare (from_chars): {whole_one / bare_from_chars:.2f} "
          f"(lognormal {whole_log_one / bare_from_chars:.2f})")
    print(f"peak resident memory, 2 spectra of 5 points: {small_run_rss_kib(peak_rss, kestov) / 1024:.1f} MiB")
    print(subprocess.run([sync], check=True, capture_output=True, text=True).stdout, end="")


if __name__ == "__main__":
    main()
