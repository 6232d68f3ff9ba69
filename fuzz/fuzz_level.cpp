// The level reader: any text either loads or is refused with a reason, and a
// level it loaded writes out and loads again.
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "fuzz_support.h"
#include "levels/level_data.h"
#include "levels/level_event_info.h"
#include "platform/core/paths.h"

using namespace zt;

namespace {
void loadSchema() {
    std::string table, labels;
    platform::readFile(std::string(ZT_ASSET_DIR) + "/text/Translations.tsv", table);
    platform::readFile(std::string(ZT_ASSET_DIR) + "/text/TranslationsLevelEvents.tsv", labels);
    size_t nl = labels.find('\n');
    if (!table.empty() && table.back() != '\n') table += '\n';
    KvString::LoadTable(table + (nl == std::string::npos ? std::string() : labels.substr(nl + 1)));
    std::string error;
    if (!LoadLevelEventsInfo(&error)) fuzz::broken("the event schema loads", error);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratch();
    loadSchema();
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
