// The example levels played end to end in the play-and-edit scene, headless,
// with auto-play: the file is loaded three frames in, the press starts it, and
// the level reaches Won with its song on the song clock.
#include <filesystem>

#include "core/hit_feedback.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_flash.h"
#include "core/scr_floor.h"
#include "core/scr_planet.h"
#include "core/scr_ui_controller.h"
#include "effects/bloom.h"
#include "effects/camera_filters.h"
#include "effects/hall_of_mirrors.h"
#include "foundation/kv_constants.h"
#include "foundation/persistence.h"
#include "levels_play/player_fixture.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "platform/tween/tween.h"
#include "platform/render/particles.h"
#include "platform/render/sprite_renderer.h"
#include "scenes/editor_scene.h"
#include "scenes/install_game.h"
#include "zt_build_paths.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

struct EndToEndTest : PlayerTest {
    // Fine frames, so auto-play presses land close to their moment.
    static constexpr double kDt = 1.0 / 240.0;

    void SetUp() override {
        PlayerTest::SetUp();
        platform::Tweens::reset();
        platform::Input::reset();
        platform::Input::install();
        platform::installTweenUpdates();
        KvC::setAuto(true);
    }
    void TearDown() override {
        KvC::setAuto(false);
        platform::Tweens::reset();
        platform::Input::reset();
        PlayerTest::TearDown();
    }
    void frame() {
        platform::AudioEngine::advance(kDt);
        platform::Engine::step(float(kDt));
    }
    void press() {
        platform::Input::keyEvent(platform::Key::Space, true);
        frame();
        platform::Input::keyEvent(platform::Key::Space, false);
        frame();
    }
    // Plays the scene until the controller wins or fails, or the frames run out.
    States playOut(int maxFrames) {
        scrController* ctl = nullptr;
        bool pressed = false;
        for (int i = 0; i < maxFrames; ++i) {
            ctl = scrController::instance();
            if (ctl && ctl->waitingForFirstPress && !pressed) {
                press();
                pressed = true;
                continue;
            }
            if (ctl && (ctl->currentState == States::Won || ctl->currentState == States::Fail2)) return ctl->currentState;
            frame();
        }
        return ctl ? ctl->currentState : States::Start;
    }
};

TEST_F(EndToEndTest, ExampleLevelsPlayToWonWithAutoPlay) {
    const fs::path levels = fs::path(ZT_ASSET_DIR) / "levels";
    if (!fs::exists(levels)) GTEST_SKIP() << "no example levels";
    int played = 0;
    for (const auto& entry : fs::directory_iterator(levels)) {
        const fs::path main = entry.path() / "main.qorvan";
        if (!fs::exists(main)) continue;
        SCOPED_TRACE(main.string());
        std::string why;
        ASSERT_TRUE(scenes::openLevelFile(main.string(), why)) << why;
        ASSERT_TRUE(platform::SceneManager::loadSceneNow(GCNS::sceneEditor));
        CustomLevel* cl = CustomLevel::instance();
        ASSERT_TRUE(cl);
        const int attempts = Persistence::GetCustomWorldAttempts(cl->levelData.Hash());
        // No input offset, so the presses are judged where auto-play makes them.
        CalibrationPresets::currentPreset = CalibrationPreset{};
        KvC::setAuto(true);  // after start-up, which switches it off
        EXPECT_EQ(playOut(240 * 150), States::Won);
        EXPECT_EQ(cl->levelPath, main.string());
        EXPECT_FALSE(cl->currentSongKey.empty()) << "the level's song is loaded";
        EXPECT_FALSE(cl->isLoading);
        EXPECT_EQ(Persistence::GetCustomWorldAttempts(cl->levelData.Hash()), attempts + 1);
        ++played;
        platform::Engine::reset();
        platform::AudioEngine::shutdown();
        platform::AudioEngine::init({platform::AudioDeviceKind::Null, kRate, 480});
        platform::AudioEngine::followFrameLoop(false);
        installGame();
        ResetCustomLevelState();
    }
    EXPECT_GE(played, 3);
}

