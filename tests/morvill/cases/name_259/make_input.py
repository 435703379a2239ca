"""A history whose name in files.in is 259 characters, the longest allowed
(two folders deep, as one name of a folder may hold at most 255)."""
import os
import sys

folder = sys.argv[1]
name = "d" * 125 + "/" + "e" * 125 + "/" + "h.txt00"
assert len(name) == 259
os.makedirs(os.path.join(folder, os.path.dirname(name)))
with open(os.path.join(folder, name), "w") as f:
    f.write("0 1\n0.5 2\n1 -1\n1.5 0.5\n2 -2\n2.5 1\n")
with open(os.path.join(folder, "files.in"), "w") as f:
    f.write(name + "\n")
