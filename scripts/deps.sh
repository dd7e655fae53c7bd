#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the fuzzers need.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  # build and test tools
  cmake ninja-build g++ ccache pkg-config python3
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  # the game's own dependencies
  zlib1g-dev libdeflate-dev liblua5.1-0-dev libtolua++5.1-dev libvorbis-dev libogg-dev
  # platform layer backends
  qt6-base-dev qt6-base-private-dev libgl-dev libegl-dev libepoxy-dev libegl-mesa0 libgl1-mesa-dri
  libstb-dev libpng-dev libjpeg62-turbo-dev libsdl2-dev libopenal-dev libmpg123-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic libcurl4-openssl-dev
  # sample-game assets made at build time
  ffmpeg espeak-ng
  # the desktop tests: a virtual X server, a window manager, input through X,
  # another program's window (xmessage), a notification area (trayer), the
  # window manager asked as a player's tools ask it (wmctrl); X's focus
  # events seen by the game
  xvfb openbox xdotool x11-utils trayer wmctrl libxcb1-dev libxcb-xinput-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps.sh: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${packages[@]}"
