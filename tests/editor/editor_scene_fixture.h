// The play-and-edit scene opened in the editor on a new level, headless, with
// the music agreement already accepted.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "editor/scn_editor.h"
#include "foundation/gcs.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "scenes/editor_scene.h"
#include "scenes/install_game.h"
#include "support/headless_game.h"

namespace zt::test {

namespace fs = std::filesystem;
using Popup = scnEditor::PopupType;

// Starts a headless game, opens the editor scene on no file and hands tests the live editor
// through ed. Time moves only when a test calls frames, so animations and scene loads advance by
// exactly the steps asked for. A derived SetUp has to run this one first, since ed is null until
// then.
struct EditorSceneTest : ::testing::Test {
    HeadlessGame game;
    fs::path dir;
    scnEditor* ed = nullptr;

    void SetUp() override {
        game.start({.area = "editor-scene", .input = true, .dataSubdir = "data"});
        dir = game.dir;
        Persistence::SetAcceptedAgreement(true);
        scenes::openInEditor(std::nullopt);
        // The editor instance is read only after a few steps have run the requested load.
        platform::SceneManager::loadScene(GCNS::sceneEditor);
        frames(3);
        ed = scnEditor::instance();
        ASSERT_TRUE(ed);
    }
    void TearDown() override {
        game.stop();
    }
    // At the default step 30 frames are half a second of game time.
    void frames(int n, float dt = 1 / 60.0f) {
        for (int i = 0; i < n; ++i) platform::Engine::step(dt);
    }
    float windowY() const { return platform::ui::RectTransform::of(ed->popupWindow.get())->anchoredPosition().y; }
    bool on(const platform::Handle<platform::GameObject>& box) const { return box.get() && box->activeSelf(); }
};

}  // namespace zt::test
