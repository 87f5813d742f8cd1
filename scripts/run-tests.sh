#!/usr/bin/env bash
# One command for a newcomer and for CI: install packages, build, run every test, then each fuzz
# program for KARTBAS_FUZZ_SECONDS (default 30; 0 leaves them out).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
ctest --test-dir "${KARTBAS_BUILD_DIR:-$top/build}" --output-on-failure -j"$(nproc)" --timeout 600 "$@"

# One clang build with AddressSanitizer and UndefinedBehaviorSanitizer serves twice: the core tests
# run once more in it, and the fuzz programs are built in it (the core instrumented for coverage).
# Leaks are not counted: Qt's application objects of the test programs live until the process ends.
# Warnings are the main build's business; this one is for faults.
san="${KARTBAS_SAN_BUILD_DIR:-$top/build-san}"
seconds="${KARTBAS_FUZZ_SECONDS:-30}"
if [ "${KARTBAS_SKIP_SANITIZERS:-0}" != 1 ] || [ "$seconds" -gt 0 ]; then
  targets=()
  if [ "${KARTBAS_SKIP_SANITIZERS:-0}" != 1 ]; then
    for d in "$top"/tests/core/*/; do targets+=("test_core_$(basename "$d")"); done
  fi
  if [ "$seconds" -gt 0 ]; then
    for f in "$top"/tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
  fi
  CC=clang CXX=clang++ KARTBAS_BUILD_DIR="$san" \
    KARTBAS_CMAKE_OPTIONS="-DCMAKE_BUILD_TYPE=Debug -DKARTBAS_SANITIZE=ON -DKARTBAS_FUZZ=ON -DKARTBAS_BUILD_BENCH=OFF -DKARTBAS_WERROR=OFF" \
    "$top/scripts/build.sh" --target "${targets[@]}"
fi
if [ "${KARTBAS_SKIP_SANITIZERS:-0}" != 1 ]; then
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$san" --output-on-failure -j"$(nproc)" --timeout 900 -R '^test_core_'
fi

# Every fuzz program for a while on its seeds (KARTBAS_FUZZ_SECONDS=0 leaves them out).
if [ "$seconds" -gt 0 ]; then
  KARTBAS_FUZZ_BUILD_DIR="$san" "$top/scripts/fuzz.sh" "$seconds"
fi