// Winning one level of a world, then pressing, opens the scene again on the
// next file; in a speed trial the same file comes back 0.1 faster.
TEST_F(EndToEndTest, AWinTravelsOnThroughTheWorldOrReplaysFaster) {
    const fs::path world = fs::path(ZT_ASSET_DIR) / "levels/04-three-moons/main.qorvan";
    if (!fs::exists(world)) GTEST_SKIP() << "no example world";
    struct Case {
        const char* name;
        bool speedTrial;
        int nextIndex;
        float nextPitch;
    };
    for (const Case& c : {Case{"world", false, 1, 1.0f}, Case{"speed trial", true, 0, 1.2f}}) {
        SCOPED_TRACE(c.name);
        QorBase::Startup();
        ResetCustomLevelState();
        GCS::customLevelPaths = CustomLevel::GetWorldPaths(world.string(), false, true);
        ASSERT_EQ(GCS::customLevelPaths.size(), 3u);
        GCS::standaloneLevelMode = true;
        GCS::speedTrialMode = c.speedTrial;
        GCS::nextSpeedRun = c.speedTrial ? 1.1f : 1.0f;
        ASSERT_TRUE(platform::SceneManager::loadSceneNow(GCNS::sceneEditor));
        CalibrationPresets::currentPreset = CalibrationPreset{};
        KvC::setAuto(true);
        ASSERT_EQ(playOut(240 * 150), States::Won);
        platform::Handle<CustomLevel> first(CustomLevel::instance());
        press();
        // Through the wipe and the loading scene to a new play-and-edit scene.
        for (int i = 0; i < 240 * 5 && (first || !CustomLevel::instance() || CustomLevel::instance()->isLoading); ++i)
            frame();
        CustomLevel* next = CustomLevel::instance();
        ASSERT_FALSE(first) << "the controller's travel did not open the scene again";
        ASSERT_TRUE(next);
        EXPECT_EQ(GCS::customLevelIndex, c.nextIndex);
        EXPECT_EQ(next->levelPath, GCS::customLevelPaths[size_t(c.nextIndex)]);
        EXPECT_NEAR(scrConductor::instance()->pitch(), c.nextPitch, 1e-4);
        platform::Engine::reset();
        platform::AudioEngine::shutdown();
        platform::AudioEngine::init({platform::AudioDeviceKind::Null, kRate, 480});
        platform::AudioEngine::followFrameLoop(false);
        installGame();
    }
}

// A fall after the checkpoint restarts there: the scene is reset rather than
// reloaded, the start counts as a checkpoint use and as another attempt.
// A greyscale left on the camera (by an effect scrubbed past, or by hand) goes
// off when play begins: the player plays in the level's own colours.
TEST_F(EndToEndTest, PlayStartsWithoutTheGreyscaleFilter) {
    const std::string f = write("grey/main.qorvan", LevelText(std::string(12, 'R'), {}));
    std::string why;
    ASSERT_TRUE(scenes::openLevelFile(f, why)) << why;
    ASSERT_TRUE(platform::SceneManager::loadSceneNow(GCNS::sceneEditor));
    CalibrationPresets::currentPreset = CalibrationPreset{};
    KvC::setAuto(true);
    scrController* ctl = scrController::instance();
    CameraFilter* grey = filterToComp().get(Filter::Grayscale);
    ASSERT_NE(grey, nullptr);
    bool pressed = false;
    for (int i = 0; i < 240 * 20 && ctl->currentState != States::PlayerControl; ++i) {
        if (ctl->waitingForFirstPress && !pressed) {
            press();
            pressed = true;
            grey->setEnabled(true);
        }
        frame();
    }
    ASSERT_EQ(ctl->currentState, States::PlayerControl);
    EXPECT_FALSE(grey->enabled());
    KvC::setAuto(false);
}

