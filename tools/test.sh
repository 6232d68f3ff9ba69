#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test; then the
# same tests once more under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), and each fuzz harness for a short while.
# ZT_QUICK=1 stops after the plain run; ZT_FUZZ_SECONDS sets the fuzzing time (20).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# Warnings are errors here (and so in CI), so the build stays free of them.
export ZT_WERROR=ON
# The built-in songs are rendered once into this cache; the checked build below
# (and the next run) copy them from there.
export ZT_SONG_CACHE=${ZT_SONG_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zentorra/songs}
bash tools/build.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2
jobs=${ZT_JOBS:-$(nproc 2>/dev/null || echo 4)}
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
[ "${ZT_QUICK:-0}" = 1 ] && exit 0

echo "== the tests under AddressSanitizer and UndefinedBehaviorSanitizer"
dir=$(bash tools/asan_build.sh)
(
source tools/sanitizer_env.sh
# Label "no_asan": tests that measure real time, which the checked build
# stretches past what they allow (tests/CMakeLists.txt lists them and why).
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 -LE no_asan
)

if [ -d "$dir/fuzz" ]; then
  echo "== each fuzz harness for ${ZT_FUZZ_SECONDS:-20}s"
  bash tools/fuzz.sh "${ZT_FUZZ_SECONDS:-20}"
fi
