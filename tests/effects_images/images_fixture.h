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

namespace zt::test {

inline std::filesystem::path makeTempDir(const char* what) {
    static int n = 0;
    auto d = std::filesystem::temp_directory_path() /
             (std::string("zt-") + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::create_directories(d);
    return d;
}

// Writes a w by h PNG of one colour and returns its path.
inline std::string writePng(const std::filesystem::path& dir, const std::string& name, int w, int h,
                            platform::Color c = platform::Color{1, 0, 0, 1}) {
    platform::Texture2D t(w, h, c);
    const std::string p = (dir / name).string();
    EXPECT_TRUE(t.writePNG(p)) << p;
    return p;
}

struct ImagesSceneTest : ::testing::Test {
    std::filesystem::path dir;
    platform::Camera* cam = nullptr;
    std::vector<std::string> logLines;
    int hook = 0;

    void SetUp() override {
        platform::Log::setQuiet(true);
        hook = platform::Log::addHook([this](const platform::LogEntry& e) { logLines.push_back(e.message); });
        dir = makeTempDir("images");
        platform::Engine::reset();
        platform::installTweenUpdates();
        installGame();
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
        platform::Engine::reset();
        platform::Log::removeHook(hook);
        platform::Log::setQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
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
