// Linked into every test executable: headless defaults, set before main() so
// SDL and Mesa see them, without overriding what the caller chose. Saves and
// documents go to a scratch folder of this process, never the player's own.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include "zt_build_paths.h"

namespace {
std::string scratch;

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LP_NUM_THREADS", "2", 0);
        setenv("ZENTORRA_ASSETS", ZT_ASSET_DIR, 0);
        if (!std::getenv("ZENTORRA_DATA_DIR")) {
            scratch = (std::filesystem::temp_directory_path() / ("zentorra-test-" + std::to_string(::getpid()))).string();
            setenv("ZENTORRA_DATA_DIR", (scratch + "/data").c_str(), 1);
            setenv("ZENTORRA_DOCUMENTS_DIR", (scratch + "/Documents").c_str(), 0);
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(scratch, ec);
            });
        }
    }
} environment;
}  // namespace
