#!/usr/bin/env bash
# Installs what is missing, builds the game, and starts it. Arguments go to the
# game (a level file, or options such as --help). Without a display it runs
# headless. Builds only the game binary and what it depends on (assets it
# renders at build time come with it), not the tests and benchmarks:
# tools/build.sh with no target builds those.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
log=build/logs/build.log
echo "Building the game (log: $log)"
ZT_BUILD_LOG=$log bash tools/build.sh zentorra
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting, headless for 600 frames (no display found)"
  exec ./build/zentorra --headless --frames 600 --fixed-step 0.0166667 "$@"
fi
echo "Starting"
exec ./build/zentorra "$@"
