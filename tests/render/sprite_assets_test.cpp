// Generated sprites load by name with their manifest settings.
#include <gtest/gtest.h>

#include "platform/core/resources.h"
#include "platform/render/sprite.h"

using namespace zt::platform;

// Installs the loaders, then loads sprites by bare, folder-qualified and nested names, and checks
// that an unknown name gives null.
TEST(SpriteAssets, GeneratedSpritesLoadWithTheirManifestSettings) {
    installRenderResourceLoaders();
    struct Case {
        const char* name;
    } cases[] = {{"planet"}, {"sprites/planet"}, {"LevelEditor/LevelEvents/SetSpeed"}, {"white_square"}};
    for (auto& c : cases) {
        auto s = Resources::load<Sprite>(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_GT(s->texture()->width(), 0) << c.name;
    }
    // Dereferenced without a check, as the loop has already asserted that this name loads.
    EXPECT_FLOAT_EQ(Resources::load<Sprite>("planet")->pixelsPerUnit(), 256);
    EXPECT_EQ(Resources::load<Sprite>("no/such/sprite"), nullptr);
}
