#!/usr/bin/env bash
# scripts/fuzz.sh SECONDS: builds every fuzz target with clang + libFuzzer and
# runs them all within about SECONDS in total: one target per core at a time,
# each for its share of SECONDS x cores, starting from its seed corpus in
# fuzz/corpus/NAME. New inputs go to build/fuzz/work/NAME; a crash leaves its
# input in build/fuzz/crashes and makes the script fail.
set -euo pipefail
budget="${1:-60}"
source "$(dirname "$0")/env.sh"
cd "$root"
scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build/fuzz/crashes

targets=()
for target in build/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz.sh: no fuzz targets built"; exit 1; }
seconds=$(( budget * jobs / ${#targets[@]} ))
[ "$seconds" -le "$budget" ] || seconds="$budget"
[ "$seconds" -ge 1 ] || seconds=1
echo "fuzz.sh: ${#targets[@]} targets, ${seconds}s each, $jobs at a time (about ${budget}s)"

# Seconds one input may take before it counts as a hang. libmpg123 sets up
# large tables for a stream's first frame (a 429-byte input allocates 113 MB),
# which costs about 0.35 s under the sanitizer on an idle machine and many
# times that with every core fuzzing; ten seconds would fail it for the load.
timeout_of() {
  case "$1" in
    Mp3Image) echo 120 ;;
    *) echo 10 ;;
  esac
}

fuzz_one() {
  local target="$1" name="${1##*/fuzz_}"
  local work="build/fuzz/work/$name" log="build/fuzz/$name.log"
  mkdir -p "$work"
  if ! "$target" -max_total_time="$seconds" -timeout="$(timeout_of "$name")" -rss_limit_mb=2048 \
       -artifact_prefix="build/fuzz/crashes/$name-" -print_final_stats=0 \
       "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
    printf 'fuzz.sh: %s FAILED (see %s)\n%s\n' "$name" "$log" "$(tail -n 40 "$log")"
    return 1
  fi
  echo "fuzz.sh: $name ok"
}

status=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$(( running - 1 ))
  fi
  fuzz_one "$target" &
  running=$(( running + 1 ))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$(( running - 1 ))
done
exit $status
