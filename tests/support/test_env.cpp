// Linked into every test executable: headless defaults, set before main() so
// SDL and Mesa see them, without overriding what the caller chose.
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LP_NUM_THREADS", "2", 0);
        setenv("ZENTORRA_ASSETS", ZT_ASSET_DIR, 0);
    }
} environment;
}  // namespace
