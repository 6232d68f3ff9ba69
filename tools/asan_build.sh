#!/usr/bin/env bash
# Configures and builds the checked build in build-asan/: AddressSanitizer and
# UndefinedBehaviorSanitizer over the game and its tests, and, with clang, the
# fuzz harnesses of fuzz/ in the same build. Prints the folder.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${ZT_JOBS:-$(nproc 2>/dev/null || echo 4)}
dir=build-asan
fuzz=OFF
env=()
if command -v clang++-16 >/dev/null; then
  env=(CC=clang-16 CXX=clang++-16)
  fuzz=ON
fi
# -O1 and line tables only: the usual sanitizer trade of build time, speed and
# readable stacks.
env "${env[@]}" cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DZT_SANITIZE=ON -DZT_FUZZ=$fuzz -DZT_BUILD_BENCH=OFF ${ZT_WERROR:+-DZT_WERROR=$ZT_WERROR} >/dev/null
cmake --build "$dir" -j "$jobs" "$@" >&2
echo "$dir"
