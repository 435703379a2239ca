"""Twelve histories read on several threads: the full row of the fourth
ends the run with its message, before the missing ninth one is reached."""
import os
import sys

folder = sys.argv[1]
names = ["h%02d.txt" % i for i in range(12)]
for i, name in enumerate(names):
    if i == 8:
        continue
    samples = 200000 if i == 3 else 50 + i
    with open(os.path.join(folder, name), "w") as f:
        f.write("".join("%d %d\n" % (k, (k * (i + 3)) % 7 - 3) for k in range(samples)))
with open(os.path.join(folder, "files.in"), "w") as f:
    f.write("\n".join(names) + "\n")
