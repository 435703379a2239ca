import os, sys
folder = sys.argv[1]
os.symlink('/proc/self/mem', os.path.join(folder, 'mem.txt'))
