#!/usr/bin/env bash
# Runs every fuzz harness for SECONDS each (default 60): tools/fuzz.sh SECONDS [HARNESS...].
# Builds them first (tools/asan_build.sh, needs clang-16), seeds their corpora
# from our levels and assets, and keeps what they learn in build-asan/corpus/.
# A crash, a leak or a broken promise is saved in build-asan/findings/<harness>/
# and makes the run fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
if ! command -v clang++-16 >/dev/null; then
  echo "fuzz.sh: clang-16 is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
fi
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do harnesses+=("$(basename "$f" .cpp)"); done
fi
dir=$(bash tools/asan_build.sh --target "${harnesses[@]}")
python3 tools/fuzz_seeds.py "$dir/corpus"
source tools/sanitizer_env.sh
# Long runs go through libFuzzer's fork mode: each child process fuzzes for a
# while and hands its finds back, so the allocator growth of a long in-process
# run (tens of thousands of level loads) never reaches the memory limit.
mode=()
[ "$seconds" -gt 600 ] && mode=(-fork=1)
failed=()
for h in "${harnesses[@]}"; do
  mkdir -p "$dir/corpus/$h" "$dir/findings/$h"
  echo "== $h for ${seconds}s"
  if ! "$dir/fuzz/$h" "${mode[@]}" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -max_len=200000 \
      -print_final_stats=1 -artifact_prefix="$dir/findings/$h/" "$dir/corpus/$h" >"$dir/findings/$h.log" 2>&1; then
    failed+=("$h")
    tail -n 60 "$dir/findings/$h.log" >&2
  else
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$dir/findings/$h.log" | tr '\n' ' '
    echo
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]} (see $dir/findings/)" >&2
  exit 1
fi
echo "fuzz.sh: ${#harnesses[@]} harnesses ran ${seconds}s each, nothing found"
