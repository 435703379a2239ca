#!/usr/bin/env bash
# Builds and runs every test: the normal build, the sanitizer build, a short
# fuzzing run and, where the cross compiler and wine are present, the Windows
# build under wine. Build folders go under build/ in the project.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
status=0

step() { printf '\n==== %s\n' "$*"; }

step "normal build"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs" || status=1

step "sanitizer build (address, undefined)"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHOCK_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs" || status=1

step "thread sanitizer build (ordered loader, loading, search, spectra and end-to-end cases on several threads)"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHOCK_SANITIZE_THREAD=ON >/dev/null
cmake --build build/tsan -j"$jobs"
TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
  ctest --test-dir build/tsan --output-on-failure -j"$jobs" -R '^(kestov|morvill|srs|shock_srs|cli)\.|^programs_tests$' || status=1

# The compiler whose libFuzzer .ci/run installs (clang-14, libclang-rt-14-dev).
fuzz_cxx=clang++-14
if command -v "$fuzz_cxx" >/dev/null; then
  step "fuzzing (bounded)"
  # A folder configured with another compiler is started afresh.
  if [ -f build/fuzz/CMakeCache.txt ] &&
     ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=$(command -v "$fuzz_cxx")\$" build/fuzz/CMakeCache.txt; then
    rm -rf build/fuzz
  fi
  cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER="$(command -v "$fuzz_cxx")" -DSHOCK_FUZZ=ON \
        -DSHOCK_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j"$jobs" --target fuzz_targets
  for fuzzer in build/fuzz/fuzz/*; do
    [ -x "$fuzzer" ] || continue
    "$fuzzer" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=0 >build/fuzz/"$(basename "$fuzzer")".log 2>&1 \
      && echo "$(basename "$fuzzer"): no failure in ${FUZZ_SECONDS:-30} s" \
      || { echo "$(basename "$fuzzer") FAILED"; tail -n 40 build/fuzz/"$(basename "$fuzzer")".log; status=1; }
  done
else
  step "fuzzing skipped: no $fuzz_cxx"
fi

if [ -x tools/test-windows.sh ] && command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  step "Windows build under wine"
  tools/test-windows.sh || status=1
  step "release packages"
  tools/package.sh || status=1
fi

exit $status
