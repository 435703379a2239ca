import os, sys
folder = sys.argv[1]
os.symlink('keep.txt', os.path.join(folder, 'file_check.txt'))
os.link(os.path.join(folder, 'b.srs'), os.path.join(folder, 'KESTOV.txt'))
