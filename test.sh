#!/usr/bin/env bash
# Builds the test configuration (g++, ASan + UBSan) and runs every test,
# including each fuzz target replaying its seed corpus.
set -euo pipefail
source "$(dirname "$0")/scripts/env.sh"
cd "$root"
scripts/deps.sh
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
ctest --preset test -j "$jobs" "$@"
