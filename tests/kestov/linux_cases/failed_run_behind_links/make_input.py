import os, sys
folder = sys.argv[1]
os.link(os.path.join(folder, 'a.srs'), os.path.join(folder, 'KESTOV.txt'))
