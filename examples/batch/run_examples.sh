#!/bin/sh
# Batch use of KESTOV and morvill: both programs run on copies of the
# examples with every answer given as an option, no key wait and strict
# input, with no terminal and nothing on standard input; then a copy with a
# heading line in one spectrum shows what --strict makes of it.
#
# Usage: run_examples.sh [FOLDER]    (default: a new folder under /tmp)
# The programs are taken from PATH, or from $KESTOV and $MORVILL.
set -u
KESTOV=${KESTOV:-KESTOV}
MORVILL=${MORVILL:-morvill}
examples=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/shock-batch.XXXXXX")}
mkdir -p "$work"
cp -r "$examples/srs" "$work/srs"
cp -r "$examples/shock" "$work/shock"

cd "$work/srs"
"$KESTOV" --model lognormal --no-wait --strict --digits 8 </dev/null >kestov.log 2>&1
echo "KESTOV clean run: exit status $?"

cd "$work/shock"
"$MORVILL" --shift 0.01 --trials 500 --inversion yes --no-wait --strict --draws \
    </dev/null >morvill.log 2>&1
echo "morvill clean run: exit status $?"

# The same spectra, one of them with a heading line: KESTOV would read that
# file as no data at all; --strict refuses the run and writes nothing.
cp -r "$examples/srs" "$work/srs-heading"
cd "$work/srs-heading"
{ echo "Frequency (Hz)  Peak (G)"; cat run03.srs; } >run03.tmp && mv run03.tmp run03.srs
"$KESTOV" --model lognormal --no-wait --strict </dev/null >kestov.log 2>&1
echo "KESTOV --strict with a heading: exit status $?"
grep '^KESTOV:' kestov.log
ls KESTOV.txt file_check.txt 2>/dev/null || echo "no KESTOV.txt, no file_check.txt"

echo "results in $work"
