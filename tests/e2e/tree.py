"""Folders of test files as dictionaries of name and bytes: written out
before a run, read back after it, for the end-to-end, picture, command-line
and package tests alike."""
import os
import stat


def write_tree(folder, files):
    """Writes {relative name: bytes} under folder, making the folders."""
    for name, data in files.items():
        full = os.path.join(folder, name)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)


def snapshot(folder):
    """Every file under folder as {relative name: bytes}. A link counts as
    its target's name, never as what it points to."""
    files = {}
    for root, dirs, names in os.walk(folder):
        # os.walk lists a link to a folder among the folders, and does not
        # enter it.
        for name in names + [d for d in dirs if os.path.islink(os.path.join(root, d))]:
            full = os.path.join(root, name)
            if os.path.islink(full):
                # Reading /dev/full or /proc/self/mem would never end or fail.
                files[os.path.relpath(full, folder)] = b"link to " + os.fsencode(os.readlink(full))
            elif stat.S_ISFIFO(os.lstat(full).st_mode):
                # Opening a FIFO waits for a writer.
                files[os.path.relpath(full, folder)] = b"FIFO"
            else:
                with open(full, "rb") as f:
                    files[os.path.relpath(full, folder)] = f.read()
    return files
