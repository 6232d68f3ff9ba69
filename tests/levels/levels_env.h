// Shared set-up of the level tests: the translation table with the schema's
// labels merged in (String defaults are translated when the schema loads),
// then the event schema in the registries.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "levels/level_data.h"
#include "levels/level_event_info.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "zt_build_paths.h"

namespace zt::test {

inline std::string ReadAsset(const std::string& relative) {
    std::string text;
    platform::readFile(std::string(ZT_ASSET_DIR) + "/" + relative, text);
    return text;
}

// The game's table followed by the level labels' rows (their header dropped).
inline std::string MergedTranslations() {
    std::string main = ReadAsset("text/Translations.tsv");
    std::string mine = ReadAsset("text/TranslationsLevelEvents.tsv");
    size_t nl = mine.find('\n');
    if (!main.empty() && main.back() != '\n') main += '\n';
    return main + (nl == std::string::npos ? std::string() : mine.substr(nl + 1));
}

inline void LoadGameSchema() {
    KvString::LoadTable(MergedTranslations());
    GCS::levelEventsInfo.clear();
    GCS::settingsInfo.clear();
    std::string error;
    ASSERT_TRUE(LoadLevelEventsInfo(&error)) << error;
}

class LevelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadGameSchema(); }
    static LevelData NewLevel() {
        LevelData l;
        l.Setup();
        return l;
    }
};

}  // namespace zt::test
