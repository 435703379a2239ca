import os, sys
folder = sys.argv[1]
with open(os.path.join(folder, "dense.srs"), "w") as f:
    for k in range(10000):
        v = 210000 + 9 * k
        f.write("%d.%04d %d\n" % (v // 10000, v % 10000, 1 + k % 3))
    f.write("22 1\n" * 5)
