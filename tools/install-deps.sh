#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, when missing.
# As root it runs apt-get; otherwise it prints the exact command to run.
# apt-get's own output goes to build/logs/install-deps.log (ZT_INSTALL_LOG names
# another file); the terminal gets one line, or the log's tail when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libvorbis-dev libogg-dev libmpg123-dev libsndfile1-dev libkissfft-dev
  libfreetype-dev libharfbuzz-dev libpng-dev libjpeg62-turbo-dev
  libzip-dev libcurl4-openssl-dev
  libfluidsynth-dev musescore-general-soundfont-small
  lame
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libsimdjson-dev
  fonts-dejavu-core fonts-wqy-microhei
  xvfb xauth
  clang-16 libclang-rt-16-dev libjpeg-turbo-progs
  zenity
)
# zenity gives the editor the desktop's file dialogs; without it (or kdialog)
# the game shows its own file picker.

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Some packages are missing. Run as root:" >&2
  echo "  sudo sh -c '$cmd'" >&2
  exit 1
fi

log=${ZT_INSTALL_LOG:-build/logs/install-deps.log}
mkdir -p "$(dirname "$log")"
what="${#missing[@]} packages"
[ ${#missing[@]} -eq 1 ] && what="1 package"
echo "Installing $what (log: $log)"
if ! { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  echo "Installing the packages failed; the end of $log:" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
