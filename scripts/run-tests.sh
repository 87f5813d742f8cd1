#!/usr/bin/env bash
# One command for a newcomer and for CI: install packages, build, run every test, then each fuzz
# program for KARTBAS_FUZZ_SECONDS (default 30; 0 leaves them out).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
ctest --test-dir "${KARTBAS_BUILD_DIR:-$top/build}" --output-on-failure -j"$(nproc)" --timeout 600 "$@"

# The core tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, in their own build.
# Leaks are not counted: Qt's application objects of the test programs live until the process ends.
if [ "${KARTBAS_SKIP_SANITIZERS:-0}" != 1 ]; then
  asan="${KARTBAS_ASAN_BUILD_DIR:-$top/build-asan}"
  targets=()
  for d in "$top"/tests/core/*/; do targets+=("test_core_$(basename "$d")"); done
  KARTBAS_BUILD_DIR="$asan" KARTBAS_CMAKE_OPTIONS="-DKARTBAS_SANITIZE=ON -DKARTBAS_BUILD_BENCH=OFF" \
    "$top/scripts/build.sh" --target "${targets[@]}"
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$asan" --output-on-failure -j"$(nproc)" --timeout 900 -R '^test_core_'
fi

# Every fuzz program for a while on its seeds (KARTBAS_FUZZ_SECONDS=0 leaves them out).
seconds="${KARTBAS_FUZZ_SECONDS:-30}"
if [ "$seconds" -gt 0 ]; then
  "$top/scripts/fuzz.sh" "$seconds"
fi
