"""Six good histories, then a name of 260 characters, then more names: the
histories before it are all read, then the name is refused."""
import os
import sys

folder = sys.argv[1]
names = ["h%02d.txt" % i for i in range(6)]
for i, name in enumerate(names):
    with open(os.path.join(folder, name), "w") as f:
        f.write("".join("%d %d\n" % (k, (k * (i + 3)) % 7 - 3) for k in range(60 + i)))
long_name = "./" * 126 + "h00.txtx"
assert len(long_name) == 260
with open(os.path.join(folder, "files.in"), "w") as f:
    f.write("\n".join(names + [long_name, "missing.txt"]) + "\n")
