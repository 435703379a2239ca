#!/usr/bin/env bash
# The thread choice and the refinement's cost as whole runs, side by side
# and repeated, since the machine may be shared:
#   capacity (39 histories of 199999 samples, maximum shift 2000 samples,
#   inversion allowed): 1000 trials with --refine against 5000 random
#   trials, both with the default threads, and --refine with --threads 1024
#   (and, with --one, with --threads 1);
#   tiny (two 5-sample histories, 2000000 trials): the default against
#   --threads 1.
# Each round runs every case once, in that order; the summary gives the
# fastest, the median and the slowest time of each and the ratios of the
# medians.
#   bench/morvill/thread_choice.sh BUILD_DIR [SCRATCH_DIR] [ROUNDS] [--one]
set -euo pipefail
build=${1:?usage: thread_choice.sh BUILD_DIR [SCRATCH_DIR] [ROUNDS] [--one]}
scratch=${2:-$(mktemp -d "${TMPDIR:-/tmp}/morvill-capacity.XXXXXX")}
rounds=${3:-3}
one_thread=${4:-}
program=$(cd "$(dirname "$build/composite/morvill")" && pwd)/morvill
mkdir -p "$scratch"
if [ ! -f "$scratch/files.in" ]; then
  "$build/bench/morvill/morvill_make_histories" "$scratch"
fi
tiny=$(mktemp -d "${TMPDIR:-/tmp}/morvill-tiny.XXXXXX")
trap 'rm -rf "$tiny"' EXIT
printf '0 1\n1 2\n2 -1\n3 0.5\n4 0.25\n' >"$tiny/a.txt"
printf '0 -1\n1 0.5\n2 2\n3 1\n4 -0.5\n' >"$tiny/b.txt"
printf 'a.txt\nb.txt\n' >"$tiny/files.in"
times=$(mktemp)
trap 'rm -rf "$tiny" "$times"' EXIT

now() { date +%s.%N; }

source "$(dirname "$0")/final_rms.sh"

run() {  # label, folder, answers, options...
  local label=$1 folder=$2 answers=$3
  shift 3
  rm -f "$folder/composite.out"
  local start end
  start=$(now)
  # A session of its own: no terminal, so the closing key wait returns at once.
  printf '%b' "$answers" | (cd "$folder" && setsid "$program" "$@" >console.txt)
  end=$(now)
  local seconds
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
  printf '  %-36s %7s s   RMS %s\n' "$label" "$seconds" "$(final_rms "$folder/console.txt")"
  printf '%s\t%s\n' "$label" "$seconds" >>"$times"
}

capacity_answers='1.953125\n1000\n1\n'
echo "machine: $(nproc) hardware threads; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$rounds"); do
  echo "round $round:"
  run "capacity 1000 trials --refine" "$scratch" "$capacity_answers" --refine
  run "capacity 5000 trials" "$scratch" '1.953125\n5000\n1\n'
  run "capacity --refine --threads 1024" "$scratch" "$capacity_answers" --refine --threads 1024
  [ -z "$one_thread" ] ||
    run "capacity --refine --threads 1" "$scratch" "$capacity_answers" --refine --threads 1
  run "tiny 2000000 trials" "$tiny" '2\n2000000\n1\n'
  run "tiny 2000000 trials --threads 1" "$tiny" '2\n2000000\n1\n' --threads 1
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "summary (fastest / median / slowest of $rounds):"
sort -t$'\t' -k1,1 -k2,2n "$times" | awk -F'\t' '
  { t[$1, ++n[$1]] = $2 }
  END {
    for (label in n) {
      m = n[label]
      median[label] = t[label, int((m + 1) / 2)]
      printf "  %-36s %7.3f %7.3f %7.3f s\n", label, t[label, 1], median[label], t[label, m]
    }
    printf "ratios of the medians:\n"
    printf "  1000 trials --refine / 5000 trials:        %.2f (target below 1)\n",
           median["capacity 1000 trials --refine"] / median["capacity 5000 trials"]
    printf "  --refine --threads 1024 / default:         %.2f (target at most 1 within noise)\n",
           median["capacity --refine --threads 1024"] / median["capacity 1000 trials --refine"]
    if (("capacity --refine --threads 1") in median)
      printf "  --refine --threads 1 / default:            %.2f\n",
             median["capacity --refine --threads 1"] / median["capacity 1000 trials --refine"]
    printf "  tiny default / --threads 1:                %.2f (target at most 1.5)\n",
           median["tiny 2000000 trials"] / median["tiny 2000000 trials --threads 1"]
  }'
echo "inputs kept in $scratch"
