#!/usr/bin/env bash
# Configures and builds the project into build/ (Release with debug info), using ccache when present.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KARTBAS_BUILD_DIR:-$top/build}"
launcher=()
# Paths relative to the checkout, so a fresh clone in another folder still hits the cache.
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Warnings are errors here and in CI; KARTBAS_CMAKE_OPTIONS adds options (the sanitizer build).
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
cmake "$build" -DKARTBAS_WERROR=ON ${KARTBAS_CMAKE_OPTIONS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" "$@"
