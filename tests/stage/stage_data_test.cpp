// The pieces tools/levels/stage.json hands to the worlds' generator all have
// builders, each under the kind it is used as, and every group it names
// exists: a misspelt name would only show once the levels are made.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/json/reader.h"
#include "scenes/builtin_levels.h"
#include "scenes/install_game.h"
#include "zt_build_paths.h"

TEST(StageData, EveryNamedPieceAndGroupExists) {
    zt::platform::Engine::reset();
    zt::installGame();
    const auto read = zt::platform::json::readFile(std::string(ZT_SOURCE_DIR) + "/tools/levels/stage.json");
    ASSERT_TRUE(read.value.isObject());
    const auto& stage = read.value;
    for (const auto& group : stage["groups"].members())
        for (const auto& step : group.value.items())
            EXPECT_TRUE(zt::scenes::hasSetPiece(step[1].asString())) << std::string(group.key.view()) << ": " << step[1].asString();
    for (const auto& name : stage["bossExtraScenery"].items()) EXPECT_TRUE(zt::scenes::hasScenery(name.asString()));
    for (const auto& world : stage["worlds"].members()) {
        for (const char* list : {"scenery", "bossScenery"})
            for (const auto& name : world.value[list].items())
                EXPECT_TRUE(zt::scenes::hasScenery(name.asString())) << std::string(world.key.view()) << ": " << name.asString();
        for (const auto& name : world.value["bossGroups"].items())
            EXPECT_TRUE(stage["groups"].contains(name.asString())) << std::string(world.key.view()) << ": " << name.asString();
    }
    for (const auto& hint : stage["momentOf"].members()) EXPECT_TRUE(stage["groups"].contains(hint.key.view())) << std::string(hint.key.view());
}
