"""Twelve histories read on several threads: the missing sixth one is
reported, not the full row of the tenth that a thread may reach first."""
import os
import sys

folder = sys.argv[1]
names = ["h%02d.txt" % i for i in range(12)]
for i, name in enumerate(names):
    if i == 5:
        continue
    samples = 200000 if i == 9 else 50 + i
    with open(os.path.join(folder, name), "w") as f:
        f.write("".join("%d %d\n" % (k, (k * (i + 3)) % 7 - 3) for k in range(samples)))
with open(os.path.join(folder, "files.in"), "w") as f:
    f.write("\n".join(names) + "\n")
