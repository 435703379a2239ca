#!/usr/bin/env bash
# Whole runs of morvill at capacity: 39 histories of 199999 samples, a
# maximum shift of 2000 samples (1.953125 s at 1024 samples per second),
# 1000 trials, no inversion. A run of 0 trials gives the loading alone.
# Each run is made with --threads 1 and with the default thread count, side
# by side.
#   bench/morvill/whole_run.sh BUILD_DIR [SCRATCH_DIR]
set -euo pipefail
build=${1:?usage: whole_run.sh BUILD_DIR [SCRATCH_DIR]}
scratch=${2:-$(mktemp -d "${TMPDIR:-/tmp}/morvill-capacity.XXXXXX")}
program=$build/composite/morvill
mkdir -p "$scratch"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
if [ ! -f "$scratch/files.in" ]; then
  start=$(now)
  "$build/bench/morvill/morvill_make_histories" "$scratch"
  echo "inputs: $(du -sh "$scratch" | cut -f1) written in $(elapsed "$start" "$(now)") s"
fi

run() {  # answers, label, program arguments...
  local answers=$1 label=$2
  shift 2
  rm -f "$scratch/composite.out"
  local start end
  start=$(now)
  # A session of its own: no terminal, so the closing key wait returns at once.
  # A run of 0 trials writes no composite and so ends with status 1: the
  # loading alone is what it measures.
  printf '%b' "$answers" | (cd "$scratch" && setsid "$program" "$@" >console.txt) || true
  end=$(now)
  local writes
  writes=$(grep -c '^ [0-9][0-9]* ' "$scratch/console.txt" || true)
  seconds=$(elapsed "$start" "$end")
  echo "$label ${*:-(default threads)}: $seconds s, $writes improvements written"
}
echo "machine: $(nproc) hardware threads"
for label_answers in "load only (0 trials)|1.953125\n0\n2\n" \
                     "1 trial (load + 1 composite written)|1.953125\n1\n2\n" \
                     "whole run, 1000 trials|1.953125\n1000\n2\n"; do
  label=${label_answers%%|*}
  answers=${label_answers#*|}
  run "$answers" "$label" --threads 1
  one=$seconds
  run "$answers" "$label"
  echo "  default / one thread: $(awk -v a="$seconds" -v b="$one" 'BEGIN { printf "%.3f", a / b }')"
done
echo "inputs kept in $scratch"
