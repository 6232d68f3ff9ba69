// The level reader: any text either loads or is refused with a reason, and a
// level it loaded writes out and loads again.
#include "foundation/gcs.h"
#include "fuzz_support.h"
#include "level_schema.h"
#include "levels/level_data.h"
#include "platform/core/paths.h"

using namespace zt;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratch();
    fuzz::loadLevelSchema();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LevelData level;
    LevelLoadResult r = level.LoadFromText(fuzz::input(data, size));
    if (!r) {
        if (r.message.empty()) fuzz::broken("a refused level says why", "");
        return 0;
    }
    const std::string text = level.Encode();
    LevelData again;
    LevelLoadResult back = again.LoadFromText(text);
    if (!back) fuzz::broken("a level we wrote loads again", back.message + "\n" + text.substr(0, 2000));
    return 0;
}
