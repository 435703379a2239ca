#!/usr/bin/env bash
# Packages that only the benchmarks need: numpy for the plain-script speed
# references (bench/kestov/numpy_p95.py, bench/morvill/numpy_search.py).
# Debian's numpy belongs to Debian's interpreter, so run those scripts with
# /usr/bin/python3, not whatever python3 comes first on PATH. Needs root.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=600 update -qq
apt-get -o DPkg::Lock::Timeout=600 install -y -qq python3-numpy >/dev/null
/usr/bin/python3 -c 'import numpy; print("numpy", numpy.__version__, "for /usr/bin/python3")'
