#!/usr/bin/env bash
# Builds the release packages into build/packages/: the Windows zip from the
# mingw-w64 cross build (build/windows), the Linux archive and the Debian
# package from the native build (build/release). Both builds are the ones
# tools/test.sh tests; each is configured here if it is not yet.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
packages=$(pwd)/build/packages

# The toolchain file counts only when a build folder is first configured.
configure() {
  local build=$1
  shift
  if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  else
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  fi
  cmake --build "$build" -j"$jobs" --target shock_shipped
}

configure build/release
configure build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

mkdir -p "$packages"
rm -f "$packages"/shock-tools[-_]*
(cd build/release && cpack -G "TGZ;DEB" -B "$packages" >/dev/null)
(cd build/windows && cpack -G ZIP -B "$packages" >/dev/null)
# cpack's staging folder holds nothing a user needs.
rm -rf "$packages/_CPack_Packages"
ls -l "$packages"
