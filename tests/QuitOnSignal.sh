#!/bin/sh
# Sends SIGTERM to a long headless run once it is under way, and fails unless
# the run ended as the game's own quit ends it: exit status 0, "SafetyQuit"
# back to 0 and the (windowed) window's place kept in "WindowRect".
#   QuitOnSignal.sh TAMARO REGISTRY_FILE
tamaro=$1
registry=$2
running='"SafetyQuit"=dword:00000001'

rm -f "$registry"
"$tamaro" --headless --frames 100000000 &
pid=$!
tries=0
until grep -q "$running" "$registry" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ]; then
        echo "the run never got under way"
        kill -KILL $pid
        exit 1
    fi
    sleep 0.1
done
kill -TERM $pid
wait $pid
status=$?
if [ $status -ne 0 ]; then
    echo "the run ended with status $status"
    exit 1
fi
if ! grep -q '"SafetyQuit"=dword:00000000' "$registry"; then
    echo "SafetyQuit was left set:"
    cat "$registry"
    exit 1
fi
if ! grep -q '^"WindowRect"=hex:' "$registry"; then
    echo "the window's place was not kept:"
    cat "$registry"
    exit 1
fi
echo "ended cleanly on SIGTERM"
