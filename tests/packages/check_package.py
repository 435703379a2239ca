#!/usr/bin/env python3
"""Builds one release package of a build with cpack and tries it as a user would.

The package is unpacked into an empty folder (a .deb with dpkg -x, never onto
the system). It must hold exactly the two programs, the user guide and the
examples, each where the package's layout puts them, the guide and examples
byte for byte as in the source tree. Both packaged programs then run on copies
of the packaged examples, and their console output, exit status and output
files must equal those of the build tree's programs on the source examples.

The programs start in a new session with their answers on standard input, so
they never reach a terminal and their key waits return at once.
"""
import argparse
import os
import platform
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from tree import snapshot  # noqa: E402

PACKAGE = "shock-tools"
GUIDE = "user-guide.md"
# Files of examples/ that are notes and generators for developers of the tree.
DEVELOPER_FILES = ("README.md", ".py")

# Per example: the program, the typed answers and the files a good run writes.
EXAMPLE_RUNS = [
    ("KESTOV", "srs", b"2\n", ("file_check.txt", "KESTOV.txt")),
    ("morvill", "shock", b"0.01\n500\n1\n", ("composite.out",)),
]


def debian_architecture():
    return subprocess.run(["dpkg", "--print-architecture"], check=True,
                          capture_output=True, text=True).stdout.strip()


def layout(generator, version):
    """File name of the package, folder of the programs, their suffix, folder of the guide."""
    doc = os.path.join("share", "doc", PACKAGE)
    if generator == "ZIP":
        return f"{PACKAGE}-{version}-win64.zip", "", ".exe", ""
    if generator == "TGZ":
        return f"{PACKAGE}-{version}-Linux-{platform.machine()}.tar.gz", "bin", "", doc
    if generator == "DEB":
        return (f"{PACKAGE}_{version}_{debian_architecture()}.deb",
                os.path.join("usr", "bin"), "", os.path.join("usr", doc))
    raise SystemExit(f"unknown generator {generator}")


def user_examples(source):
    return {name: data for name, data in snapshot(os.path.join(source, "examples")).items()
            if not name.endswith(DEVELOPER_FILES)}


def developer_files(folder, names):
    return [name for name in names if name.endswith(DEVELOPER_FILES)]


def unpack(generator, package, folder):
    if generator == "ZIP":
        shutil.unpack_archive(package, folder, "zip")
    elif generator == "TGZ":
        subprocess.run(["tar", "-xzf", package, "-C", folder], check=True)
    else:
        subprocess.run(["dpkg", "-x", package, folder], check=True)


def check_debian_fields(package, version, problems):
    fields = subprocess.run(["dpkg-deb", "-f", package, "Package", "Version", "Depends"],
                            check=True, capture_output=True, text=True).stdout
    for want in (f"Package: {PACKAGE}", f"Version: {version}"):
        if want not in fields.splitlines():
            problems.append(f"control fields lack '{want}':\n{fields}")
    # The programs link the C and C++ runtimes dynamically on Linux.
    for library in ("libc6", "libstdc++6"):
        if library not in fields:
            problems.append(f"Depends does not name {library}:\n{fields}")


def check_contents(unpacked, source, program_dir, suffix, doc_dir, problems):
    want = {os.path.join(program_dir, program + suffix) for program, *_ in EXAMPLE_RUNS}
    want.add(os.path.join(doc_dir, GUIDE))
    examples = user_examples(source)
    want |= {os.path.join(doc_dir, "examples", name) for name in examples}
    got = snapshot(unpacked)
    for name in sorted(want - got.keys()):
        problems.append(f"missing from the package: {name}")
    for name in sorted(got.keys() - want):
        problems.append(f"not expected in the package: {name}")

    expected_bytes = {os.path.join(doc_dir, "examples", name): data
                      for name, data in examples.items()}
    with open(os.path.join(source, "doc", GUIDE), "rb") as f:
        expected_bytes[os.path.join(doc_dir, GUIDE)] = f.read()
    for name, data in expected_bytes.items():
        if name in got and got[name] != data:
            problems.append(f"{name} differs from the source tree")
    if not suffix:
        for program, *_ in EXAMPLE_RUNS:
            path = os.path.join(unpacked, program_dir, program)
            if os.path.exists(path) and not os.access(path, os.X_OK):
                problems.append(f"{program} is not executable")


