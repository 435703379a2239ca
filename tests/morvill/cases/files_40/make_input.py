"""Forty short histories: loading the 40th ends the run."""
import os
import sys

folder = sys.argv[1]
names = []
for i in range(40):
    name = "h%02d.txt" % i
    names.append(name)
    with open(os.path.join(folder, name), "w") as f:
        f.write("".join("%d %d\n" % (k, (i * 7 + k * 3) % 11 - 5) for k in range(6)))
with open(os.path.join(folder, "files.in"), "w") as f:
    f.write("\n".join(names) + "\n")
