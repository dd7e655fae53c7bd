#!/bin/sh
# The README's screenshots, made by the game itself: each is the last frame
# of a headless run of the sample game playing scripted input (the replays
# of tests/fixtures/replay), halved to keep the pictures small. Run it again
# whenever the game's look changes:
#   scripts/screenshots.sh [PATH/TO/tamaro]   (default build/release/tamaro)
# Writes docs/screenshots/{title,story,backlog,system-menu}.png.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/release/tamaro}
replays=$root/tests/fixtures/replay
out=$root/docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$out"

# shot NAME FRAMES [INPUT]: plays the run in a home of its own, silently and
# with no window, and keeps its last frame as NAME.png.
shot() {
    name=$1
    frames=$2
    input=${3:-}
    set -- --headless --frames "$frames" --screenshot "$work/$name.png"
    [ -n "$input" ] && set -- "$@" --input "$input"
    if ! XDG_CONFIG_HOME="$work/$name/config" XDG_DATA_HOME="$work/$name/data" ALSOFT_DRIVERS=null \
        "$game" "$@" > "$work/$name.log" 2>&1; then
        cat "$work/$name.log" >&2
        echo "screenshots: the run for $name failed" >&2
        exit 1
    fi
    python3 "$root/scripts/shrink_png.py" "$work/$name.png" "$out/$name.png"
    echo "$out/$name.png"
}

# The title screen with its four items.
shot title 40
# A story page: Mina in her second picture beside Tetsu, her face beside
# the text.
shot story 445 "$replays/story-pictures.txt"
# The backlog opened over the scene by the wheel.
shot backlog 255 "$replays/story-backlog.txt"
# The system menu over a story page: Escape on the left road's page; the
# scene stays behind it, dimmed.
sed -n '/^685 /q;p' "$replays/story-scene.txt" > "$work/system-menu.txt"
printf '685 key down ESCAPE\n686 key up ESCAPE\n' >> "$work/system-menu.txt"
shot system-menu 700 "$work/system-menu.txt"
