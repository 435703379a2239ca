"""A case folder's expected/ files, worked out by a model of the program.

A case folder holds input/ (copied into a scratch folder), optionally
make_input.py (run with that folder to add what a table cannot hold), stdin
(the answers) and args (one argument a line). The model runs there as the
program would; its console, exit status, standard error and output files
become expected/."""
import os
import shutil
import subprocess
import sys
import tempfile


class Exit(Exception):
    """Ends a model's run with the program's exit status."""

    def __init__(self, status):
        self.status = status


class ModelRun:
    """What a model of a run gathers, as work_out writes it: the console,
    standard error (each line after the program's name) and the output
    files by name."""

    def __init__(self, program, folder):
        self.program = program
        self.folder = folder
        self.out = []
        self.errors = []
        self.files = {}

    def say(self, text):
        self.out.append(text)

    def warn(self, text):
        self.errors.append("%s: %s\n" % (self.program, text))

    def fail(self):
        raise Exit(1)


def work_out(case, model_run, scratch_prefix):
    """Runs model_run(folder, answers, arguments) on the case and writes
    expected/; returns the finished run (its out, errors and files)."""
    with tempfile.TemporaryDirectory(prefix=scratch_prefix) as scratch:
        if os.path.isdir(os.path.join(case, "input")):
            shutil.copytree(os.path.join(case, "input"), scratch, dirs_exist_ok=True)
        maker = os.path.join(case, "make_input.py")
        if os.path.exists(maker):
            subprocess.run([sys.executable, maker, scratch], check=True)
        stdin_path = os.path.join(case, "stdin")
        answers = open(stdin_path, "rb").read() if os.path.exists(stdin_path) else b""
        args_path = os.path.join(case, "args")
        arguments = open(args_path).read().split("\n") if os.path.exists(args_path) else []
        run = model_run(scratch, answers, [a for a in arguments if a])
        status = run.run()
    expected = os.path.join(case, "expected")
    if os.path.isdir(expected):
        shutil.rmtree(expected)
    os.makedirs(expected)
    with open(os.path.join(expected, "stdout"), "wb") as f:
        f.write("".join(run.out).encode("latin-1"))
    with open(os.path.join(expected, "status"), "w") as f:
        f.write("%d\n" % status)
    errors = "".join(run.errors)
    if errors:
        with open(os.path.join(expected, "stderr"), "wb") as f:
            f.write(errors.encode("latin-1"))
    for name, text in run.files.items():
        path = os.path.join(expected, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="\n") as f:
            f.write(text)
    return run
