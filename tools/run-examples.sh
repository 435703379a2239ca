#!/usr/bin/env bash
# Builds both programs and runs them on copies of the bundled examples in a
# scratch folder, so examples/ stays clean. Interactive: answer the prompts
# and press a key where asked. Both draw their results (--plot) as SVG
# pictures that open in any web browser.
# Usage: tools/run-examples.sh [kestov|morvill|both]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
which=${1:-both}
cmake -S . -B build/examples -DCMAKE_BUILD_TYPE=Release -DSHOCK_TESTS=OFF -DSHOCK_BENCH=OFF >/dev/null
cmake --build build/examples -j"$(nproc 2>/dev/null || echo 2)" --target KESTOV morvill >/dev/null
scratch=$(mktemp -d "${TMPDIR:-/tmp}/shock-examples.XXXXXX")

if [ "$which" = kestov ] || [ "$which" = both ]; then
  cp -r examples/srs "$scratch/srs"
  echo "== KESTOV in $scratch/srs"
  (cd "$scratch/srs" && "$root/build/examples/p95level/KESTOV" --plot) || true
  echo
  echo "== $scratch/srs/KESTOV.txt (frequency, P95/50 level):"
  head -n 5 "$scratch/srs/KESTOV.txt" 2>/dev/null || true
  if [ -f "$scratch/srs/KESTOV.svg" ]; then echo "== picture: $scratch/srs/KESTOV.svg"; fi
fi
if [ "$which" = morvill ] || [ "$which" = both ]; then
  cp -r examples/shock "$scratch/shock"
  echo "== morvill in $scratch/shock"
  (cd "$scratch/shock" && "$root/build/examples/composite/morvill" --plot) || true
  echo
  echo "== $scratch/shock/composite.out (time, amplitude):"
  head -n 5 "$scratch/shock/composite.out" 2>/dev/null || true
  if [ -f "$scratch/shock/composite.svg" ]; then echo "== picture: $scratch/shock/composite.svg"; fi
fi
echo "Results stay in $scratch"
