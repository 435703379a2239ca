"""Forty histories named ten to a line: the 40th is on line 4 of files.in."""
import os
import sys

folder = sys.argv[1]
names = []
for i in range(40):
    name = "h%02d.txt" % i
    names.append(name)
    with open(os.path.join(folder, name), "w") as f:
        f.write("".join("%d %d\n" % (k, (i * 5 + k) % 7 - 3) for k in range(6)))
with open(os.path.join(folder, "files.in"), "w") as f:
    f.write("\n".join(" ".join(names[row:row + 10]) for row in range(0, 40, 10)) + "\n")
