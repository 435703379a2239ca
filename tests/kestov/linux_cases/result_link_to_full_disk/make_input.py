import os, sys
folder = sys.argv[1]
os.symlink('/dev/full', os.path.join(folder, 'KESTOV.txt'))
