#!/usr/bin/env bash
# Builds the libFuzzer programs (tests/fuzz) with clang into build-san/ (the build the sanitizer tests
# share) and runs each for a while on a copy of its seed corpus, so the committed seeds stay as they are.
#
#   scripts/fuzz.sh [--parallel] [seconds-per-target] [target...]
#
# Default 30 s per target, every target one after the other; --parallel runs them all at once.
# Prints per target the executions, the coverage (cov/ft) and the crashes, and exits non-zero when a
# target crashed or broke one of its checks: the input is kept under build-san/crashes/<target>/ and
# the output under build-san/logs/<target>.log. Replay an input with build-san/tests/fuzz/<target>_fuzz FILE.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KARTBAS_FUZZ_BUILD_DIR:-$top/build-san}"

parallel=0
seconds=30
targets=()
for arg in "$@"; do
  case "$arg" in
    --parallel) parallel=1 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *[!0-9]*) targets+=("$arg") ;;
    *) seconds="$arg" ;;
  esac
done

launcher=()
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/build.ninja" ]; then
  # Debug keeps Qt's own range assertions; the fuzz options add -O1 to the core.
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKARTBAS_FUZZ=ON \
    -DKARTBAS_SANITIZE=ON -DKARTBAS_BUILD_BENCH=OFF "${launcher[@]}"
fi

if [ ${#targets[@]} -eq 0 ]; then
  for f in "$top"/tests/fuzz/*_fuzz.cpp; do
    n=$(basename "$f" .cpp)
    targets+=("${n%_fuzz}")
  done
fi
# Only the fuzz programs: the build may be the one the sanitizer tests share.
build_targets=()
for t in "${targets[@]}"; do build_targets+=("${t}_fuzz"); done
cmake --build "$build" -j"${KARTBAS_FUZZ_JOBS:-$(nproc)}" --target "${build_targets[@]}"

export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$build/logs"

run_target() {
  local t="$1" exe="$build/tests/fuzz/$1_fuzz" work="$build/corpus/$1" crashes="$build/crashes/$1"
  rm -rf "$work"
  mkdir -p "$work" "$crashes"
  cp -r "$top/tests/fuzz/corpus/$t/." "$work/" 2>/dev/null || true
  # The script engine starts from the language's own cases.
  if [ "$t" = script ]; then
    cp "$top"/tests/core/script/cases/*.pas "$work/"
  fi
  # Inputs of earlier runs stay; only this run's count.
  touch "$build/logs/$t.start"
  local start=$SECONDS rc=0
  # An input that takes longer than 25 s is reported as a hang.
  "$exe" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$work" > "$build/logs/$t.log" 2>&1 || rc=$?
  echo "$rc $((SECONDS - start))" > "$build/logs/$t.result"
}

for t in "${targets[@]}"; do
  [ -x "$build/tests/fuzz/${t}_fuzz" ] || { echo "no fuzz target '$t'" >&2; exit 2; }
done
if [ "$parallel" -eq 1 ]; then
  pids=()
  for t in "${targets[@]}"; do
    run_target "$t" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p"; done
else
  for t in "${targets[@]}"; do run_target "$t"; done
fi

failed=0
printf "%-20s %8s %12s %8s %8s %8s\n" target seconds executions cov ft crashes
for t in "${targets[@]}"; do
  log="$build/logs/$t.log"
  read -r rc took < "$build/logs/$t.result"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: [0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<< "$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<< "$last")
  found=$(find "$build/crashes/$t" -type f -newer "$build/logs/$t.start" | wc -l)
  printf "%-20s %8s %12s %8s %8s %8s\n" "$t" "$took" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$found"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    echo "  $t failed (exit $rc): see $log; inputs in $build/crashes/$t/" >&2
    grep -m3 -E 'ERROR: |runtime error|property failed|SUMMARY' "$log" | sed 's/^/    /' >&2 || true
  fi
done
exit "$failed"
