#!/usr/bin/env bash
# One command for a newcomer: install packages, build, and start the station on the embedded default.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
exec "${KARTBAS_BUILD_DIR:-$top/build}/src/kartbas" "$@"
