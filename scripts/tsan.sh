#!/usr/bin/env bash
# scripts/tsan.sh: builds the test programs of the threaded services with
# ThreadSanitizer (preset tsan) and runs their online, sound, music and
# archive tests; any data race it reports fails the run.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$root"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"

home="$root/build/tsan/home"
mkdir -p "$home"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
export TAMARO_FIXTURES="$root/tests/fixtures" ALSOFT_DRIVERS=null
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp"

build/tsan/tests_core --gtest_filter='InfoServerTest.*:MusicFeederTest.*:MusicPlayerTest.*'
build/tsan/tests_engine --gtest_filter='HttpClientTest.*:PakTest.*:SoundManagerTest.*:DSMovie9Test.*'
build/tsan/tests_shell --gtest_filter='LoginTest.*:LauncherTest.*:MazeCounterTest.*:RescueExchangeTest.*:ScreenshotUploadTest.*:UpdateCheckTest.*'
