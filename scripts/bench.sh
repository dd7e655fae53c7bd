#!/usr/bin/env bash
# scripts/bench.sh [--repetitions N] [PROGRAM ...]: builds the benchmarks
# optimised (build/bench) and prints one table of every pair's ratio beside
# its goal, with the machine's load. PROGRAM (PakRead, PakMount, ...) runs
# only those programs; with --repetitions each time is the median of N runs.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$root"
scripts/deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs"

# The benchmarks draw headless and play no sound.
export QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null
exec python3 scripts/bench_table.py build/bench "$@"
