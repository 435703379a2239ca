#!/usr/bin/env python3
"""A file-size limit (ulimit -f) fails the write, it does not end the run.

    file_size_limit.py --kestov KESTOV --morvill morvill

Under a limit below the size of the result, the system refuses the write
that passes it (EFBIG) instead of killing the process with SIGXFSZ: the run
says "Failed to write file: NAME" and ends with status 1, leaves no
temporary file, and the file keeps what a failed run leaves (KESTOV.txt
empty, composite.out absent). The limit does not apply to the pipes of the
console.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile

LIMIT = 8192  # bytes: the report fits, the result does not


def run(program, folder, answers):
    def limit_file_size():
        resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, LIMIT))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    return subprocess.run([program], cwd=folder, input=answers, capture_output=True,
                          start_new_session=True, preexec_fn=limit_file_size, timeout=120)


def check(condition, text):
    if not condition:
        raise AssertionError(text)


def check_run(label, result, folder, message, files):
    check(result.returncode == 1, f"{label}: exit status {result.returncode}, not 1")
    check(result.stdout.endswith(message), f"{label}: console ends {result.stdout[-120:]!r}")
    left = sorted(n for n in os.listdir(folder) if n.endswith(".tmp"))
    check(not left, f"{label}: temporary files left: {left}")
    for name, want in files.items():
        path = os.path.join(folder, name)
        got = open(path, "rb").read() if os.path.exists(path) else None
        check(got == want if want is not True else got is not None and len(got) > 0,
              f"{label}: {name} holds {None if got is None else len(got)} bytes")
    print(f"{label}: {message.strip().decode()}, status 1")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kestov", required=True)
    parser.add_argument("--morvill", required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="size-limit-") as folder:
        # 1000 result lines of 28 bytes: 28 kB; the report is two lines.
        for name, shift in (("a.srs", 0), ("b.srs", 1)):
            with open(os.path.join(folder, name), "w") as f:
                f.write("".join("%d %d\n" % (10 + k, 1 + (k + shift) % 3) for k in range(1000)))
        with open(os.path.join(folder, "files.in"), "w") as f:
            f.write("a.srs\nb.srs\n")
        result = run(os.path.abspath(args.kestov), folder, b"1\n")
        check_run("KESTOV", result, folder, b"\n Failed to write file: KESTOV.txt \n",
                  {"KESTOV.txt": b"", "file_check.txt": True})

    with tempfile.TemporaryDirectory(prefix="size-limit-") as folder:
        # A composite of 999 lines of 28 bytes.
        with open(os.path.join(folder, "h.txt"), "w") as f:
            f.write("".join("%g %g\n" % (k * 0.001, (k % 7) - 3.0) for k in range(1000)))
        with open(os.path.join(folder, "files.in"), "w") as f:
            f.write("h.txt\n")
        result = run(os.path.abspath(args.morvill), folder, b"0\n1\n2\n")
        check_run("morvill", result, folder, b"\n Failed to write file: composite.out \n",
                  {"composite.out": None})
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as failure:
        print("FAILED:", failure)
        sys.exit(1)
