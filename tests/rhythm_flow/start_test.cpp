// The game's own scenes: a plain start goes through the splash, a wipe and
// the loading scene to the scene the splash chooses; the placeholders stand in
// for destinations not built yet.
#include "flow_fixture.h"
#include "foundation/startup.h"
#include "menus/cls_scene.h"
#include "scenes/scenes.h"

namespace zt::test {

using namespace platform;

namespace {

struct StartTest : FlowTest {
    void SetUp() override {
        FlowTest::SetUp();
        // Start-up runs once per process; run it again now that the installer
        // has filled every slot, as a plain start has them from the outset.
        QorStartup::ResetForTesting();
    }
    // Runs until `name` is the active scene, noting every scene seen on the way.
    bool reach(const std::string& name, std::vector<std::string>& seen, double limit = 5.0) {
        return runUntil(
            [&] {
                for (Scene* s : SceneManager::loadedScenes())
                    if (seen.empty() || seen.back() != s->name()) seen.push_back(s->name());
                scrUIController* ui = scrUIController::instance();
                return activeName() == name && !(ui && ui->isWipingToBlack());
            },
            limit);
    }
};

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

TEST_F(StartTest, APlainStartGoesThroughTheSplashAndTheLoadingScene) {
    ASSERT_EQ(scenes::firstScene(), GCNS::sceneSplash);
    // Start-up picks the current preset; the splash decides on it.
    QorBase::Startup();
    const bool calibrating = !CalibrationPresets::currentPreset.confident;
    SceneManager::loadSceneNow(scenes::firstScene());
    std::vector<std::string> seen;
    const std::string first = calibrating ? GCNS::sceneCalibration : GCNS::sceneLevelSelect;
    ASSERT_TRUE(reach(first, seen)) << activeName();
    EXPECT_TRUE(contains(seen, GCNS::sceneLoading));
    EXPECT_TRUE(contains(seen, GCNS::sceneSplash));

    // A second visit to the splash in the same process goes to the level select.
    seen.clear();
    SceneManager::loadSceneNow(GCNS::sceneSplash);
    ASSERT_TRUE(reach(GCNS::sceneLevelSelect, seen));
    EXPECT_TRUE(contains(seen, GCNS::sceneLoading));
}

// The custom level select is a scene of its own, no stand-in; the level
// select's stand-in names the game and asks for a press.
TEST_F(StartTest, TheLevelSelectStandInNamesTheGameAndAsksForAPress) {
    SceneManager::loadSceneNow(GCNS::sceneCustomLevelSelect);
    seconds(0.5);
    EXPECT_TRUE(scnCLS::instance());
    SceneManager::loadSceneNow(GCNS::sceneLevelSelect);
    seconds(0.5);
    GameObject* prompt = GameObject::find("Prompt");
    GameObject* title = GameObject::find("Title");
    ASSERT_TRUE(prompt && title);
    EXPECT_EQ(prompt->getComponent<ui::Text>()->text(), KvString::Get("placeholder.pressToPlay"));
    EXPECT_EQ(title->getComponent<ui::Text>()->text(), KvString::Get("splash.title"));
}

}  // namespace zt::test

namespace zt::test {

TEST_F(StartTest, TheLevelSelectStandInPlaysTheFirstExampleLevel) {
    SceneManager::loadSceneNow(GCNS::sceneLevelSelect);
    seconds(0.5);
    Input::keyEvent(Key::Space, true);
    frame();
    Input::keyEvent(Key::Space, false);
    std::vector<std::string> seen;
    ASSERT_TRUE(reach(GCNS::sceneEditor, seen, 3.0)) << activeName() << " " << ::testing::PrintToString(warnings);
    EXPECT_TRUE(contains(seen, GCNS::sceneLoading));
    EXPECT_TRUE(GCS::standaloneLevelMode);
    ASSERT_EQ(GCS::customLevelPaths.size(), 1u);
    EXPECT_NE(GCS::customLevelPaths[0].find("01-first-light"), std::string::npos) << GCS::customLevelPaths[0];
}

}  // namespace zt::test
