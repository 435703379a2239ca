"""Thirty-nine short histories of different lengths: the most the tables take."""
import os
import sys

folder = sys.argv[1]
names = []
for i in range(39):
    name = "h%02d.txt" % i
    names.append(name)
    with open(os.path.join(folder, name), "w") as f:
        f.write("".join("%d %d\n" % (k, (i * 7 + k * 3) % 11 - 5) for k in range(5 + i % 4)))
with open(os.path.join(folder, "files.in"), "w") as f:
    f.write(" ".join(names) + "\n")
