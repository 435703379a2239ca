#!/usr/bin/env bash
# Cross-builds the Windows executables with mingw-w64 and runs the whole test
# list under wine. Build folder: build/windows in the project (or $1).
# ctest's wine.start / wine.stop fixture starts the wine server of the
# build's prefix before the tests and stops it after them; the prefix is
# created on first use inside the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

# The toolchain file counts only when the build folder is first configured:
# a folder configured without it (a native build) is configured afresh, as
# `cmake --fresh` would, its cache and CMakeFiles removed.
if [ -f "$build/CMakeCache.txt" ] &&
   ! grep -q '^CMAKE_TOOLCHAIN_FILE:[A-Z]*=\(.*/\)\?mingw-w64-x86_64\.cmake$' "$build/CMakeCache.txt"; then
  echo "$build was configured without the Windows toolchain: configuring it afresh"
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" >/dev/null
else
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j"$jobs"

# A server left behind by an interrupted run would keep serving this prefix
# with its old output; start from a clean state.
prefix=$(cd "$build" && pwd)/wine-prefix
tools/wine-run.sh "$prefix" --stop
status=0
# Wine itself now and then fails to start a program (seen once in many runs:
# a test ending at once with no output); a second try tells that apart from
# a fault of ours, which fails every time.
ctest --test-dir "$build" --output-on-failure -j"$jobs" --repeat until-pass:2 || status=1
# The fixture's cleanup has stopped the server; this covers a ctest that
# ended before reaching it.
tools/wine-run.sh "$prefix" --stop
exit $status
