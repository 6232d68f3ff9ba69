// A won level travels on: the press after the end portal wipes to black, the
// loading scene opens the next level, and a second press changes nothing.
#include <memory>

#include "core/press_script.h"
#include "flow_fixture.h"

namespace zt::test {

using namespace platform;

TEST_F(FlowTest, AWinTravelsToTheNextLevelOnce) {
    registerLoadingScene();
    LevelParts from;
    int nextBuilds = 0;
    registerLevel("1-3", "RRRRRR", &from);
    registerLevel("1-4", "RRRR", nullptr, &nextBuilds);
    SceneManager::loadSceneNow("1-3");
    CalibrationPresets::currentPreset = CalibrationPreset{};
    from.cond->buffer = 1.0f;

    auto script = std::make_unique<PressScript>(PressScript::Config{.autoplay = true});
    ASSERT_TRUE(runUntil([&] { return from.ctl->GetState() == States::Won; }, 20.0));
    script.reset();
    KvC::setAuto(false);
    EXPECT_EQ(from.ctl->portalDestination, scrController::EndOfLevel);

    for (int press = 0; press < 2; ++press) {
        Input::keyEvent(Key::Space, true);
        frame();
        Input::keyEvent(Key::Space, false);
        frame();
    }
    EXPECT_EQ(GCS::sceneToLoad, "1-4");
    EXPECT_EQ(scrUIController::wipeDirection, WipeDirection::StartsFromRight);
    ASSERT_TRUE(runUntil([] { return activeName() == "1-4"; }, 2.0));
    EXPECT_TRUE(isOpen(GCNS::sceneLoading));
    EXPECT_FALSE(isOpen("1-3"));
    seconds(0.5);
    EXPECT_EQ(nextBuilds, 1);
    scrController* next = scrController::instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->levelName, "1-4");
    EXPECT_FALSE(next->transitioningLevel);
}

}  // namespace zt::test
