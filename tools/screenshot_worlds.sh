#!/usr/bin/env bash
# Takes a screenshot of one level of every world (its second level, or the
# boss level of a world with two), ten seconds into play, into a folder:
#
#   bash tools/screenshot_worlds.sh [OUT_DIR]     (default: build/world-shots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/world-shots}
mkdir -p "$out"
bin=build/zentorra
[ -x "$bin" ] || { echo "build the game first: bash tools/build.sh" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=${LP_NUM_THREADS:-4}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export ZENTORRA_DATA_DIR="$data"
for world in 1 2 3 4 5 6 7 8 9 10 11 12 B XF XO XC XH PA XT XR; do
    level="$world-2"
    [ -f "assets/levels/worlds/$level/main.qorvan" ] || level="$world-X"
    "$bin" --headless --fixed-step 0.0166667 --autoplay --frames 600 --size 640x360 \
        --scene "$level" --screenshot "$out/$level.png" >/dev/null 2>&1 || true
    if [ -f "$out/$level.png" ]; then echo "$out/$level.png"; else echo "no screenshot of $level" >&2; fi
done
