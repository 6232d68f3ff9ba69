# Sourced by tools/test.sh and tools/fuzz.sh: the environment of a run of the
# sanitizer build (build-asan/).
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:verify_asan_link_order=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Mesa keeps memory for the life of the process in its driver, which EGL
# unloads at exit; the leak report then has no module to name, and nothing to
# suppress it by. Loaded up front, the driver stays, and what it keeps is
# reachable or listed in tools/lsan.supp, so only our own leaks are reported.
export LSAN_OPTIONS=suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0
_zt_lib=/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
_zt_preload=
for _zt_so in "$_zt_lib/dri/swrast_dri.so" "$_zt_lib/libEGL_mesa.so.0"; do
  [ -e "$_zt_so" ] && _zt_preload=${_zt_preload:+$_zt_preload:}$_zt_so
done
[ -n "$_zt_preload" ] && export LD_PRELOAD=$_zt_preload
unset _zt_lib _zt_preload _zt_so
