#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info): every target, or
# the targets named (tools/build.sh zentorra).
# ZT_WERROR=ON makes warnings errors (tools/test.sh, and so CI); a plain
# developer build leaves it as configured, off unless set.
# ZT_BUILD_LOG=FILE sends the build's output to FILE and prints its errors only
# when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${ZT_JOBS:-$(nproc 2>/dev/null || echo 4)}
config=(-S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ -n "${ZT_WERROR:-}" ] && config+=(-DZT_WERROR="$ZT_WERROR")
targets=()
for t in "$@"; do targets+=(--target "$t"); done
log=${ZT_BUILD_LOG:-}
if [ -z "$log" ]; then
  cmake "${config[@]}" >/dev/null
  exec cmake --build build -j "$jobs" "${targets[@]}"
fi
mkdir -p "$(dirname "$log")"
if ! { cmake "${config[@]}" && cmake --build build -j "$jobs" "${targets[@]}"; } >"$log" 2>&1; then
  echo "The build failed; its errors (whole output in $log):" >&2
  grep -E -A4 "error:|FAILED:|CMake Error" "$log" | head -n 60 >&2 || tail -n 40 "$log" >&2
  exit 1
fi
