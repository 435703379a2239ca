import os, sys
folder = sys.argv[1]
with open(os.path.join(folder, "long.srs"), "w") as f:
    f.write("1 1\n" * 9997)
    f.write("10 1\n20 2\n30 3\nend of table\n")
