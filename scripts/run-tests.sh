#!/usr/bin/env bash
# One command for a newcomer and for CI: install packages, build, run every test, then each fuzz
# program for KARTBAS_FUZZ_SECONDS (default 30; 0 leaves them out).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "${KARTBAS_BUILD_DIR:-$top/build}"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"
seconds="${KARTBAS_FUZZ_SECONDS:-30}"
if [ "$seconds" -gt 0 ]; then
  "$top/scripts/fuzz.sh" "$seconds"
fi
