"""One history of 199999 pairs, the most a row takes; amplitudes 0, so the
search reads shifted positions past the row's end and writes nothing."""
import os
import sys

folder = sys.argv[1]
with open(os.path.join(folder, "long.txt"), "w") as f:
    f.write("".join("%d 0\n" % k for k in range(199999)))
with open(os.path.join(folder, "files.in"), "w") as f:
    f.write("long.txt\n")
