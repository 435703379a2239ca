#!/usr/bin/env bash
# Makes the README's two pictures from the bundled examples: KESTOV under
# the lognormal model, morvill with a shift of 0.01 s, 500 trials and
# inversion allowed. The programs run without a terminal (setsid), so their
# key waits return at once. Usage: doc/make_pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cmake -S . -B build/examples -DCMAKE_BUILD_TYPE=Release -DSHOCK_TESTS=OFF -DSHOCK_BENCH=OFF >/dev/null
cmake --build build/examples -j"$(nproc 2>/dev/null || echo 2)" --target KESTOV morvill >/dev/null
scratch=$(mktemp -d "${TMPDIR:-/tmp}/shock-pictures.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

cp -r examples/srs "$scratch/srs"
(cd "$scratch/srs" && printf '2\n' | setsid "$root/build/examples/p95level/KESTOV" --plot >/dev/null)
cp "$scratch/srs/KESTOV.svg" doc/kestov_example.svg

cp -r examples/shock "$scratch/shock"
(cd "$scratch/shock" && printf '0.01\n500\n1\n' | setsid "$root/build/examples/composite/morvill" --plot >/dev/null)
cp "$scratch/shock/composite.svg" doc/composite_example.svg
echo "doc/kestov_example.svg and doc/composite_example.svg written"
