#!/usr/bin/env bash
# One command for a newcomer and for CI: install packages, build, run every test.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "${KARTBAS_BUILD_DIR:-$top/build}"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"
