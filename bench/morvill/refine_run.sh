#!/usr/bin/env bash
# The refinement side by side with longer random searches, as whole runs:
# 1000 trials refined against 1000, 5000 and 20000 (and, on the examples,
# 100000) random trials, each with its time and its final RMS.
#   bench/morvill/refine_run.sh BUILD_DIR [SCRATCH_DIR] [THREADS]
# Capacity data: 39 histories of 199999 samples (made once into
# SCRATCH_DIR, as whole_run.sh does), maximum shift 2000 samples; examples:
# examples/shock, maximum shift 0.01 s (20 samples). Inversion allowed.
set -euo pipefail
build=${1:?usage: refine_run.sh BUILD_DIR [SCRATCH_DIR] [THREADS]}
scratch=${2:-$(mktemp -d "${TMPDIR:-/tmp}/morvill-capacity.XXXXXX")}
threads=${3:-}
program=$(cd "$(dirname "$build/composite/morvill")" && pwd)/morvill
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$scratch"
thread_option=()
[ -n "$threads" ] && thread_option=(--threads "$threads")

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

source "$source_dir/bench/morvill/final_rms.sh"

run() {  # folder, answers, label, options...
  local folder=$1 answers=$2 label=$3
  shift 3
  rm -f "$folder/composite.out"
  local start end
  start=$(now)
  # A session of its own: no terminal, so the closing key wait returns at once.
  # A run of 0 trials writes no composite and so ends with status 1: the
  # loading alone is what it measures.
  printf '%b' "$answers" | (cd "$folder" && setsid "$program" "${thread_option[@]}" "$@" >console.txt) || true
  end=$(now)
  printf '  %-28s %8s s   RMS %s\n' "$label" "$(elapsed "$start" "$end")" "$(final_rms "$folder/console.txt")"
  [ $# -eq 0 ] || grep '^ Refinement' "$folder/console.txt" | sed 's/^/      /'
}

compare() {  # folder, maximum shift, largest trial count
  run "$1" "$2\n0\n1\n" "load only"
  run "$1" "$2\n1000\n1\n" "1000 trials"
  run "$1" "$2\n1000\n1\n" "1000 trials, --refine" --refine
  run "$1" "$2\n5000\n1\n" "5000 trials"
  run "$1" "$2\n20000\n1\n" "20000 trials"
  [ "$3" -le 20000 ] || run "$1" "$2\n$3\n1\n" "$3 trials"
}

examples=$(mktemp -d "${TMPDIR:-/tmp}/morvill-examples.XXXXXX")
cp "$source_dir"/examples/shock/files.in "$source_dir"/examples/shock/*.txt "$examples"
echo "examples/shock (4 histories, maximum shift 20 samples):"
compare "$examples" 0.01 100000
rm -rf "$examples"

if [ ! -f "$scratch/files.in" ]; then
  "$build/bench/morvill/morvill_make_histories" "$scratch"
fi
echo "capacity (39 x 199999 samples, maximum shift 2000 samples):"
compare "$scratch" 1.953125 20000
echo "inputs kept in $scratch"
