// The event schema with its labels in the translation table, as the game
// loads them at start-up: what the level harnesses read levels against.
#pragma once
#include <string>

#include "foundation/kv_string.h"
#include "fuzz_support.h"
#include "levels/level_event_info.h"
#include "platform/core/paths.h"
#include "zt_build_paths.h"

namespace zt::fuzz {

inline void loadLevelSchema() {
    std::string table, labels;
    platform::readFile(std::string(ZT_ASSET_DIR) + "/text/Translations.tsv", table);
    platform::readFile(std::string(ZT_ASSET_DIR) + "/text/TranslationsLevelEvents.tsv", labels);
    size_t nl = labels.find('\n');
    if (!table.empty() && table.back() != '\n') table += '\n';
    KvString::LoadTable(table + (nl == std::string::npos ? std::string() : labels.substr(nl + 1)));
    std::string error;
    if (!LoadLevelEventsInfo(&error)) broken("the event schema loads", error);
}

}  // namespace zt::fuzz
