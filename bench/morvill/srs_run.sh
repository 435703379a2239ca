#!/usr/bin/env bash
# What --srs adds to a morvill run, and the composite's margins against the
# inputs' envelope before and after --refine.
#   bench/morvill/srs_run.sh BUILD_DIR [SCRATCH_DIR] [REPEATS]
# Capacity data: 39 histories of 199999 samples at 1024 samples per second
# (made once into SCRATCH_DIR, as whole_run.sh does), a maximum shift of 2000
# samples, 100 trials, inversion allowed; the grid is the default one, 12 per
# octave from 10 to 256. Examples: examples/shock, a shift of 0.01 s, 500
# trials, inversion allowed. Runs with and without --srs are made side by
# side, without --refine (whose time would hide theirs), REPEATS times
# (default 3), on the default thread count.
set -euo pipefail
build=${1:?usage: srs_run.sh BUILD_DIR [SCRATCH_DIR] [REPEATS]}
scratch=${2:-$(mktemp -d "${TMPDIR:-/tmp}/morvill-capacity.XXXXXX")}
repeats=${3:-3}
program=$(cd "$(dirname "$build/composite/morvill")" && pwd)/morvill
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$scratch"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

run() {  # folder, answers, label, options...
  local folder=$1 answers=$2 label=$3
  shift 3
  local start end
  start=$(now)
  # A session of its own: no terminal, so the closing key wait returns at once.
  printf '%b' "$answers" | (cd "$folder" && setsid "$program" "$@" >console.txt)
  end=$(now)
  seconds=$(elapsed "$start" "$end")
  echo "$label ${*}: $seconds s"
}

margins() {  # the summary's margins and share
  sed -n 's/^   \(lowest margin\|highest margin\|at or above\)/  \1/p' "$1/console.txt"
}

if [ ! -f "$scratch/files.in" ]; then
  "$build/bench/morvill/morvill_make_histories" "$scratch"
fi
examples=$(mktemp -d "${TMPDIR:-/tmp}/morvill-examples.XXXXXX")
cp "$source_dir"/examples/shock/files.in "$source_dir"/examples/shock/*.txt "$examples"

echo "machine: $(nproc) hardware threads"
for folder_answers in "$examples|0.01\n500\n1\n" "$scratch|1.953125\n100\n1\n"; do
  folder=${folder_answers%%|*}
  answers=${folder_answers#*|}
  echo "== $folder"
  for option in "" "--refine"; do
    run "$folder" "$answers" "srs" --srs $option
    margins "$folder"
  done
  for ((i = 1; i <= repeats; i++)); do
    run "$folder" "$answers" "  without"
    without=$seconds
    run "$folder" "$answers" "  with" --srs
    echo "  --srs adds $(awk -v a="$seconds" -v b="$without" 'BEGIN { printf "%.3f", a - b }') s"
  done
done
rm -rf "$examples"
echo "capacity inputs kept in $scratch"
