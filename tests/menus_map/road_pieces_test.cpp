// The tutorial road's floor pieces: its first step hands the camera to the
// menu, its speed floor sends the planets down the home stretch at double
// speed with the rush layer, and the rush leaves with the planets.
#include <cmath>
#include <string>

#include "core/scr_camera.h"
#include "core/scr_floor.h"
#include "core/scr_planet.h"
#include "effects/ffx_camera_landing.h"
#include "effects/set_pieces.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "menus/phone_menu.h"
#include "platform/render/device.h"
#include "platform/render/sprite_renderer.h"
#include "rhythm_flow/flow_fixture.h"

namespace zt::test {
namespace {

using platform::Key;

struct RoadTest : FlowTest {
    scnMobileMenu* m = nullptr;
    scrController* ctl = nullptr;
    void SetUp() override {
        FlowTest::SetUp();
        platform::installRenderResourceLoaders();
        QorBase::Startup();
        Persistence::ClearData();
        MobileMenuLink::speedTrialsMode = false;
        platform::SceneManager::loadScene(GCNS::sceneLevelSelectMobile);
        seconds(0.1);
        m = scnMobileMenu::instance();
        ctl = scrController::instance();
    }
    int at() const {
        scrPlanet* p = ctl ? ctl->chosenplanet.get() : nullptr;
        scrFloor* f = p ? p->currfloor.get() : nullptr;
        return f ? f->seqID : -1;
    }
    // Presses every 0.1 s, as a player tapping along, until `done` or the limit.
    bool pressUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += 0.1) {
            if (done()) return true;
            platform::Input::keyEvent(Key::Space, true);
            frame();
            platform::Input::keyEvent(Key::Space, false);
            seconds(0.1 - kStep);
        }
        return done();
    }
    scrFloor* floor(int k) const { return scrLevelMaker::instance()->floorAt(k); }
    platform::AudioSource* rush() const { return scrConductor::instance()->song2.get(); }
};

TEST_F(RoadTest, TheFirstStepHandsTheCameraToTheMenuAndTheSpeedFloorSendsThePlanetsHome) {
    ASSERT_TRUE(m && ctl);
    ASSERT_EQ(m->mobileMenuPhase, scnMobileMenu::MobileMenuPhase::Road);
    scrCamera* cam = scrCamera::instance();
    ASSERT_TRUE(cam && cam->enabled());
    ASSERT_TRUE(floor(1)->gameObject()->getComponent<ffxCamMove>());
    EXPECT_FALSE(floor(1)->gameObject()->getComponent<ffxCamMove>()->follow);
    ASSERT_TRUE(floor(12)->gameObject()->getComponent<ffxMenuPlanetSpeedChange>());
    EXPECT_EQ(floor(12)->floorIcon, FloorIcon::Rabbit) << "the icon says what the landing will do";
    ASSERT_TRUE(rush() && rush()->clip()) << "the road's second song";
    EXPECT_FLOAT_EQ(rush()->volume(), 0);

    EXPECT_TRUE(cam->isMoveTweening) << "before the first step the follow camera still glides";
    ASSERT_TRUE(pressUntil([&] { return at() >= 1; }, 5));
    EXPECT_FALSE(cam->isMoveTweening);
    // The menu eases the camera after the planet; the follow camera's glide
    // (two beats per landing) would leave it a floor behind.
    ASSERT_TRUE(pressUntil([&] { return at() >= 5; }, 10));
    seconds(0.3);
    const float px = ctl->chosenplanet->transform().position().x;
    EXPECT_NEAR(m->camera->transform().position().x, px, 0.1);

    EXPECT_DOUBLE_EQ(ctl->speed, 1.0);
    ASSERT_TRUE(pressUntil([&] { return at() >= 12; }, 20));
    EXPECT_DOUBLE_EQ(ctl->speed, 2.0);
    EXPECT_EQ(floor(12)->floorIcon, FloorIcon::Snail);
    seconds(0.3);
    EXPECT_NEAR(rush()->volume(), 0.7f, 1e-3);

    ASSERT_TRUE(pressUntil([&] { return m->mobileMenuPhase != scnMobileMenu::MobileMenuPhase::Road; }, 20));
    seconds(0.6);
    EXPECT_NEAR(rush()->volume(), 0.0f, 1e-3) << "the rush leaves with the planets";
    ASSERT_TRUE(runUntil([&] { return m->mobileMenuPhase == scnMobileMenu::MobileMenuPhase::MainMenu; }, 3));
    // The map's pans are the menu's: the follow camera no longer moves the view.
    m->MoveToPortal(0, 0, false);
    seconds(0.7);
    EXPECT_NEAR(m->camera->transform().position().x, 15, 0.01);
}

TEST_F(RoadTest, TheSpeedFloorsIconStandsUprightOnTheTurnedRoad) {
    // The road's floors are turned half a turn; the icon must not turn with them.
    platform::SpriteRenderer* icon = floor(12)->iconsprite.get();
    ASSERT_TRUE(icon && icon->sprite());
    seconds(0.1);
    EXPECT_NEAR(std::remainder(icon->transform().eulerAngles().z, 360.0f), 0, 0.01);
    EXPECT_EQ(icon->sprite()->name(), "sprIconRabbit");
}

}  // namespace
}  // namespace zt::test
