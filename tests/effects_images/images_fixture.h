// A headless scene with a main camera, and PNG files written to a temporary
// folder, for the image cache, the custom background and the decorations.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "scenes/install_game.h"
#include "support/headless_game.h"

namespace zt::test {

// Writes a w by h PNG of one colour and returns its path.
inline std::string writePng(const std::filesystem::path& dir, const std::string& name, int w, int h,
                            platform::Color c = platform::Color{1, 0, 0, 1}) {
    platform::Texture2D t(w, h, c);
    const std::string p = (dir / name).string();
    EXPECT_TRUE(t.writePNG(p)) << p;
    return p;
}

struct ImagesSceneTest : ::testing::Test {
    HeadlessGame game;
    std::filesystem::path dir;
    platform::Camera* cam = nullptr;
    std::vector<std::string> logLines;

    void SetUp() override {
        game.start({.area = "images", .audio = false,
                    .onLog = [this](const platform::LogEntry& e) { logLines.push_back(e.message); }});
        dir = game.dir;
        platform::SceneManager::registerScene("imagesTest", [this](platform::Scene&) {
            auto* go = platform::GameObject::create("Main Camera");
            go->setTag("MainCamera");
            cam = go->addComponent<platform::Camera>();
            cam->setOrthographicSize(5);
            cam->setAspect(16.0f / 9.0f);
            go->transform().setPosition({0, 0, -10});
        });
        platform::SceneManager::loadSceneNow("imagesTest");
    }
    void TearDown() override {
        game.stop();
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : logLines) n += l == line;
        return n;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) platform::Engine::step(1.0f / 60.0f);
    }
};

}  // namespace zt::test
