"""One history of 200000 pairs: the table row is full, the run ends."""
import os
import sys

folder = sys.argv[1]
with open(os.path.join(folder, "full.txt"), "w") as f:
    f.write("".join("%d 1\n" % k for k in range(200000)))
with open(os.path.join(folder, "files.in"), "w") as f:
    f.write("full.txt\n")
