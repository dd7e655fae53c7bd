#!/usr/bin/env bash
# Builds the optimised game and plays the sample game shipped in sample/.
# Extra arguments go to the game (for example --headless --frames 120).
set -euo pipefail
source "$(dirname "$0")/scripts/env.sh"
cd "$root"
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
exec build/release/tamaro "$@"