TEST_F(EndToEndTest, AFallRestartsFromTheLastCheckpointReached) {
    const std::string f = write("fall/main.qorvan", LevelText(std::string(40, 'R'), {R"({ "floor": 6, "eventType": "Checkpoint" })",
                                                                                  R"({ "floor": 20, "eventType": "Checkpoint" })"}));
    std::string why;
    ASSERT_TRUE(scenes::openLevelFile(f, why)) << why;
    ASSERT_TRUE(platform::SceneManager::loadSceneNow(GCNS::sceneEditor));
    CalibrationPresets::currentPreset = CalibrationPreset{};
    KvC::setAuto(true);
    platform::Handle<CustomLevel> cl(CustomLevel::instance());
    ASSERT_TRUE(cl);
    scrController* ctl = scrController::instance();
    // Auto-play up to floor 10, then nobody presses: the planet falls.
    bool pressed = false;
    for (int i = 0; i < 240 * 60 && ctl->currentSeqID < 10; ++i) {
        if (ctl->waitingForFirstPress && !pressed) {
            press();
            pressed = true;
        }
        frame();
    }
    ASSERT_GE(ctl->currentSeqID, 10);
    KvC::setAuto(false);
    const int attempts = Persistence::GetCustomWorldAttempts(cl->levelData.Hash());
    for (int i = 0; i < 240 * 10 && ctl->currentState != States::Fail2; ++i) frame();
    ASSERT_EQ(ctl->currentState, States::Fail2);
    press();
    // The retry happens behind the wipe to black.
    for (int i = 0; i < 240 && cl && cl->checkpointsUsed == 0; ++i) frame();
    ASSERT_TRUE(cl) << "the scene was not reloaded";
    EXPECT_EQ(GCS::checkpointNum(), 6);
    EXPECT_EQ(cl->checkpointsUsed, 1);
    KvC::setAuto(true);
    EXPECT_EQ(playOut(240 * 60), States::Won);
    EXPECT_TRUE(cl);
    EXPECT_EQ(Persistence::GetCustomWorldAttempts(cl->levelData.Hash()), attempts + 1);
}

// What the level's events switched on goes off again when the scene is reset
// for another attempt: every camera filter, the bloom, the hall of mirrors and
// the FlashPlus colour.
TEST_F(EndToEndTest, ResettingTheSceneSwitchesTheLevelsLookOff) {
    const std::string f = write("look/main.qorvan", LevelText("RRRRRRRR", {}));
    std::string why;
    ASSERT_TRUE(scenes::openLevelFile(f, why)) << why;
    ASSERT_TRUE(platform::SceneManager::loadSceneNow(GCNS::sceneEditor));
    for (int i = 0; i < 5; ++i) frame();
    CustomLevel* cl = CustomLevel::instance();
    ASSERT_TRUE(cl);
    platform::GameObject* cam = levelCameraObject();
    ASSERT_TRUE(cam);
    std::vector<CameraFilter*> filters = cam->getComponents<CameraFilter>();
    ASSERT_FALSE(filters.empty());
    for (CameraFilter* c : filters) c->setEnabled(true);
    auto* bloom = cam->getComponent<VideoBloom>();
    ASSERT_TRUE(bloom);
    bloom->setEnabled(true);
    auto* flashPlus = FindOrMakeFlashPlusObject()->getComponent<FlashQuad>();
    ASSERT_TRUE(flashPlus);
    flashPlus->setColor({1, 0, 0, 0.7f});
    ffxHallOfMirrorsPlus::SetHallOfMirrors(true);
    auto* mirrors = cam->getComponent<HallOfMirrors>();
    ASSERT_TRUE(mirrors && mirrors->enabled());

    // A letter of typing mode from the attempt, and planets trailing their particles.
    scrController* ctl = scrController::instance();
    ASSERT_TRUE(ctl);
    platform::GameObject* letter = platform::Templates::instantiate(ctl->prefabLetterPress, nullptr);
    ASSERT_TRUE(letter);
    ctl->typingLetters.emplace_back(letter->getComponent<scrLetterPress>());
    scrPlanet* red = ctl->redPlanet.get();
    ASSERT_TRUE(red && red->tailParticles);
    red->Revive();

    cl->ResetScene();
    for (CameraFilter* c : filters) EXPECT_FALSE(c->enabled()) << c->gameObject()->name();
    EXPECT_FALSE(bloom->enabled());
    EXPECT_EQ(flashPlus->color().a, 0.0f);
    EXPECT_FALSE(mirrors->enabled()) << "the last attempt's frame would stay on screen";
    // The planets wait hidden, their particles stopped; the letters are gone.
    EXPECT_FALSE(red->sprite->enabled());
    EXPECT_FALSE(red->tailParticles->isEmitting());
    EXPECT_TRUE(ctl->typingLetters.empty());
    frame();
    EXPECT_TRUE(platform::GameObject::findObjectsOfType<scrLetterPress>().empty());
}

