#!/usr/bin/env bash
# Builds the programs and runs them on copies of the bundled examples in a
# scratch folder, so examples/ stays clean. Interactive: answer the prompts
# and press a key where asked. Each draws its results (--plot) as an SVG
# picture that opens in any web browser. "srs" is the workflow from time
# histories to a P95/50 level: shock-srs on the example shocks, then KESTOV
# on the spectra it wrote.
# Usage: tools/run-examples.sh [kestov|morvill|srs|both|all]
# (both: KESTOV and morvill; all, the default: the three)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
which=${1:-all}
cmake -S . -B build/examples -DCMAKE_BUILD_TYPE=Release -DSHOCK_TESTS=OFF -DSHOCK_BENCH=OFF >/dev/null
cmake --build build/examples -j"$(nproc 2>/dev/null || echo 2)" --target KESTOV morvill shock-srs >/dev/null
scratch=$(mktemp -d "${TMPDIR:-/tmp}/shock-examples.XXXXXX")

if [ "$which" = kestov ] || [ "$which" = both ] || [ "$which" = all ]; then
  cp -r examples/srs "$scratch/srs"
  echo "== KESTOV in $scratch/srs"
  (cd "$scratch/srs" && "$root/build/examples/p95level/KESTOV" --plot) || true
  echo
  echo "== $scratch/srs/KESTOV.txt (frequency, P95/50 level):"
  head -n 5 "$scratch/srs/KESTOV.txt" 2>/dev/null || true
  if [ -f "$scratch/srs/KESTOV.svg" ]; then echo "== picture: $scratch/srs/KESTOV.svg"; fi
fi
if [ "$which" = morvill ] || [ "$which" = both ] || [ "$which" = all ]; then
  cp -r examples/shock "$scratch/shock"
  echo "== morvill in $scratch/shock"
  (cd "$scratch/shock" && "$root/build/examples/composite/morvill" --plot) || true
  echo
  echo "== $scratch/shock/composite.out (time, amplitude):"
  head -n 5 "$scratch/shock/composite.out" 2>/dev/null || true
  if [ -f "$scratch/shock/composite.svg" ]; then echo "== picture: $scratch/shock/composite.svg"; fi
fi
if [ "$which" = srs ] || [ "$which" = all ]; then
  cp -r examples/shock "$scratch/histories"
  echo "== shock-srs in $scratch/histories (Q 10, 10 to 500 Hz, 6 per octave)"
  (cd "$scratch/histories" &&
     "$root/build/examples/shock_srs/shock-srs" --q 10 --fmin 10 --fmax 500 --per-octave 6 --plot) || true
  echo
  echo "== KESTOV in $scratch/histories/srs"
  (cd "$scratch/histories/srs" && "$root/build/examples/p95level/KESTOV" --plot) || true
  echo
  echo "== $scratch/histories/srs/KESTOV.txt (frequency, P95/50 level):"
  head -n 5 "$scratch/histories/srs/KESTOV.txt" 2>/dev/null || true
  if [ -f "$scratch/histories/srs/srs.svg" ]; then echo "== pictures: $scratch/histories/srs/srs.svg, KESTOV.svg"; fi
fi
echo "Results stay in $scratch"
