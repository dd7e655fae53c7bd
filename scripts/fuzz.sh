#!/usr/bin/env bash
# scripts/fuzz.sh SECONDS: builds every fuzz target with clang + libFuzzer and
# runs each for SECONDS, starting from its seed corpus in fuzz/corpus/NAME.
# New inputs go to build/fuzz/work/NAME; a crash leaves its input in
# build/fuzz/crashes and makes the script fail.
set -euo pipefail
seconds="${1:-60}"
source "$(dirname "$0")/env.sh"
cd "$root"
scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build/fuzz/crashes
status=0
for target in build/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="${target##*/fuzz_}"
  work="build/fuzz/work/$name"
  mkdir -p "$work"
  echo "fuzz.sh: $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="build/fuzz/crashes/$name-" -print_final_stats=0 \
       "$work" "fuzz/corpus/$name" >"build/fuzz/$name.log" 2>&1; then
    echo "fuzz.sh: $name FAILED (see build/fuzz/$name.log)"
    tail -n 40 "build/fuzz/$name.log"
    status=1
  fi
done
exit $status