// A reset for editing pauses through the controller's own pause (sound and
// time stop with it) and never un-pauses; in standalone play the pause stays
// as it was. The countdown text goes with the reset, the percentage with a start.
TEST_F(EndToEndTest, AResetPausesForEditingAndClearsTheTextsOfTheLastAttempt) {
    const std::string f = write("reset/main.qorvan", LevelText("RRRRRRRR", {}));
    std::string why;
    ASSERT_TRUE(scenes::openLevelFile(f, why)) << why;
    GCS::standaloneLevelMode = false;
    ASSERT_TRUE(platform::SceneManager::loadSceneNow(GCNS::sceneEditor));
    for (int i = 0; i < 5; ++i) frame();
    CustomLevel* cl = CustomLevel::instance();
    scrController* ctl = scrController::instance();
    scrUIController* ui = scrUIController::instance();
    ASSERT_TRUE(cl && ctl && ui && ui->txtCountdown && ui->txtPercent);

    ui->txtPercent->setText("42%");
    ctl->currentSeqID = 5;
    ASSERT_TRUE(cl->Play(0));
    EXPECT_EQ(ui->txtPercent->text(), "");
    EXPECT_EQ(ctl->currentSeqID, 0);
    EXPECT_FALSE(ctl->paused);
    ui->txtCountdown->setText("3");
    cl->ResetScene();
    EXPECT_TRUE(ctl->paused);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f) << "paused through the controller";
    EXPECT_EQ(ui->txtCountdown->text(), "");
    cl->ResetScene();
    EXPECT_TRUE(ctl->paused) << "a second reset does not toggle back";

    GCS::standaloneLevelMode = true;
    for (bool before : {false, true}) {
        ctl->paused = before;
        cl->ResetScene();
        EXPECT_EQ(ctl->paused, before);
    }
    ctl->paused = false;
    platform::Time::setTimeScale(1.0f);
}

TEST_F(EndToEndTest, AFileThatCannotBePlayedIsRefusedWithAReason) {
    std::string why;
    EXPECT_FALSE(scenes::openLevelFile(file("missing.qorvan"), why));
    EXPECT_NE(why.find("missing.qorvan"), std::string::npos);
    why.clear();
    EXPECT_FALSE(scenes::openLevelFile(write("one/main.qorvan", LevelText("", {})), why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(GCS::customLevelPaths.empty());
    EXPECT_FALSE(GCS::standaloneLevelMode);
}

TEST_F(EndToEndTest, AStartFromACheckpointChoosesThePivotByFloorAndCountsTheUse) {
    const std::string f = write("cp/main.qorvan", LevelText("RRRRRRRRRRRR", {R"({ "floor": 7, "eventType": "Checkpoint" })"}));
    std::string why;
    ASSERT_TRUE(scenes::openLevelFile(f, why)) << why;
    GCS::standaloneLevelMode = false;  // a play-test: starts at once
    ASSERT_TRUE(platform::SceneManager::loadSceneNow(GCNS::sceneEditor));
    for (int i = 0; i < 5; ++i) frame();
    CustomLevel* cl = CustomLevel::instance();
    ASSERT_TRUE(cl);
    scrController* ctl = scrController::instance();
    ASSERT_TRUE(ctl);
    struct Case {
        int seqID;
        bool blue;
        int uses;
    };
    for (const Case& c : {Case{7, true, 1}, Case{6, false, 2}, Case{0, false, 2}}) {
        SCOPED_TRACE("floor " + std::to_string(c.seqID));
        cl->ResetScene();
        ASSERT_TRUE(cl->Play(c.seqID));
        EXPECT_EQ(ctl->chosenplanet.get(), c.blue ? ctl->bluePlanet.get() : ctl->redPlanet.get());
        EXPECT_EQ(cl->checkpointsUsed, c.uses);
        for (int k = 0; k <= c.seqID; ++k) {
            platform::SpriteRenderer* g = cl->levelMaker->floorAt(k)->topglow.get();
            ASSERT_TRUE(g);
            EXPECT_TRUE(g->enabled()) << "floor " << k << " is lit";
        }
    }
}

}  // namespace
}  // namespace zt::test
