"""The shared driver of the make_cases.py scripts.

Each program's make_cases.py holds tables of end-to-end cases (one table per
folder of cases beside it: cases/, linux_cases/) and a function that writes
one case folder, its expected/ files worked out by the program's model. This
module turns them into the command line:

    make_cases.py                 rewrites the committed case folders
    make_cases.py --output DIR    writes them under DIR instead
    make_cases.py --check         writes them into a scratch folder and
                                  compares them with the committed ones, byte
                                  for byte; exit status 1 on any difference

so a ctest can tell when a case and its model have drifted apart.
"""
import argparse
import filecmp
import os
import shutil
import sys
import tempfile


def write_tables(root, tables, make_case):
    """Writes every table's cases into root/<table>/, removing other cases."""
    for table_name, cases in tables.items():
        folder = os.path.join(root, table_name)
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(folder):
            if name not in cases:
                shutil.rmtree(os.path.join(folder, name))
        for name, case in cases.items():
            case_folder = os.path.join(folder, name)
            shutil.rmtree(case_folder, ignore_errors=True)
            make_case(case_folder, case)


def files_under(folder):
    found = set()
    for root, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), folder))
    return found


def differences(want_root, got_root):
    """The paths that differ between two trees, each with what is wrong."""
    want = files_under(want_root) if os.path.isdir(want_root) else set()
    got = files_under(got_root) if os.path.isdir(got_root) else set()
    found = []
    for path in sorted(want | got):
        if path not in got:
            found.append((path, "committed, but the table does not make it"))
        elif path not in want:
            found.append((path, "made by the table, but not committed"))
        elif not filecmp.cmp(os.path.join(want_root, path), os.path.join(got_root, path),
                             shallow=False):
            found.append((path, "differs"))
    return found


def main(here, tables, make_case):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", help="write the case folders under this folder")
    parser.add_argument("--check", action="store_true",
                        help="compare freshly made cases with the committed ones")
    args = parser.parse_args()

    if not args.check:
        root = args.output or here
        write_tables(root, tables, make_case)
        count = sum(len(cases) for cases in tables.values())
        print(f"{count} cases written under {root}: {', '.join(tables)}")
        return 0

    with tempfile.TemporaryDirectory(prefix="cases-check-") as scratch:
        write_tables(scratch, tables, make_case)
        found = []
        for table_name in tables:
            for path, what in differences(os.path.join(here, table_name),
                                          os.path.join(scratch, table_name)):
                found.append((os.path.join(table_name, path), what))
    for path, what in found:
        print(f"{path}: {what}")
    if found:
        print(f"{len(found)} differences: run {os.path.join(here, 'make_cases.py')} "
              "and commit the cases it writes")
        return 1
    count = sum(len(cases) for cases in tables.values())
    print(f"all {count} cases are as their tables and the model make them")
    return 0


if __name__ == "__main__":
    sys.exit("import this module from a make_cases.py")
