// zentorra --edit [FILE]: the editor on a file or on a new level.
#include <gtest/gtest.h>

#include "app/options.h"

using zt::app::parseOptions;

// Feeds argument lists to parseOptions and compares the outcome with each row: the file may follow
// other flags or be absent, a second file is refused, and the path must land in editFile, leaving
// levelFile empty.
TEST(EditorOptions, EditTakesAnOptionalFile) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::optional<std::string> file;
    } cases[] = {
        {{"--edit"}, true, std::nullopt},
        {{"--edit", "a.qorvan"}, true, "a.qorvan"},
        {{"--edit", "--headless", "a.qorvan"}, true, "a.qorvan"},
        {{"--headless", "--edit"}, true, std::nullopt},
        {{"--edit", "a.qorvan", "b.qorvan"}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = parseOptions(c.args, error);
        ASSERT_EQ(bool(o), c.ok) << c.args.size() << " " << error;
        // A refused list yields no options to look into.
        if (!o) continue;
        EXPECT_TRUE(o->edit);
        EXPECT_EQ(o->editFile, c.file);
        EXPECT_TRUE(o->levelFile.empty());
    }
}
