#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the game
# (a level file, or options such as --help). Without a display it runs headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless for 600 frames." >&2
  exec ./build/zentorra --headless --frames 600 --fixed-step 0.0166667 "$@"
fi
exec ./build/zentorra "$@"
