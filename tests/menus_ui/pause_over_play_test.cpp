// The settings page opened over running play (as a tap on the calibration bar
// does): its Back button and the main page's Continue close the menu and
// leave play running.
#include "menus/pause_menu.h"
#include "rhythm_flow/flow_fixture.h"

namespace zt::test {
namespace {

struct PauseOverPlayTest : FlowTest {
    LevelParts parts;
};

TEST_F(PauseOverPlayTest, BackThenContinueClosesTheMenuWithoutPausing) {
    registerLevel("1-3", "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR", &parts);
    platform::SceneManager::loadScene("1-3");
    seconds(0.1);
    platform::Input::keyEvent(platform::Key::Space, true);
    frame();
    platform::Input::keyEvent(platform::Key::Space, false);
    ASSERT_TRUE(runUntil([&] { return parts.ctl->GetState() == States::PlayerControl; }, 10));

    scrController::showPauseMenu(true);
    frame();
    frame();
    PauseMenu* m = PauseMenu::instance();
    ASSERT_TRUE(m && m->shown() && m->isOnSettingsMenu);
    m->SettingsMenu_BackButton();
    ASSERT_FALSE(m->isOnSettingsMenu);
    m->Select(0);
    ASSERT_EQ(m->currentButtons[0]->name, "Continue");
    m->Choose();
    seconds(0.3);
    EXPECT_FALSE(m->shown());
    EXPECT_FALSE(parts.ctl->paused);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace zt::test
