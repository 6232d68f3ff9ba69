// The game's own scenes: a plain start goes through the splash, a wipe and
// the loading scene to the scene the splash chooses.
#include "flow_fixture.h"
#include "foundation/startup.h"
#include "menus/cls_scene.h"
#include "menus/phone_menu.h"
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

// Both level selects are scenes of their own, with their controllers.
TEST_F(StartTest, TheLevelSelectsAreTheirOwnScenes) {
    SceneManager::loadSceneNow(GCNS::sceneCustomLevelSelect);
    seconds(0.5);
    EXPECT_TRUE(scnCLS::instance());
    SceneManager::loadSceneNow(GCNS::sceneLevelSelect);
    seconds(0.5);
    EXPECT_TRUE(scnMobileMenu::instance()) << "the level select is the phone menu";
}

}  // namespace zt::test
