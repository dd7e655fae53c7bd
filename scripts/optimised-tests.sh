#!/usr/bin/env bash
# scripts/optimised-tests.sh: builds the dungeon and engine test programs
# optimised, as ./run.sh builds the game and without the sanitizers (preset
# optimised-tests), and runs them. A test that passes only on the sanitizer's
# allocator or at -O1 (an uninitialised value, a dangling reference that
# happens to hold) fails here. Extra arguments go to ctest.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$root"
scripts/deps.sh
cmake --preset optimised-tests >/dev/null
cmake --build --preset optimised-tests -j "$jobs"
ctest --test-dir build/optimised-tests -R '^(dungeon|engine)$' --output-on-failure "$@"