def run_in(folder, command, answers, timeout):
    answers_path = os.path.join(os.path.dirname(folder), os.path.basename(folder) + ".stdin")
    with open(answers_path, "wb") as f:
        f.write(answers)
    with open(answers_path, "rb") as stdin:
        result = subprocess.run(command, cwd=folder, stdin=stdin, capture_output=True,
                                start_new_session=True, timeout=timeout)
    return result.stdout, result.returncode, snapshot(folder)


def compare_runs(scratch, unpacked, source, program_dir, suffix, doc_dir, args, problems):
    emulator = shlex.split(args.emulator)
    built = {"KESTOV": os.path.abspath(args.kestov), "morvill": os.path.abspath(args.morvill)}
    for program, example, answers, outputs in EXAMPLE_RUNS:
        packaged_folder = os.path.join(scratch, f"packaged-{example}")
        built_folder = os.path.join(scratch, f"built-{example}")
        shutil.copytree(os.path.join(unpacked, doc_dir, "examples", example), packaged_folder)
        shutil.copytree(os.path.join(source, "examples", example), built_folder,
                        ignore=developer_files)
        packaged_program = os.path.join(unpacked, program_dir, program + suffix)
        packaged_out, packaged_status, packaged_files = run_in(
            packaged_folder, emulator + [packaged_program], answers, args.timeout)
        built_out, built_status, built_files = run_in(
            built_folder, emulator + [built[program]], answers, args.timeout)

        label = f"{program} on examples/{example}"
        # Two runs that fail alike would compare equal: the build tree's must be a good run.
        if built_status != 0 or not all(built_files.get(name) for name in outputs):
            problems.append(f"{label}: the build tree's run did not succeed "
                            f"(status {built_status})")
        if packaged_out != built_out:
            problems.append(f"{label}: console output differs "
                            f"({len(packaged_out)} bytes packaged, {len(built_out)} built)")
        if packaged_status != built_status:
            problems.append(f"{label}: exit status {packaged_status}, build tree {built_status}")
        for name in sorted(packaged_files.keys() | built_files.keys()):
            if packaged_files.get(name) != built_files.get(name):
                problems.append(f"{label}: {name} differs")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build", required=True, help="the build folder to package")
    parser.add_argument("--source", required=True)
    parser.add_argument("--generator", required=True, choices=["ZIP", "TGZ", "DEB"])
    parser.add_argument("--version", required=True)
    parser.add_argument("--kestov", required=True, help="KESTOV of the build tree")
    parser.add_argument("--morvill", required=True, help="morvill of the build tree")
    parser.add_argument("--emulator", default="")
    parser.add_argument("--timeout", type=float, default=120)
    args = parser.parse_args()

    package_name, program_dir, suffix, doc_dir = layout(args.generator, args.version)
    problems = []
    with tempfile.TemporaryDirectory(prefix="package-") as scratch:
        output = os.path.join(scratch, "packages")
        subprocess.run([args.cpack, "-G", args.generator, "-B", output,
                        "--config", os.path.join(args.build, "CPackConfig.cmake")],
                       check=True, stdout=subprocess.DEVNULL)
        made = sorted(name for name in os.listdir(output) if os.path.isfile(os.path.join(output, name)))
        if made != [package_name]:
            print(f"cpack made {made}, expected [{package_name!r}]")
            return 1
        package = os.path.join(output, package_name)
        print(f"{package_name}: {os.path.getsize(package)} bytes")

        unpacked = os.path.join(scratch, "unpacked")
        os.mkdir(unpacked)
        unpack(args.generator, package, unpacked)
        if args.generator == "DEB":
            check_debian_fields(package, args.version, problems)
        check_contents(unpacked, args.source, program_dir, suffix, doc_dir, problems)
        if not problems:
            compare_runs(scratch, unpacked, args.source, program_dir, suffix, doc_dir,
                         args, problems)

    for problem in problems:
        print("---", problem)
    print("package", args.generator, "FAILED" if problems else "passed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
