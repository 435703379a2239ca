import os, sys
folder = sys.argv[1]
for name in ('file_check.txt', 'KESTOV.txt'):
    os.mkfifo(os.path.join(folder, name))
